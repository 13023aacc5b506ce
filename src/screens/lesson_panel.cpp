/*
 * Writes the lesson panel's four strips into the buffer: the frame in frameColour reaching the
 * title-bar height above the rect, the grey body one pixel inside it, and grey shadows past the
 * bottom and right edges.
 */
#include "screens/lesson_panel.h"

#include "screens/dialog_frame.h"
#include "ui/colour_vertex.h"

void writeLessonPanel(qv::gfx::Device* device, qv::gfx::VertexBufferId buffer, const WFRect& rect,
                      uint32_t frameColour) {
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    ColourVertex v[kDialogFrameVertexCount];
    writeDialogStrip(v, l, t - kDialogTitleBarHeight, r, b, frameColour);
    writeDialogStrip(v + 4, l + 1, t + 1, r - 1, b - 1, kDialogBodyGrey);
    writeDialogStrip(v + 8, l + 2, b, r + 1, b + 2, kDialogShadowGrey);
    writeDialogStrip(v + 12, r, t + 2, r + 1, b, kDialogShadowGrey);
    writeColourVertices(device, buffer, 0, v, kDialogFrameVertexCount);
}
