// WFMenuButton: the toolkit's push button. Style 1 is an image button with a centred label;
// styles 2 to 4 are menu entries (framed, flat sub-entry, filled) with an arrow and a label at
// the left. All lines, dots, underlines and fills live in one vertex buffer of fixed ranges,
// rewritten only at restore and on a rectangle change; drawing only picks ranges.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/gfx_types.h"
#include "ui/control.h"
#include "ui/ui_quad_manager.h"

struct ColourVertex;

class WFMenuButton : public WFControl {
public:
    enum State : int32_t { kDisabled = 0, kNormal = 1, kHighlight = 2, kPressed = 3 };

    // The fixed ranges of frameVertices.
    static constexpr uint32_t kVertexCount = 426;
    static constexpr int32_t kMaxFocusDots = 400;
    static constexpr uint32_t kUnderlineFirst = 400;  // normal, highlight, pressed, disabled
    static constexpr uint32_t kFrameFirst = 408;
    static constexpr uint32_t kFillFirst = 418;
    static constexpr uint32_t kHighlightFillFirst = 422;

    explicit WFMenuButton(int32_t style);
    ~WFMenuButton() override;

    WFControl* onMouseMove(WFPoint* point) override;
    void onLeftButtonDown(WFPoint* point) override;
    void onLeftButtonUp(WFPoint* point) override;
    void onMouseEnter() override;
    void onMouseLeave() override;
    void onKey(int32_t code, bool isChar) override;
    void onEnable() override;
    void onDisable() override;
    void onRectChanged() override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    // The face images per state; shown from the next state change or device creation on.
    virtual void setImages(const std::u16string& normal, const std::u16string& highlight,
                           const std::u16string& pressed, const std::u16string& disabled);

    // The button owns the callback from now on.
    void setCallback(WFCallback* newCallback);
    void fireCallback();
    std::u16string captionText() const override { return text; }

    std::u16string text;
    int32_t state = kNormal;
    std::unique_ptr<WFCallback> callback;
    UIQuadManager imageQuad;
    UIQuadManager arrowQuad;
    std::u16string normalImage = u"menubuttonnormal.png";
    std::u16string highlightImage = u"menubuttonhighlight.png";
    std::u16string pressedImage = u"menubuttonpressed.png";
    std::u16string disabledImage = u"menubuttonnormal.png";
    qv::gfx::VertexBufferId frameVertices = 0;
    int32_t style;
    int32_t focusDotCount = 0;
    uint32_t disabledColour = 0xc8646464u;
    uint32_t normalColour = 0xffffffffu;
    uint32_t highlightColour = 0xffffffffu;
    uint32_t pressedColour = 0xc8c8c8c8u;
    int32_t fontIndex = 0;  // 0 medium bold, 1 small bold; others draw no label
    bool drawImage = true;
    bool underline = false;

protected:
    void setState(int32_t newState);
    bool holdsCapture() const;
    // The label's font; null for an unknown fontIndex or when the tree has no fonts.
    CD3DFont* labelFont() const;

private:
    void placeArrow();
    // Frame, focus dots and underlines into frameVertices.
    void writeVertices();
    void writeFrame(ColourVertex* out) const;
    int32_t writeFocusDots(ColourVertex* out) const;
    void writeUnderlines(ColourVertex* out) const;
};

// A style-1 button drawn as underlined small bold text, in a light or a dark colour scheme.
class WFTextLink : public WFMenuButton {
public:
    explicit WFTextLink(bool lightScheme);
    ~WFTextLink() override;
};

// The up and down arrows of a scrolling control's column: image buttons that never take the
// focus, added to `owner` hidden and disabled until the owner places them.
void addScrollArrows(WFControl& owner, WFMenuButton*& up, WFMenuButton*& down);
// Places the arrows in the column at the right of `area`: 18 pixels wide and 19 high, with the
// toolkit's inclusive edges (right - left = 17, bottom - top = 18), 2 pixels in from the top
// and 3 from the bottom and the right.
void placeScrollArrows(const WFRect& area, WFMenuButton& up, WFMenuButton& down);
