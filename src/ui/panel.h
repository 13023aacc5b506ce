// WFPanel: a translucent filled rectangle with a one-pixel outline, the background of dialogs
// and groups. It never takes the mouse or the focus.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"
#include "ui/control.h"

class WFPanel : public WFControl {
public:
    static constexpr uint32_t kOutlineColour = 0xff105e7du;

    WFPanel();
    ~WFPanel() override;

    void render() override;
    void initDeviceObjects() override;
    // Vertices follow the rectangle only here.
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;

    uint32_t fillColour = 0x644b4b4bu;
    bool filled = true;
    qv::gfx::VertexBufferId panelVertices = 0;  // 0..4 outline, 5..8 fill
};
