// The loading screen's animation: a picture fades in while a marker runs to the bar's left end,
// the bar fills with the load's progress (a scrolling texture), then the picture, marker and
// fill fade out and the bar closes towards the right. Pure logic over the seven loading quads;
// the application copies the quads that changed onto the device every frame.
#pragma once

#include <array>
#include <cstdint>

#include "app/loading_layout.h"

// One loading quad as the animation leaves it: a rectangle in pixels (the marker and the fill
// move by fractions), texture coordinates, opacity and whether it is drawn.
struct LoadingQuad {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    float uLeft = 0.0005f;
    float uRight = 0.9995f;
    float vTop = 0.0005f;
    float vBottom = 0.9995f;
    int32_t alpha = 255;
    bool visible = false;
    // Set when anything above changed since the application last copied the quad.
    bool changed = false;
};

class LoadingScreen {
public:
    enum State : int32_t { kAppear = 0, kFill = 1, kFade = 2, kClose = 3, kDone = 4 };
    // Quad roles, in quad order.
    enum Quad : size_t {
        kBarQuad,
        kFrameQuad,
        kFillQuad,
        kStripQuad,
        kMarkerQuad,
        kPictureQuad,
        kFooterQuad
    };

    // The bar is full at this many device-object steps of the control tree.
    static constexpr int32_t kFullCount = 1342;
    static constexpr float kFillPerStep = 0.000745156f;  // 1 / kFullCount
    static constexpr double kAppearSeconds = 0.15;
    static constexpr double kFadeSeconds = 0.7;

    // The quads of the first layout (the framework's rectangles and opacities).
    explicit LoadingScreen(const std::array<QuadPlacement, kLoadingQuadCount>& layout);

    // One loading frame at program time `now` with `progress` steps done. `loadFinished` ends
    // the fill whatever the count: a control tree that makes fewer steps than the bar's full
    // count must not hold the program at the loading screen.
    void step(double now, int32_t progress, bool loadFinished);

    int32_t state() const { return state_; }
    std::array<LoadingQuad, kLoadingQuadCount>& quads() { return quads_; }
    const std::array<LoadingQuad, kLoadingQuadCount>& quads() const { return quads_; }
    float textureOffset() const { return u0_; }

private:
    void stepAppear(double now);
    void stepFill(int32_t progress, bool loadFinished);
    void stepFade(double now);
    void stepClose(double now);
    void place(size_t quad, float left, float top, float right, float bottom);
    void setAlpha(size_t quad, int32_t alpha);
    void setVisible(size_t quad, bool visible);
    void setTexCoords(size_t quad, float uLeft, float uRight, float vTop, float vBottom);
    // The first frame of the present state: its start time is taken once.
    double stateStart(double now);

    std::array<LoadingQuad, kLoadingQuadCount> quads_;
    int32_t state_ = kAppear;
    bool started_ = false;
    double loadStart_ = 0;
    bool stateStarted_ = false;
    double stateStart_ = 0;
    float barLeft_ = 0;
    float barTop_ = 0;
    float barRight_ = 0;
    float barBottom_ = 0;
    float barWidth_ = 0;
    float u0_ = 0;  // the fill texture's scroll
};
