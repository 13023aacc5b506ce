// WFSlider: a horizontal percentage slider with a caption, "-" and "+" marks, a track and a
// draggable thumb. A drag reports its new value through the callback at the release; a click
// on the track steps the thumb by a tenth of the track and reports at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/gfx_types.h"
#include "ui/control.h"

struct ColourVertex;

class WFSlider : public WFControl {
public:
    static constexpr uint32_t kVertexCount = 18;  // track 0..8, thumb 9..17
    static constexpr int32_t kThumbWidth = 11;
    static constexpr int32_t kThumbHeight = 28;

    explicit WFSlider(const std::u16string& caption);
    ~WFSlider() override;

    WFControl* onMouseMove(WFPoint* point) override;
    void onLeftButtonDown(WFPoint* point) override;
    void onLeftButtonUp(WFPoint* point) override;
    void onKey(int32_t code, bool isChar) override;
    void render() override;
    void initDeviceObjects() override;
    // Lays the track and thumb out from the top-left corner and value; sets the right and
    // bottom edges directly.
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;

    void setCallback(WFCallback* newCallback);
    void fireCallback();
    // The caption it draws above its track.
    std::u16string captionText() const override { return label; }
    // The middle of the thumb, and the pixel on the track where a thumb pressed at its middle
    // is dropped to set the value to that fraction (0..1) of the range: the value reached is
    // the fraction's percentage or up to one more (the track has 99 positions).
    WFPoint thumbCentre() const;
    WFPoint trackPoint(float fraction) const;

    std::unique_ptr<WFCallback> callback;
    qv::gfx::VertexBufferId sliderVertices = 0;
    float value = 100;  // percent; owners set it before the device objects are restored
    std::u16string label;
    WFRect trackRect;
    WFRect thumbRect;
    bool dragging = false;
    WFPoint pressPoint;
    int32_t grabOffset = 0;

private:
    // The thumb from value (clamped to 0..100 first, so a hand-edited setting cannot push it
    // off the track).
    void placeThumb();
    // Moves the thumb to the left edge and derives value from it.
    void moveThumb(int32_t left);
    // Vertices 9..17; sets the bottom edge to the thumb's.
    void writeThumb(ColourVertex* out);
    void rewriteThumb();
};
