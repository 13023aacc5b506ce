// A drawing backend that draws nothing, for benchmarks that time the work above the device:
// the state shadow, text layout and the controls' own drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"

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

}  // namespace qvbench
