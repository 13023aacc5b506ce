// The fixture of the toolkit's pixel probes: the drawing device's probe window with the
// resource manager drawing through it, and a root control of the window's size under the test
// host, which hands the device down.
#pragma once

#include "fake_control_host.h"
#include "pixel_probe.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "ui/control.h"

namespace qv::gfx::testing {

class ControlPixelTest : public GlPixelTest {
protected:
    void SetUp() override {
        GlPixelTest::SetUp();
        gResourceManager.setDevice(device_.get(), &device_->caps());
        gResourceManager.setTexturesFolder(qv::utf8ToUtf16(QV_DATA_FOLDER "/"));
        root.rect = WFRect{0, 0, int32_t(kSize) - 1, int32_t(kSize) - 1};
        host.attachRoot(&root);
        root.setDevice(device_.get());
    }
    void TearDown() override {
        root.deleteDeviceObjectsTree();
        gResourceManager.releaseAll();
        gResourceManager.setDevice(nullptr, nullptr);
        GlPixelTest::TearDown();
    }

    WFControl root;
    FakeControlHost host;
};

}  // namespace qv::gfx::testing
