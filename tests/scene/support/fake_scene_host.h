// A stand-in for the client game in scene tests: it records every 3D text it is asked to draw
// with the world transform and material in force, and answers the shot clock's seconds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "scene/scene_host.h"

namespace qvtest {

class FakeSceneHost : public SceneHost {
public:
    struct Text {
        std::u16string text;
        bool useGdiFont = false;
        qv::gfx::Matrix4 world;
        qv::gfx::Material material;
    };

    explicit FakeSceneHost(qv::gfx::Device* device = nullptr) : device_(device) {}

    void draw3DText(const std::u16string& text, bool useGdiFont) override;
    int32_t getShotClockSecondsLeft() override { return secondsLeft; }

    int32_t secondsLeft = 0;
    std::vector<Text> texts;

private:
    qv::gfx::Device* device_;
};

}  // namespace qvtest
