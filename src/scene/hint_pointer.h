// A tutorial hint on the table: a text turned up towards the camera with an arrow of its own
// from the hint's anchor to its target point.
#pragma once

#include <string>

#include "scene/object_3d.h"
#include "scene/pointing_arrow.h"

class CLIHintPointer : public CLIObject3D {
public:
    CLIHintPointer();
    ~CLIHintPointer() override = default;
    void update(float dt) override;
    void render(qv::gfx::Device* target) override;
    // The device operations pass on to the arrow.
    void initDeviceObjects() override;
    void deleteDeviceObjects() override;
    void invalidateDeviceObjects() override;
    void restoreDeviceObjects() override;

    // Stores the text (lines split by character 10) and places it over or under the anchor.
    void setText(const std::u16string& text);
    void setTextBelow(bool below);
    void setTargetPosition(const qv::Vec3& point) { targetPoint = point; }
    qv::Vec3 getTargetPosition() const { return targetPoint; }
    // Runs the arrow from the anchor to the target point, on this hint's camera and device.
    void aimArrow();
    // The world transform of the text.
    qv::gfx::Matrix4 textMatrix() const;

    CLIPointingArrow hintArrow;
    qv::gfx::ColorValue hintTextColor{0, 1, 0, 0.5f};
    qv::Vec3 targetPoint;
    qv::Vec3 textOffset;
    std::u16string hintText;
    bool textBelow = false;
};
