/*
 * Draws a panel frame as a title band and a body, two four-vertex strips in one buffer. Call
 * create first; write fills the buffer; render draws it. startSweep fixes the edges and clock, and
 * each stepSweep moves the right edge and rewrites the strips. The helpers below add the
 * description box and Play button that the side panels share.
 */
#include "screens/swept_panel.h"

#include <algorithm>
#include <memory>

#include "foundation/app_clock.h"
#include "platform/gfx/device.h"
#include "scene/d3d_font.h"
#include "screens/dialog_frame.h"
#include "ui/colour_vertex.h"
#include "ui/menu_button.h"
#include "ui/text_box.h"

// A buffer is made only when none is held, so a second create keeps the first one. The device
// pointer is replaced on every call.
bool SweptPanel::create(qv::gfx::Device* target) {
    device = target;
    if (vertices == 0) {
        vertices = createColourBuffer(device, kVertexCount);
    }
    return vertices != 0;
}

void SweptPanel::release() {
    releaseColourBuffer(device, vertices);
}

void SweptPanel::write(int32_t l, int32_t t, int32_t r, int32_t b) {
    ColourVertex v[kVertexCount];
    // Vertices 0 to 3 hold the band and 4 to 7 the body; render draws each as a two-triangle strip
    // from those offsets.
    writeDialogStrip(v, l, t - kBandHeight, r, t, kBandColour);
    writeDialogStrip(v + 4, l, t, r, b, kBodyColour);
    writeColourVertices(device, vertices, 0, v, kVertexCount);
}

void SweptPanel::startSweep(const WFRect& panel) {
    left = panel.left;
    top = panel.top;
    // The edge starts one pixel right of the left edge, matching the + 1 in stepSweep's formula at
    // zero elapsed time.
    currentRight = panel.left + 1;
    bottom = panel.bottom;
    sweeping = true;
    startTime = gCurrentTime.load();
}

bool SweptPanel::stepSweep(int32_t panelRight) {
    if (!sweeping) {
        return false;
    }
    // Worked example: with left 100 and panelRight 400, after 0.05 s the edge is 0.05 * 4000 + 101
    // = 301. After 0.1 s it would be 501, is clamped to 400, and the sweep ends.
    const double edge = (gCurrentTime.load() - startTime) * kSweepPixelsPerSecond + left + 1;
    currentRight = std::min(static_cast<int32_t>(edge), panelRight);
    const bool reached = currentRight >= panelRight;
    if (reached) {
        sweeping = false;
    }
    // The strips are rewritten on the step that reaches the edge too, so the full width is drawn
    // once sweeping goes false.
    write(left, top, currentRight, bottom);
    return reached;
}

void SweptPanel::render() {
    if (device == nullptr || vertices == 0) {
        return;
    }
    beginColourDrawing(*device, vertices);
    device->drawPrimitive(qv::gfx::PrimitiveType::TriangleStrip, 0, 2);
    device->drawPrimitive(qv::gfx::PrimitiveType::TriangleStrip, 4, 2);
    endColourDrawing(*device);
}

void SweptPanel::drawTitle(CD3DFont* font, const WFRect& panel, const std::u16string& title) {
    if (font == nullptr || title.empty()) {
        return;
    }
    int32_t w = 0, h = 0;
    font->GetTextExtent(title, w, h);
    // Centres the text vertically in a 25-pixel space that starts at the band's top; for h = 13, y
    // = 6 + top - 26 = top - 20.
    const int32_t y = (25 - h) / 2 + panel.top - kBandHeight;
    font->DrawText(static_cast<float>(panel.left + 5), static_cast<float>(y), kTitleColour, title,
                   0);
}

WFTextBox* addPanelDescription(WFControl& panel, uint32_t colour) {
    auto box = std::make_unique<WFTextBox>();
    // The pointer is kept before release hands the box to the panel, so the caller can still set
    // its text and rectangle.
    WFTextBox* description = box.get();
    box->caretMode = false;
    box->focusable = false;
    box->focusReceiver = false;
    box->hitTestable = false;
    box->scrollArrows = false;
    box->drawBackground = false;
    box->wordWrap = true;
    box->textColour = colour;
    panel.addChild(box.release());
    return description;
}

WFMenuButton* addPanelPlayButton(WFControl& panel, const std::u16string& label,
                                 WFCallback* callback) {
    constexpr int32_t kButtonStyle = 4;
    constexpr int32_t kSmallBoldFont = 1;
    auto button = std::make_unique<WFMenuButton>(kButtonStyle);
    WFMenuButton* play = button.get();
    button->text = label;
    button->fontIndex = kSmallBoldFont;
    button->setCallback(callback);
    panel.addChild(button.release());
    return play;
}
