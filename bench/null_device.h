// A drawing backend that draws nothing, and a device over it with the resource manager and the
// generated fonts, for benchmarks that time the work above the device: the state shadow, text
// layout and the controls' own drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/recording_backend.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/d3d_font.h"

namespace qvbench {

class NullBackend : public qv::gfx::Backend {
public:
    qv::gfx::Result reset(const qv::gfx::PresentParams& params,
                          qv::gfx::SurfaceDesc& backBuffer) override {
        backBuffer = {params.backBufferFormat, params.backBufferWidth, params.backBufferHeight};
        return qv::gfx::kOk;
    }
    void clear(uint32_t, uint32_t, float, uint32_t, const qv::gfx::Viewport&) override {}
    void draw(const qv::gfx::DrawCall&, const qv::gfx::DeviceState&) override {}
    qv::gfx::Result present() override { return qv::gfx::kOk; }
    bool readBack(std::vector<uint32_t>&) override { return false; }
};

// A 1024x768 device that draws nothing, its resource manager reading the generated data.
struct NullFontDevice {
    std::unique_ptr<qv::gfx::Device> device;
    ResourceManager manager;

    NullFontDevice() {
        qv::gfx::PresentParams params;
        params.backBufferWidth = 1024;
        params.backBufferHeight = 768;
        device = std::make_unique<qv::gfx::Device>(std::make_unique<NullBackend>(), params,
                                                   qv::gfx::RecordingSystem().caps(), 0);
        manager.setDevice(device.get(), &device->caps());
        manager.setTexturesFolder(qv::utf8ToUtf16(std::string(QV_DATA_FOLDER) + "/"));
    }
    ~NullFontDevice() { manager.setDevice(nullptr, nullptr); }

    std::unique_ptr<CD3DFont> font(uint32_t points, uint32_t flags) {
        auto font = std::make_unique<CD3DFont>(u"Arial", points, flags);
        font->setResourceManager(&manager);
        font->InitDeviceObjects(device.get());
        font->RestoreDeviceObjects();
        return font;
    }
};

}  // namespace qvbench
