/*
 * Places a hint's text beside its anchor, sized from the text's line count and longest line, tilts
 * it by the camera's pitch and draws it through the scene host's 3D text, then draws the hint's
 * own arrow. The arrow takes the anchor, target point, camera and device only when aimArrow is
 * called; update and the device calls just pass on to it.
 */
#include "scene/hint_pointer.h"

#include <algorithm>

#include "platform/gfx/device.h"
#include "platform/math/mat4.h"
#include "scene/camera_controller.h"
#include "scene/mesh_drawing.h"
#include "scene/scene_host.h"

namespace {

// Text units of the bitmap font at the hint's scale: half a character's width, a line.
constexpr float kCharacterShift = 4;
constexpr float kLineHeight = 30;

}  // namespace

CLIHintPointer::CLIHintPointer() {
    objectType = kObjectHintPointer;
    visible = false;
    alpha = 1.0f;
    scale = 7.0f;
}

// Example: "AB\nCDE" gives 2 lines with the longest 3 characters, so above the anchor the offset
// is (-12, 60, 0) and below it (-12, -30, 0); empty text counts as one line of width 0, giving (0,
// 30, 0) above.
void CLIHintPointer::setText(const std::u16string& text) {
    hintText = text;
    size_t lines = 1, longest = 0, current = 0;
    for (char16_t c : hintText) {
        if (c == u'\n') {
            ++lines;
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    const float w = static_cast<float>(longest);
    const float n = static_cast<float>(lines);
    textOffset = textBelow ? qv::Vec3{-kCharacterShift * w, -kLineHeight * (n - 1), 0}
                           : qv::Vec3{-kCharacterShift * w, kLineHeight * n, 0};
}

void CLIHintPointer::setTextBelow(bool below) {
    if (below == textBelow) {
        return;
    }
    textBelow = below;
    // Sets the offset again from the stored text, since the offset depends on which side was
    // chosen.
    const std::u16string copy = hintText;
    setText(copy);
}

void CLIHintPointer::aimArrow() {
    hintArrow.moveTo(position.x, position.y, position.z);
    hintArrow.setTarget(targetPoint.x, targetPoint.y, targetPoint.z);
    hintArrow.camera = camera;
    hintArrow.device = device;
}

void CLIHintPointer::update(float dt) {
    hintArrow.update(dt);
}

// Tilted by the pitch from the camera to the anchor (none without a camera), scaled, then moved to
// the anchor plus textOffset; the offset is added after scaling, so it does not grow with scale.
qv::gfx::Matrix4 CLIHintPointer::textMatrix() const {
    float yaw = 0, pitch = 0;
    if (camera != nullptr) {
        camera->getAnglesTo(position, yaw, pitch);
    }
    return toDevice(qv::rotationX(pitch) * qv::scaling(scale) *
                    qv::translation(position + textOffset));
}

void CLIHintPointer::render(qv::gfx::Device* target) {
    if (target == nullptr) {
        return;
    }
    target->setTransform(qv::gfx::TransformKind::World, textMatrix());
    qv::gfx::Material look;
    // An own material keeps its colours but takes the hint's alpha; otherwise the text colour, by
    // default half-transparent green, is used.
    if (useOwnMaterial) {
        look = material;
        look.diffuse.a = alpha;
        look.ambient.a = alpha;
    } else {
        look.diffuse = hintTextColor;
        look.ambient = hintTextColor;
    }
    target->setMaterial(look);
    // Without a scene host no text is drawn, but the arrow still is.
    if (game != nullptr) {
        game->draw3DText(hintText, false);
    }
    hintArrow.render(target);
}

void CLIHintPointer::initDeviceObjects() {
    hintArrow.initDeviceObjects();
}

void CLIHintPointer::deleteDeviceObjects() {
    hintArrow.deleteDeviceObjects();
}

void CLIHintPointer::invalidateDeviceObjects() {
    hintArrow.invalidateDeviceObjects();
}

void CLIHintPointer::restoreDeviceObjects() {
    hintArrow.restoreDeviceObjects();
}
