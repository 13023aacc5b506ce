// The label: sizing to the text, the box behind it and the drawing.
#include "ui/label.h"

#include <algorithm>

#include "platform/gfx/device.h"
#include "scene/d3d_font.h"
#include "ui/colour_vertex.h"

using namespace qv::gfx;

// The label is not hit-testable, so it never takes the mouse.
WFLabel::WFLabel(int32_t size) : sizeIndex(size) {
    hitTestable = false;
}

WFLabel::~WFLabel() = default;

// Only 1 and 2 pick other fonts; every other index falls to small bold. The font can be null, so
// autoSize and render check the result.
CD3DFont* WFLabel::font() const {
    switch (sizeIndex) {
        case 1:
            return mediumBoldFont;
        case 2:
            return largeFont;
        default:
            return smallBoldFont;
    }
}

void WFLabel::setText(const std::u16string& newText) {
    text = newText;
    autoSize();
    restoreDeviceObjectsTree();
}

// Only right and bottom move: the label grows or shrinks from its top-left corner. Without a
// device or font the rect is left as it was.
void WFLabel::autoSize() {
    CD3DFont* f = font();
    if (device == nullptr || f == nullptr) {
        return;
    }
    int32_t w = 0, h = 0;
    // Empty text is measured as "s", so an empty label still has one line's height.
    f->GetTextExtent(text.empty() ? std::u16string_view(u"s") : std::u16string_view(text), w, h);
    rect.right = rect.left + w;
    rect.bottom = rect.top + h;
}

void WFLabel::initDeviceObjects() {
    // The box buffer is made only if hasBox is already set here. Setting it later leaves
    // boxVertices at 0, which restore and render check.
    if (hasBox) {
        boxVertices = createColourBuffer(device, 4);
    }
}

void WFLabel::restoreDeviceObjects() {
    // The label is re-sized first, so the box follows the current text.
    autoSize();
    // A box set after the device objects were made has no buffer: nothing to write.
    if (!hasBox || boxVertices == 0) {
        return;
    }
    // The box reaches 3 px past the text on each side and 1 px above and below, clamped at 0 on
    // the left and top. A label at (2,0)-(50,14) gets a box of (0,0)-(53,15).
    const int32_t x0 = std::max(rect.left - 3, 0);
    const int32_t y0 = std::max(rect.top - 1, 0);
    const int32_t x1 = rect.right + 3;
    const int32_t y1 = rect.bottom + 1;
    const ColourVertex box[4] = {colourVertex(x0, y1, boxColour), colourVertex(x0, y0, boxColour),
                                 colourVertex(x1, y1, boxColour), colourVertex(x1, y0, boxColour)};
    writeColourVertices(device, boxVertices, 0, box, 4);
}

void WFLabel::deleteDeviceObjects() {
    releaseColourBuffer(device, boxVertices);
}

// Empty text draws nothing, not even the box.
void WFLabel::render() {
    if (text.empty() || device == nullptr) {
        return;
    }
    if (hasBox && boxVertices != 0) {
        beginColourDrawing(*device, boxVertices);
        device->drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
        endColourDrawing(*device);
    }
    if (CD3DFont* f = font()) {
        f->DrawText(float(rect.left), float(rect.top), textColour, text);
    }
}
