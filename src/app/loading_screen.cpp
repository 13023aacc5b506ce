// The loading screen's five states.
#include "app/loading_screen.h"

#include <algorithm>

namespace {
// Per frame, the fill texture scrolls by this much per second the load has lasted.
constexpr float kScrollPerSecond = 0.000017f;
constexpr float kAppearRate = 6.66667f;
constexpr float kFadeRate = 1.42857f;
constexpr float kCloseRate = 3.33333f;
}  // namespace

LoadingScreen::LoadingScreen(const std::array<QuadPlacement, kLoadingQuadCount>& layout) {
    for (size_t i = 0; i < kLoadingQuadCount; ++i) {
        LoadingQuad& quad = quads_[i];
        quad.left = static_cast<float>(layout[i].left);
        quad.top = static_cast<float>(layout[i].top);
        quad.right = static_cast<float>(layout[i].right);
        quad.bottom = static_cast<float>(layout[i].bottom);
        quad.alpha = layout[i].alpha;
        quad.visible = kLoadingQuadInitiallyVisible[i];
    }
    // The bar's first placement is kept. stepClose moves the bar quad, so every state measures
    // from these figures instead.
    barLeft_ = quads_[kBarQuad].left;
    barTop_ = quads_[kBarQuad].top;
    barRight_ = quads_[kBarQuad].right;
    barBottom_ = quads_[kBarQuad].bottom;
    barWidth_ = barRight_ - barLeft_;
}

void LoadingScreen::step(double now, int32_t progress, bool loadFinished) {
    if (!started_) {
        started_ = true;
        loadStart_ = now;
    }
    switch (state_) {
        case kAppear:
            stepAppear(now);
            break;
        case kFill:
            stepFill(progress, loadFinished);
            break;
        case kFade:
            stepFade(now);
            break;
        case kClose:
            stepClose(now);
            break;
        default:
            break;
    }
    // The offset accumulates per frame and grows with the load's age: 10 s in, each frame
    // subtracts 0.00017. It runs in every state, kDone included.
    u0_ = u0_ - static_cast<float>(now - loadStart_) * kScrollPerSecond;
}

double LoadingScreen::stateStart(double now) {
    // Each state change clears stateStarted_, so a state's first step records its own start time.
    if (!stateStarted_) {
        stateStarted_ = true;
        stateStart_ = now;
    }
    return stateStart_;
}

void LoadingScreen::stepAppear(double now) {
    const double elapsed = now - stateStart(now);
    // At elapsed 0.075, f is about 0.5: the picture's alpha is 127 and the marker sits mid-bar. On
    // the very first frame f is 0 and the marker stays hidden.
    const float f = std::min(static_cast<float>(elapsed) * kAppearRate, 1.0f);
    setAlpha(kPictureQuad, std::min(static_cast<int32_t>(f * 255), 255));
    if (f > 0) {
        // The marker runs from the bar's right end to its left end.
        const float x = barLeft_ + (1 - f) * barWidth_;
        setVisible(kMarkerQuad, true);
        place(kMarkerQuad, x - 5, barTop_ - 14, x + 5, barTop_ - 5);
    }
    // Alpha is forced to 255 on leaving, whatever the last f gave.
    if (elapsed >= kAppearSeconds) {
        setAlpha(kPictureQuad, 255);
        state_ = kFill;
        stateStarted_ = false;
    }
}

void LoadingScreen::stepFill(int32_t progress, bool loadFinished) {
    // Here stateStarted_ only guards the one-time showing of the fill and strip; this state keeps
    // no start time.
    if (!stateStarted_) {
        stateStarted_ = true;
        setVisible(kFillQuad, true);
        setVisible(kStripQuad, true);
        place(kStripQuad, barLeft_, barBottom_ + 10, barLeft_ + 177, barBottom_ + 18);
    }
    // Not limited to the bar: a count beyond the full one draws past its right end.
    const float r = barLeft_ + barWidth_ * static_cast<float>(progress) * kFillPerStep;
    place(kFillQuad, barLeft_, barTop_, r, barBottom_);
    // The right u grows with the fill's width, so the texture keeps its scale instead of
    // stretching, and u0_ scrolls it.
    setTexCoords(kFillQuad, u0_, u0_ + (r - barLeft_) / barWidth_, 0, 1);
    place(kMarkerQuad, r - 6, barTop_ - 14, r + 4, barTop_ - 5);
    // A finished load leaves at once, however little of the bar is filled.
    if (progress >= kFullCount || loadFinished) {
        setVisible(kStripQuad, false);
        state_ = kFade;
        stateStarted_ = false;
    }
}

void LoadingScreen::stepFade(double now) {
    const double elapsed = now - stateStart(now);
    const float f = std::min(static_cast<float>(elapsed) * kFadeRate, 1.0f);
    // At elapsed 0.35, f is about 0.5 and the three quads get alpha 127.
    const int32_t alpha = std::min(static_cast<int32_t>((1 - f) * 255), 255);
    for (size_t quad : {kPictureQuad, kMarkerQuad, kFillQuad}) {
        setAlpha(quad, alpha);
    }
    setTexCoords(kFillQuad, u0_, u0_ + 1, 0, 1);
    if (elapsed >= kFadeSeconds) {
        for (size_t quad : {kPictureQuad, kMarkerQuad, kFillQuad}) {
            setVisible(quad, false);
        }
        state_ = kClose;
        stateStarted_ = false;
    }
}

void LoadingScreen::stepClose(double now) {
    const double elapsed = now - stateStart(now);
    const float f = std::min(static_cast<float>(elapsed) * kCloseRate, 1.0f);
    // The bar and its frame shrink towards the right.
    const float l = barLeft_ + barWidth_ * f;
    place(kBarQuad, l, barTop_, barRight_, barBottom_);
    place(kFrameQuad, l - 6, barTop_ - 6, barRight_ + 6, barBottom_ + 6);
    // This state ends on f alone, not on a seconds constant. At elapsed 0.15 the bar's left edge
    // is at its middle.
    if (f >= 1) {
        setVisible(kBarQuad, false);
        setVisible(kFrameQuad, false);
        state_ = kDone;
        stateStarted_ = false;
    }
}

void LoadingScreen::place(size_t index, float left, float top, float right, float bottom) {
    LoadingQuad& quad = quads_[index];
    // changed is set only on a real difference; an equal placement leaves the flag as it was.
    if (quad.left != left || quad.top != top || quad.right != right || quad.bottom != bottom) {
        quad.left = left;
        quad.top = top;
        quad.right = right;
        quad.bottom = bottom;
        quad.changed = true;
    }
}

void LoadingScreen::setAlpha(size_t index, int32_t alpha) {
    LoadingQuad& quad = quads_[index];
    if (quad.alpha != alpha) {
        quad.alpha = alpha;
        quad.changed = true;
    }
}

void LoadingScreen::setVisible(size_t index, bool visible) {
    // Visibility does not touch changed.
    quads_[index].visible = visible;
}

void LoadingScreen::setTexCoords(size_t index, float uLeft, float uRight, float vTop,
                                 float vBottom) {
    LoadingQuad& quad = quads_[index];
    if (quad.uLeft != uLeft || quad.uRight != uRight || quad.vTop != vTop ||
        quad.vBottom != vBottom) {
        quad.uLeft = uLeft;
        quad.uRight = uRight;
        quad.vTop = vTop;
        quad.vBottom = vBottom;
        quad.changed = true;
    }
}
