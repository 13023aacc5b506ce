// Characters and frogs over a recording device: a resource manager of their own whose pools
// lend the data folder's generated models, and a fake client game answering the track.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "platform/gfx/device.h"
#include "platform/gfx/recording_backend.h"
#include "resources/resource_manager.h"
#include "scene/skinned_mesh_model.h"
#include "support/fake_scene_host.h"
#include "support/temp_home.h"

namespace qvtest {

class CharacterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        qv::gfx::PresentParams params;
        params.backBufferWidth = 64;
        params.backBufferHeight = 64;
        device = system.createDevice(params);
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(gLog.openAt(home.file("Log")));
        gFrameTime = 0.02;
        resources = std::make_unique<ResourceManager>();
        resources->setDevice(device.get(), &device->caps());
        resources->setXFilesFolder(u"" QV_DATA_FOLDER "/");
        resources->setTexturesFolder(u"" QV_DATA_FOLDER "/");
        resources->setModelFactory(qv::scene::makeSkinnedModelFactory(*resources));
    }

    void TearDown() override { resources->setDevice(nullptr, nullptr); }

    qv::gfx::RecordingBackend& recorder() { return qv::gfx::RecordingSystem::backendOf(*device); }

    TempHome home;
    qv::gfx::RecordingSystem system;
    std::unique_ptr<qv::gfx::Device> device;
    std::unique_ptr<ResourceManager> resources;
    FakeSceneHost host;
};

}  // namespace qvtest
