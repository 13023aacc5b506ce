// A short-lived text in the scene that faces the camera, rises and fades out; the client
// game's score and message pop-ups are made of it. Dead once faded.
#pragma once

#include <string>

#include "scene/object_3d.h"

class CLIFloatingText : public CLIObject3D {
public:
    CLIFloatingText();
    ~CLIFloatingText() override = default;
    // Rises 30 units and fades by 0.3 a second; velocity and acceleration are not applied.
    void update(float dt) override;
    void render(qv::gfx::Device* target) override;

    void setText(const std::u16string& value) { text = value; }

    std::u16string text;
};
