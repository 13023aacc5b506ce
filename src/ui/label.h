// WFLabel: one line of text, optionally on a translucent box. It sizes itself to its text and
// never takes the mouse or the focus.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/gfx_types.h"
#include "ui/control.h"

class WFLabel : public WFControl {
public:
    // sizeIndex: 0 small bold, 1 medium bold, 2 large; any other value the small bold font.
    explicit WFLabel(int32_t sizeIndex);
    ~WFLabel() override;

    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;

    // Stores the text, sizes the label and runs the restore walk on it (which counts one for
    // the loading bar).
    void setText(const std::u16string& newText);
    // With a device: right = left + w, bottom = top + h of the text's extent ("s" when empty),
    // without onRectChanged.
    void autoSize();
    std::u16string captionText() const override { return text; }

    std::u16string text;
    int32_t sizeIndex;
    uint32_t textColour = 0xffffffffu;
    qv::gfx::VertexBufferId boxVertices = 0;
    bool hasBox = false;  // set before the device objects are created
    uint32_t boxColour = 0xc8000000u;

private:
    CD3DFont* font() const;
};
