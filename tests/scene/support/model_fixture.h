// Skinned models over a recording device: .x fixtures written into a fresh temporary home,
// models loaded from there with the main log captured, and the drawn vertices read back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "platform/gfx/device.h"
#include "platform/gfx/recording_backend.h"
#include "platform/math/vec.h"
#include "platform/text.h"
#include "scene/skinned_mesh_model.h"
#include "support/temp_home.h"

namespace qvtest {

// The identity matrix as a .x FrameTransformMatrix or key body.
inline const char* const kIdentityRows = "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1";

class ModelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        qv::gfx::PresentParams params;
        params.backBufferWidth = 64;
        params.backBufferHeight = 64;
        device = system.createDevice(params);
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(gLog.openAt(home.file("Log")));
        gFrameTime = 0.02;
    }

    // Writes the fixture and loads it into `model` (made when absent) as `fileName`.
    bool load(const std::string& text, const std::string& fileName = "model.x") {
        writeFile(home.file(fileName), "xof 0303txt 0032\n" + text);
        if (!model) {
            model = std::make_unique<qv::scene::SkinnedMeshModel>();
            model->setDevice(device.get(), &device->caps());
            model->setTexturesFolder(qv::utf8ToUtf16(home.path() + "/"));
        }
        model->setFileName(qv::utf8ToUtf16(fileName));
        return model->loadFromFile(qv::utf8ToUtf16(home.file(fileName)));
    }

    std::string log() const { return readFile(home.file("Log1.txt")); }

    qv::gfx::RecordingBackend& recorder() { return qv::gfx::RecordingSystem::backendOf(*device); }

    // Draws the model at the origin and returns the world positions of every drawn vertex,
    // draw after draw.
    std::vector<qv::Vec3> drawnPositions() {
        recorder().takeEvents();
        EXPECT_EQ(model->render(qv::Mat4::identity(), qv::Mat4::identity()), 0);
        std::vector<qv::Vec3> out;
        for (const auto& draw : recorder().draws()) {
            const auto& world = draw.state.get(qv::gfx::TransformKind::World);
            qv::Mat4 m;
            std::memcpy(m.m, world.m, sizeof m.m);
            for (uint32_t v = 0; v < draw.call.vertexSpan; ++v) {
                out.push_back(qv::transformCoord(
                    {draw.vertexFloat(v, 0), draw.vertexFloat(v, 4), draw.vertexFloat(v, 8)}, m));
            }
        }
        return out;
    }

    TempHome home;
    qv::gfx::RecordingSystem system;
    std::unique_ptr<qv::gfx::Device> device;
    std::unique_ptr<qv::scene::SkinnedMeshModel> model;
};

}  // namespace qvtest
