/*
 * Writes, recolours and draws the shared dialog frame and its title, and times the flash of the
 * title bar. writeDialogFrame fills all 16 vertices of a buffer, and recolourDialogTitleBar
 * rewrites only the first strip of it. drawDialogFrame then draws the four strips from that same
 * buffer. DialogFlash times the flash steps, and its colour method picks the bar's colour for each
 * step.
 */
#include "screens/dialog_frame.h"

#include "foundation/app_clock.h"
#include "platform/gfx/device.h"
#include "scene/d3d_font.h"
#include "ui/colour_vertex.h"
#include "ui/control_host.h"

void writeDialogStrip(ColourVertex* out, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      uint32_t colour) {
    // The order left-bottom, left-top, right-bottom, right-top makes a two-triangle strip over the
    // rectangle.
    out[0] = colourVertex(left, bottom, colour);
    out[1] = colourVertex(left, top, colour);
    out[2] = colourVertex(right, bottom, colour);
    out[3] = colourVertex(right, top, colour);
}

void writeDialogFrame(qv::gfx::Device* device, qv::gfx::VertexBufferId buffer, const WFRect& rect) {
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    ColourVertex v[kDialogFrameVertexCount];
    // The teal strip reaches 25 pixels above top for the title bar; the grey body, inset by one
    // pixel, leaves a one-pixel teal border.
    writeDialogStrip(v, l, t - kDialogTitleBarHeight, r, b, kDialogTeal);
    writeDialogStrip(v + 4, l + 1, t + 1, r - 1, b - 1, kDialogBodyGrey);
    // The shadows are 3 pixels under the bottom, shifted 2 to the right, and 2 pixels right of the
    // frame, starting 2 below the bar's top.
    writeDialogStrip(v + 8, l + 2, b, r + 2, b + 3, kDialogShadowGrey);
    writeDialogStrip(v + 12, r, t - 23, r + 2, b, kDialogShadowGrey);
    writeColourVertices(device, buffer, 0, v, kDialogFrameVertexCount);
}

void recolourDialogTitleBar(qv::gfx::Device* device, qv::gfx::VertexBufferId buffer,
                            const WFRect& rect, uint32_t colour) {
    ColourVertex v[4];
    writeDialogStrip(v, rect.left, rect.top - kDialogTitleBarHeight, rect.right, rect.bottom,
                     colour);
    writeColourVertices(device, buffer, 0, v, 4);
}

void drawDialogFrame(qv::gfx::Device* device, qv::gfx::VertexBufferId buffer) {
    if (device == nullptr || buffer == 0) {
        return;
    }
    beginColourDrawing(*device, buffer);
    for (uint32_t strip = 0; strip < 4; ++strip) {
        // Strip n starts at vertex 4n and is two triangles.
        device->drawPrimitive(qv::gfx::PrimitiveType::TriangleStrip, strip * 4, 2);
    }
    endColourDrawing(*device);
}

void drawDialogTitle(CD3DFont* font, const WFRect& rect, const std::u16string& title) {
    if (title.empty() || font == nullptr) {
        return;
    }
    int32_t w = 0, h = 0;
    font->GetTextExtent(title, w, h);
    // For a text height of 15 the title's y is top - 25 + 5, which is 20 pixels above the top.
    const int32_t y = rect.top - kDialogTitleBarHeight + (kDialogTitleBarHeight - h) / 2;
    font->DrawText(static_cast<float>(rect.left + 5), static_cast<float>(y), kDialogWhite, title,
                   0);
}

void DialogFlash::start(ControlHost* app) {
    flashing = true;
    count = 0;
    stepTime = static_cast<float>(gCurrentTime.load());
    if (app != nullptr) {
        app->playSound(kDialogFlashSound);
    }
}

// Each true result is one elapsed step of 0.085 s; the sixth step ends the flash and returns
// false.
bool DialogFlash::step() {
    if (!flashing) {
        return false;
    }
    const float now = static_cast<float>(gCurrentTime.load());
    if (now - stepTime < kStepSeconds) {
        return false;
    }
    ++count;
    if (count >= kSteps) {
        flashing = false;
        return false;
    }
    stepTime = now;
    return true;
}
