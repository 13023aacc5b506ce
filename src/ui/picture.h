// WFPicture: one image over the control's rectangle, optionally with an outline. It never takes
// the mouse or the focus.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/gfx_types.h"
#include "ui/control.h"
#include "ui/ui_quad_manager.h"

class WFPicture : public WFControl {
public:
    static constexpr uint32_t kBorderColour = 0xff6076f8u;

    explicit WFPicture(bool border);
    ~WFPicture() override;

    // The image follows at once; the outline only at the next restore.
    void onRectChanged() override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    virtual void setImage(const std::u16string& name);

    int32_t alpha = 255;  // given to the image quad when its device objects are made
    UIQuadManager imageQuad;
    std::u16string imageName;
    bool hasBorder;
    qv::gfx::VertexBufferId borderVertices = 0;  // only with a border
};
