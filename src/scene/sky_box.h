// The sky: a mesh drawn round the eye without depth test, lighting or the eye's translation,
// so it turns with the camera but never comes nearer. Its position and scale are ignored.
#pragma once

#include "scene/object_3d.h"

class CLISkyBox : public CLIObject3D {
public:
    ~CLISkyBox() override = default;
    void update(float dt) override;
    void render(qv::gfx::Device* target) override;
    // Loads "skybox.x".
    void restoreDeviceObjects() override;

    // Alpha 1 and scale 1000; once, at the client game's scene set-up.
    void initDefaults();

    // Set by the client game before every draw: the table hides the whole viewport, so the sky
    // is not drawn (its states are still left as a drawn sky leaves them).
    bool hidden = false;
};
