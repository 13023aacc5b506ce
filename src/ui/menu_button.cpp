// The push button and the text link: the state machine of press, release, enter and leave,
// the fixed-range vertex buffer (frame, fills, focus dots, underlines) and the drawing.
#include "ui/menu_button.h"

#include <array>

#include "platform/gfx/device.h"
#include "scene/d3d_font.h"
#include "ui/colour_vertex.h"
#include "ui/ui_keys.h"

using namespace qv::gfx;

namespace {

// Default button size as an inclusive rect; a style 3 entry uses kSubEntryHeight for its height
// instead.
constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 46;
constexpr int32_t kSubEntryHeight = 30;  // style 3
constexpr int32_t kLabelIndent = 24;     // styles 2 to 4

constexpr uint32_t kOuterOutline = 0xff012c3du;
constexpr uint32_t kInnerOutline = 0xff105e7du;
constexpr uint32_t kSubEntryLines = 0xffbfcaceu;
constexpr uint32_t kFocusDotColour = 0xc8969696u;
constexpr uint32_t kSubEntryFocusDotColour = 0xff33ccffu;

// Fill colours indexed by style; writeFrame reads only rows 2 to 4, so the zero rows for styles 0
// and 1 are never used.
struct Fill {
    uint32_t normal, highlight;
};
constexpr Fill kFills[5] = {{0, 0},
                            {0, 0},
                            {0xff004966u, 0xff105e7du},
                            {0xff667b85u, 0xff49acdeu},
                            {0xff49acdeu, 0xff33ccffu}};

ScreenRect screenRect(const WFRect& r) {
    return ScreenRect{r.left, r.top, r.right, r.bottom};
}

}  // namespace

// A 46-pixel button ends at 45, and a style 3 entry ends at 29.
WFMenuButton::WFMenuButton(int32_t buttonStyle) : style(buttonStyle) {
    rect = WFRect{0, 0, kWidth - 1, (style == 3 ? kSubEntryHeight : kHeight) - 1};
    focusable = true;
    focusReceiver = true;
}

WFMenuButton::~WFMenuButton() = default;

void WFMenuButton::setCallback(WFCallback* newCallback) {
    setHeldCallback(callback, newCallback);
}

void WFMenuButton::fireCallback() {
    if (callback) {
        callback->invoke();
    }
}

void WFMenuButton::setImages(const std::u16string& normal, const std::u16string& highlight,
                             const std::u16string& pressed, const std::u16string& disabled) {
    normalImage = normal;
    highlightImage = highlight;
    pressedImage = pressed;
    disabledImage = disabled;
}

// state & 3 picks the image in the order disabled, normal, highlight, pressed, the same order
// render uses for the label colour. The mask keeps any state within the four entries.
void WFMenuButton::setState(int32_t newState) {
    state = newState;
    const std::u16string* images[4] = {&disabledImage, &normalImage, &highlightImage,
                                       &pressedImage};
    imageQuad.setTexture(*images[state & 3]);
}

// True only while the app routes the mouse to this button; onLeftButtonDown takes that routing and
// onLeftButtonUp drops it.
bool WFMenuButton::holdsCapture() const {
    return app && app->captureControl() == this;
}

// Any other index gives no font: then no label is drawn and the underline has zero length.
CD3DFont* WFMenuButton::labelFont() const {
    switch (fontIndex) {
        case 0:
            return mediumBoldFont;
        case 1:
            return smallBoldFont;
        default:
            return nullptr;
    }
}

// Events.

WFControl* WFMenuButton::onMouseMove(WFPoint* point) {
    // Shows pressed only while this button holds the capture and the pointer is inside it; any
    // other move shows highlight.
    setState(holdsCapture() && containsPoint(point, &rect) ? kPressed : kHighlight);
    return this;
}

// Capturing keeps mouse events coming here, so a release outside the button still reaches
// onLeftButtonUp.
void WFMenuButton::onLeftButtonDown(WFPoint*) {
    setState(kPressed);
    if (app) {
        app->setCapture(this);
        app->playSound(kClickSound);
    }
}

// The capture is released first in every case, so a disabled button never keeps it. The callback
// fires only when the press is still shown and the release lands inside; the button then stays
// highlighted under the pointer.
void WFMenuButton::onLeftButtonUp(WFPoint* point) {
    if (app) {
        app->releaseCapture(this);
    }
    if (state == kDisabled) {
        return;
    }
    if (state == kPressed && containsPoint(point, &rect)) {
        setState(kHighlight);
        fireCallback();
        return;
    }
    setState(kNormal);
}

// Coming back over the button during a press (capture held) restores the pressed look and clicks
// again; holdsCapture has already checked app.
void WFMenuButton::onMouseEnter() {
    if (holdsCapture()) {
        setState(kPressed);
        app->playSound(kClickSound);
        return;
    }
    setState(kHighlight);
}

// Leaving during a press drops to highlight, not pressed, so a release outside finds no press and
// fires nothing.
void WFMenuButton::onMouseLeave() {
    if (state == kDisabled) {
        return;
    }
    setState(holdsCapture() ? kHighlight : kNormal);
}

// The activation key fires the callback directly, without passing through the pressed state.
void WFMenuButton::onKey(int32_t code, bool isChar) {
    if (isActivationKey(code, isChar)) {
        fireCallback();
        return;
    }
    WFControl::onKey(code, isChar);
}

void WFMenuButton::onEnable() {
    setState(kNormal);
}

void WFMenuButton::onDisable() {
    setState(kDisabled);
}

// Until initDeviceObjects has made the buffer there is nothing to move; initDeviceObjects places
// everything from the rect itself.
void WFMenuButton::onRectChanged() {
    if (device == nullptr || frameVertices == 0) {
        return;
    }
    if (style == 1) {
        imageQuad.setRect(float(rect.left), float(rect.right), float(rect.top), float(rect.bottom),
                          0);
    } else {
        placeArrow();
    }
    writeVertices();
}

// Device objects.

void WFMenuButton::placeArrow() {
    const int32_t half = (rect.bottom - rect.top) / 2;
    const int32_t width = style == 2 ? 8 : 4;
    const int32_t reach = style == 2 ? 8 : 4;  // above and below the middle
    const int32_t middle = rect.top + half;
    arrowQuad.setRect(float(rect.left + 8), float(rect.left + 8 + width), float(middle - reach),
                      float(middle + reach), 0);
}

// The image quad is set up for every style, though render draws it only for the non-framed styles;
// the arrow quad is set up only for styles 2 to 4.
void WFMenuButton::initDeviceObjects() {
    frameVertices = createColourBuffer(device, kVertexCount);
    imageQuad.device = device;
    imageQuad.alpha = 255;
    imageQuad.setup(normalImage, float(rect.left), float(rect.right), float(rect.top),
                    float(rect.bottom), 0, 1, 0, 1, 0);
    imageQuad.initDeviceObjects();
    if (style >= 2 && style <= 4) {
        arrowQuad.device = device;
        arrowQuad.alpha = 255;
        arrowQuad.setup(style == 2 ? u"buttonArrowR1.png" : u"buttonArrowR2.png", 0, 0, 0, 0, 0, 1,
                        0, 1, 0);
        placeArrow();
        arrowQuad.initDeviceObjects();
    }
}

void WFMenuButton::restoreDeviceObjects() {
    imageQuad.restoreDeviceObjects();
    if (style >= 2 && style <= 4) {
        arrowQuad.restoreDeviceObjects();
    }
    // Refills the buffer from the current rect and label.
    writeVertices();
}

void WFMenuButton::deleteDeviceObjects() {
    imageQuad.deleteDeviceObjects();
    arrowQuad.deleteDeviceObjects();
    releaseColourBuffer(device, frameVertices);
}

// All vertices are built in one zeroed local array and uploaded at once. The focus dots start at
// 0, and the underlines and frame go at their fixed ranges, so any slot a style does not use stays
// zero.
void WFMenuButton::writeVertices() {
    if (device == nullptr || frameVertices == 0) {
        return;
    }
    std::array<ColourVertex, kVertexCount> v{};
    focusDotCount = writeFocusDots(v.data());
    writeUnderlines(v.data() + kUnderlineFirst);
    writeFrame(v.data() + kFrameFirst);
    writeColourVertices(device, frameVertices, 0, v.data(), kVertexCount);
}

// Vertices 408 to 425: the frame lines and both fills, by style.
void WFMenuButton::writeFrame(ColourVertex* out) const {
    if (style < 2 || style > 4) {
        return;
    }
    // Style 2 gets two closed outlines of five vertices each, the inner one a pixel inside; render
    // draws each as a four-segment strip.
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    if (style == 2) {
        const ColourVertex lines[10] = {
            colourVertex(l, b, kOuterOutline),         colourVertex(l, t, kOuterOutline),
            colourVertex(r, t, kOuterOutline),         colourVertex(r, b, kOuterOutline),
            colourVertex(l, b, kOuterOutline),         colourVertex(l + 1, b - 1, kInnerOutline),
            colourVertex(l + 1, t + 1, kInnerOutline), colourVertex(r - 1, t + 1, kInnerOutline),
            colourVertex(r - 1, b - 1, kInnerOutline), colourVertex(l + 1, b - 1, kInnerOutline)};
        std::copy(std::begin(lines), std::end(lines), out);
    } else if (style == 3) {
        // Style 3 gets two horizontal lines, one at the top and one a pixel above the bottom,
        // starting 5 pixels in; the rest of the first ten slots stay zero.
        out[0] = colourVertex(l + 5, t, kSubEntryLines);
        out[1] = colourVertex(r, t, kSubEntryLines);
        out[2] = colourVertex(l + 5, b - 1, kSubEntryLines);
        out[3] = colourVertex(r, b - 1, kSubEntryLines);
    }
    // Fill bounds: style 4 reaches one past right and bottom to cover the inclusive rect, style 2
    // sits inside the inner outline, and style 3 fills between its lines.
    int32_t fl = l, ft = t, fr = r + 1, fb = b + 1;  // style 4
    if (style == 2) {
        fl = l + 2, ft = t + 2, fr = r - 1, fb = b - 1;
    } else if (style == 3) {
        fl = l + 5, ft = t + 1, fr = r + 1, fb = b - 1;
    }
    // Two four-vertex strips follow the lines, the normal fill and then the highlight fill; render
    // picks one by state.
    for (int k = 0; k < 2; ++k) {
        const uint32_t colour = k == 0 ? kFills[style].normal : kFills[style].highlight;
        ColourVertex* fill = out + 10 + 4 * k;
        fill[0] = colourVertex(fl, fb, colour);
        fill[1] = colourVertex(fl, ft, colour);
        fill[2] = colourVertex(fr, fb, colour);
        fill[3] = colourVertex(fr, ft, colour);
    }
}

// A dotted rectangle that keeps a two-pixel rhythm around its corners; at most 400 dots, so
// a very large button never writes past its range.
int32_t WFMenuButton::writeFocusDots(ColourVertex* out) const {
    int32_t x0 = rect.left + 3, x1 = rect.right - 3, y0 = rect.top + 3, y1 = rect.bottom - 3;
    if (style == 3) {
        x0 = rect.left + 7;
        x1 = rect.right - 2;
        y1 = rect.bottom - 4;
    }
    const uint32_t colour = style == 3 ? kSubEntryFocusDotColour : kFocusDotColour;
    int32_t count = 0;
    auto dot = [&](int32_t x, int32_t y) {
        if (count < kMaxFocusDots) {
            out[count++] = colourVertex(x, y, colour);
        }
    };
    // Each side starts two pixels on when the previous side's last dot landed on the corner,
    // otherwise one, which keeps the spacing even around it. For a button spanning 0 to 299 by 0
    // to 45, the top row hits 3 to 295 and misses x1 = 296, so the right side starts at y = 4.
    // That side ends exactly on y1 = 42, so the bottom row starts at 294.
    bool onCorner = false;
    for (int32_t x = x0; x <= x1; x += 2) {
        dot(x, y0);
        onCorner = x == x1;
    }
    bool next = false;
    for (int32_t y = y0 + (onCorner ? 2 : 1); y <= y1; y += 2) {
        dot(x1, y);
        next = y == y1;
    }
    onCorner = next;
    next = false;
    for (int32_t x = x1 - (onCorner ? 2 : 1); x >= x0; x -= 2) {
        dot(x, y1);
        next = x == x0;
    }
    onCorner = next;
    for (int32_t y = y1 - (onCorner ? 2 : 1); y >= y0; y -= 2) {
        dot(x0, y);
    }
    return count;
}

// Vertices 400 to 407: the underline along the bottom of the centred label, once per state
// colour; the pressed copy one pixel right and down like its label.
void WFMenuButton::writeUnderlines(ColourVertex* out) const {
    // Without a font the extent stays 0, and both ends of each line coincide.
    int32_t w = 0, h = 0;
    if (CD3DFont* font = labelFont()) {
        font->GetTextExtent(text, w, h);
    }
    const int32_t cx = rect.left + (rect.right - rect.left) / 2;
    const int32_t cy = rect.top + (rect.bottom - rect.top) / 2;
    // x is the left edge of the centred label and y its bottom. For a 0 to 299 by 0 to 45 rect and
    // a 60 by 14 label: cx is 149 and cy 22, so x is 118 and y is 22 - 1 - 7 + 14 = 28, giving a
    // line from 118 to 178.
    const int32_t x = cx - 1 - w / 2;
    const int32_t y = cy - 1 - h / 2 + h;
    const uint32_t colours[4] = {normalColour, highlightColour, pressedColour, disabledColour};
    // The pairs are written in the order normal, highlight, pressed, disabled; only the pressed
    // pair is shifted.
    for (int k = 0; k < 4; ++k) {
        const int32_t shift = k == 2 ? 1 : 0;
        out[2 * k] = colourVertex(x + shift, y + shift, colours[k]);
        out[2 * k + 1] = colourVertex(x + w + shift, y + shift, colours[k]);
    }
}

// Drawing.

void WFMenuButton::render() {
    if (device == nullptr) {
        return;
    }
    Device& d = *device;
    // Same order as the images in setState.
    const uint32_t colours[4] = {disabledColour, normalColour, highlightColour, pressedColour};
    const uint32_t colour = colours[state & 3];
    WFRect labelRect = rect;
    // A pressed label moves one pixel right and down, matching the shifted underline pair.
    if (state == kPressed) {
        labelRect = WFRect{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
    }
    CD3DFont* font = labelFont();
    // Styles other than 2 to 4 draw the image and a centred label. The framed styles draw only
    // when the vertex buffer exists: lines, the fill, the arrow, and a label indented by
    // kLabelIndent.
    if (style == 1 || style > 4 || style < 1) {
        if (drawImage) {
            imageQuad.render();
        }
        if (font) {
            font->DrawTextCentered(screenRect(labelRect), colour, text);
        }
    } else if (frameVertices != 0) {
        beginColourDrawing(d, frameVertices);
        if (style == 2) {
            d.drawPrimitive(PrimitiveType::LineStrip, kFrameFirst, 4);
            d.drawPrimitive(PrimitiveType::LineStrip, kFrameFirst + 5, 4);
        } else if (style == 3) {
            d.drawPrimitive(PrimitiveType::LineList, kFrameFirst, 2);
        }
        // Only the highlight state uses the highlight fill; normal, pressed and disabled all use
        // the normal fill.
        d.drawPrimitive(PrimitiveType::TriangleStrip,
                        state == kHighlight ? kHighlightFillFirst : kFillFirst, 2);
        endColourDrawing(d);
        arrowQuad.render();
        if (font) {
            font->DrawTextVCentered(float(labelRect.left + kLabelIndent), screenRect(labelRect),
                                    colour, text);
        }
    }
    // The underline and the focus dots also live in the buffer.
    if (frameVertices == 0) {
        return;
    }
    if (underline) {
        // Normal, highlight, pressed, disabled pairs in that order.
        static constexpr uint32_t kUnderlineByState[4] = {3, 0, 1, 2};
        beginColourDrawing(d, frameVertices);
        d.drawPrimitive(PrimitiveType::LineList, kUnderlineFirst + 2 * kUnderlineByState[state & 3],
                        1);
        endColourDrawing(d);
    }
    // Dots show only on the app's focus control, drawn as one-pixel point sprites. The sprite
    // states are switched back off afterwards so they do not stay on for whatever is drawn next.
    if (app && app->focusControl() == this && focusDotCount > 0) {
        beginColourDrawing(d, frameVertices);
        d.setRenderState(RenderState::PointSpriteEnable, 1);
        d.setRenderState(RenderState::PointScaleEnable, 0);
        d.setRenderStateFloat(RenderState::PointSize, 1.0f);
        d.setRenderStateFloat(RenderState::PointSizeMin, 1.0f);
        d.setRenderStateFloat(RenderState::PointScaleA, 1.0f);
        d.setRenderStateFloat(RenderState::PointScaleB, 1.0f);
        d.setRenderStateFloat(RenderState::PointScaleC, 1.0f);
        d.drawPrimitive(PrimitiveType::PointList, 0, uint32_t(focusDotCount));
        d.setRenderState(RenderState::PointSpriteEnable, 0);
        d.setRenderState(RenderState::PointScaleEnable, 0);
        endColourDrawing(d);
    }
}

// The text link.

WFTextLink::WFTextLink(bool lightScheme) : WFMenuButton(1) {
    drawImage = false;
    underline = true;
    fontIndex = 1;
    if (lightScheme) {
        normalColour = 0xc8ffffffu;
        highlightColour = 0xc8b9c3ffu;
        pressedColour = 0xc88192ffu;
    } else {
        normalColour = 0xc81b4583u;
        highlightColour = 0xc85369e9u;
        pressedColour = 0xc85369e9u;
    }
    disabledColour = 0xc8646464u;
}

WFTextLink::~WFTextLink() = default;

// Makes two image-only arrow buttons, up then down, as children of the owner and hands them back
// through the references. They take no focus and start hidden and disabled, for the owner to show.
// Each image row lists normal, highlight, pressed and disabled in the order setImages takes them.
void addScrollArrows(WFControl& owner, WFMenuButton*& up, WFMenuButton*& down) {
    const char16_t* images[2][4] = {
        {u"dropdownnormalUp.png", u"dropdownhighlightUp.png", u"dropdownnormalPressedUp.png",
         u"dropdownDisabledUp.png"},
        {u"dropdownnormalDown.png", u"dropdownhighlightDown.png", u"dropdownnormalPressedDown.png",
         u"dropdownDisabledDown.png"}};
    WFMenuButton** arrows[2] = {&up, &down};
    for (int i = 0; i < 2; ++i) {
        auto* arrow = new WFMenuButton(1);
        arrow->focusable = false;
        arrow->focusReceiver = false;
        owner.addChild(arrow);
        arrow->text.clear();
        arrow->setImages(images[i][0], images[i][1], images[i][2], images[i][3]);
        arrow->hide();
        arrow->disable();
        *arrows[i] = arrow;
    }
}

void placeScrollArrows(const WFRect& area, WFMenuButton& up, WFMenuButton& down) {
    // Both arrows are 18 by 19 and sit 20 pixels in from the area's right. The up arrow starts 2
    // below the top and the down arrow ends 3 above the bottom; a right edge of 299 gives columns
    // 279 to 296.
    constexpr int32_t kWidth = 18, kHeight = 19;
    const int32_t left = area.right - 20;
    up.setBounds(WFRect{left, area.top + 2, left + kWidth - 1, area.top + 2 + kHeight - 1});
    const int32_t downTop = area.bottom - 21;
    down.setBounds(WFRect{left, downTop, left + kWidth - 1, downTop + kHeight - 1});
}
