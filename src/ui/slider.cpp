// The slider: layout of track and thumb, dragging, track clicks and drawing.
#include "ui/slider.h"

#include <algorithm>
#include <cmath>

#include "foundation/log.h"
#include "platform/gfx/device.h"
#include "scene/d3d_font.h"
#include "ui/colour_vertex.h"
#include "ui/ui_keys.h"

using namespace qv::gfx;

namespace {

constexpr uint32_t kOutlineColour = 0xff004966u;
constexpr uint32_t kTrackFill = 0xffdadadau;
constexpr uint32_t kThumbFill = 0xff8dc3e6u;
constexpr uint32_t kTextColour = 0xffffffffu;
// The thumb's vertices follow the track's nine in sliderVertices.
constexpr uint32_t kThumbFirst = 9;

// Outline (five points round) then fill (four), from `out`.
void writeBox(ColourVertex* out, const WFRect& r, uint32_t fill) {
    // The outline runs bottom-left, top-left, top-right, bottom-right and back to bottom-left, a
    // closed five-point line strip.
    out[0] = colourVertex(r.left, r.bottom, kOutlineColour);
    out[1] = colourVertex(r.left, r.top, kOutlineColour);
    out[2] = colourVertex(r.right, r.top, kOutlineColour);
    out[3] = colourVertex(r.right, r.bottom, kOutlineColour);
    out[4] = colourVertex(r.left, r.bottom, kOutlineColour);
    // The fill starts one pixel inside the left and top lines, so those lines stay visible.
    out[5] = colourVertex(r.left + 1, r.bottom, fill);
    out[6] = colourVertex(r.left + 1, r.top + 1, fill);
    out[7] = colourVertex(r.right, r.bottom, fill);
    out[8] = colourVertex(r.right, r.top + 1, fill);
}

}  // namespace

WFSlider::WFSlider(const std::u16string& caption) : label(caption) {
    // The starting rectangle; restoreDeviceObjects later sets the right and bottom edges from the
    // track and the thumb.
    rect = WFRect{0, 0, 110, 10};
    focusable = true;
    focusReceiver = true;
}

WFSlider::~WFSlider() = default;

void WFSlider::setCallback(WFCallback* newCallback) {
    setHeldCallback(callback, newCallback);
}

void WFSlider::fireCallback() {
    if (callback) {
        callback->invoke();
    }
}

WFPoint WFSlider::thumbCentre() const {
    return WFPoint{(thumbRect.left + thumbRect.right) / 2, (thumbRect.top + thumbRect.bottom) / 2};
}

WFPoint WFSlider::trackPoint(float fraction) const {
    const int32_t width = thumbRect.right - thumbRect.left;
    const int32_t range = trackRect.right - trackRect.left - width;
    // The first position whose value is not below the fraction's; a drop there puts the
    // thumb's left edge on it, as a drag keeps the grab point's offset.
    const auto steps = static_cast<int32_t>(
        std::ceil(std::clamp(fraction, 0.0f, 1.0f) * static_cast<float>(range) - 1e-3f));
    // width / 2 is the middle as thumbCentre computes it (left + 5 for width 11), so a press there
    // sets grabOffset to 6 and the drop puts the left edge exactly on the chosen step.
    return WFPoint{trackRect.left + std::clamp(steps, 0, range) + width / 2,
                   (trackRect.top + trackRect.bottom) / 2};
}

void WFSlider::initDeviceObjects() {
    sliderVertices = createColourBuffer(device, kVertexCount);
}

void WFSlider::deleteDeviceObjects() {
    releaseColourBuffer(device, sliderVertices);
}

void WFSlider::restoreDeviceObjects() {
    const int32_t l = rect.left, t = rect.top;
    // The track is 110 by 10 pixels, 10 in from the left and 30 down, below the caption drawn at
    // the top.
    trackRect = WFRect{l + 10, t + 30, l + 120, t + 40};
    ColourVertex v[kVertexCount];
    writeBox(v, trackRect, kTrackFill);
    // placeThumb needs trackRect set above, and writeThumb draws the thumb that placeThumb places.
    placeThumb();
    writeThumb(v + kThumbFirst);
    // The right edge is set to the track's end; writeThumb has already set the bottom to the
    // thumb's.
    rect.right = trackRect.right;
    writeColourVertices(device, sliderVertices, 0, v, kVertexCount);
}

void WFSlider::placeThumb() {
    if (!(value >= 0.0f)) {
        value = 0.0f;  // below the range, or not a number at all
    }
    value = std::min(value, 100.0f);
    // Example: value 50 gives x = track.left + 99 * 0.5 = track.left + 49.5, truncated to 49
    // pixels in; value 100 puts the thumb's right edge on the track's right edge.
    const float x = float(trackRect.left) +
                    float(trackRect.right - trackRect.left - kThumbWidth) * value * 0.01f;
    thumbRect.left = int32_t(x);
    thumbRect.right = int32_t(x + float(kThumbWidth));
    // The 28-pixel thumb is centred on the 10-pixel track: top = track.top + 5 - 14, so it reaches
    // 9 pixels above the track and 9 below it.
    const int32_t y = trackRect.top + (trackRect.bottom - trackRect.top) / 2 - kThumbHeight / 2;
    thumbRect.top = y;
    thumbRect.bottom = y + kThumbHeight;
}

void WFSlider::writeThumb(ColourVertex* out) {
    writeBox(out, thumbRect, kThumbFill);
    // The control's bottom edge follows the thumb, which reaches below the track.
    rect.bottom = thumbRect.bottom;
}

void WFSlider::rewriteThumb() {
    // Only the thumb's nine vertices are rewritten, from index 9; the track's stay as they are.
    ColourVertex v[kVertexCount - kThumbFirst];
    writeThumb(v);
    writeColourVertices(device, sliderVertices, kThumbFirst, v, kVertexCount - kThumbFirst);
}

void WFSlider::moveThumb(int32_t left) {
    const int32_t width = thumbRect.right - thumbRect.left;
    thumbRect.left = left;
    thumbRect.right = left + width;
    // The inverse of placeThumb: 0 with the thumb at the track's left, 100 when its right edge
    // meets the track's right. It doesn't clamp, so callers keep left inside the track.
    value =
        float(left - trackRect.left) * 100.0f / float((trackRect.right - trackRect.left) - width);
}

// Mouse.

void WFSlider::onLeftButtonDown(WFPoint* point) {
    if (app) {
        // Capture is taken for every press, on the thumb or the track, and released at the button
        // up.
        app->setCapture(this);
    }
    if (containsPoint(point, &thumbRect)) {
        dragging = true;
    }
    pressPoint = *point;
    // The offset is measured from the thumb's right edge; a press off the thumb records it too,
    // but only a drag reads it.
    grabOffset = thumbRect.right - point->x;
}

WFControl* WFSlider::onMouseMove(WFPoint* point) {
    if (!dragging) {
        return this;
    }
    const int32_t width = thumbRect.right - thumbRect.left;
    // Keeps the grab point at the same distance from the thumb's right edge, so the right edge is
    // point->x + grabOffset.
    int32_t left = point->x + grabOffset - width;
    if (left < trackRect.left) {
        left = trackRect.left;
    } else {
        // The right edge is capped at the track's right, so left never passes trackRect.right -
        // width.
        left = std::min(point->x + grabOffset, trackRect.right) - width;
    }
    if (left != thumbRect.left) {
        moveThumb(left);
        gLog.log(1, u"WFSlider::onLeftMouseUp new per = [%d]", int32_t(value));
        rewriteThumb();
    }
    return this;
}

void WFSlider::onLeftButtonUp(WFPoint* point) {
    if (app) {
        app->releaseCapture(this);
    }
    if (dragging) {
        // A drag reports once, at the release, even when the thumb did not move.
        fireCallback();
        dragging = false;
        return;
    }
    if (!containsPoint(point, &trackRect)) {
        return;
    }
    const int32_t width = thumbRect.right - thumbRect.left;
    // Example: the 110-pixel track steps 11 pixels; a click left of the thumb moves it 11 to the
    // left, and a click on the thumb itself moves nothing and reports nothing.
    const int32_t step = (trackRect.right - trackRect.left) / 10;
    int32_t left = thumbRect.left;
    if (point->x < thumbRect.left) {
        left -= step;
    } else if (point->x > thumbRect.right) {
        left += step;
    }
    // A step near either end stops at that end instead of going past it.
    left = std::clamp(left, trackRect.left, trackRect.right - width);
    if (left != thumbRect.left) {
        moveThumb(left);
        rewriteThumb();
        fireCallback();
    }
}

void WFSlider::onKey(int32_t code, bool isChar) {
    // The activation key reports the current value without changing it.
    if (isActivationKey(code, isChar)) {
        fireCallback();
        return;
    }
    WFControl::onKey(code, isChar);
}

void WFSlider::render() {
    if (device == nullptr) {
        return;
    }
    if (sliderVertices != 0) {
        Device& d = *device;
        beginColourDrawing(d, sliderVertices);
        // Track outline, then its fill, then the thumb's outline and fill, so the thumb lies over
        // the track.
        d.drawPrimitive(PrimitiveType::LineStrip, 0, 4);
        d.drawPrimitive(PrimitiveType::TriangleStrip, 5, 2);
        d.drawPrimitive(PrimitiveType::LineStrip, kThumbFirst, 4);
        d.drawPrimitive(PrimitiveType::TriangleStrip, kThumbFirst + 5, 2);
        endColourDrawing(d);
    }
    if (CD3DFont* font = smallBoldFont) {
        // The '-' sits at the rectangle's left, level with the track, the '+' 6 pixels past the
        // track's right end, and the caption at the top-left.
        font->DrawText(float(rect.left), float(rect.top + 26), kTextColour, u"-");
        font->DrawText(float(trackRect.right + 6), float(rect.top + 28), kTextColour, u"+");
        font->DrawText(float(rect.left), float(rect.top), kTextColour, label);
    }
}
