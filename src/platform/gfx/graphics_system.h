// The drawing system before a device exists: its adapter with the display modes, the
// capabilities, format checks, and device creation. One implementation per backend.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gfx_types.h"

namespace qv::gfx {

class GraphicsSystem {
public:
    virtual ~GraphicsSystem() = default;

    virtual std::vector<AdapterInfo> adapters() const = 0;
    virtual DeviceCaps caps() const = 0;
    // Whether the display format can show a back buffer of the given format.
    virtual bool checkDeviceType(Format displayFormat, Format backBufferFormat,
                                 bool windowed) const;
    // Whether a depth/stencil buffer of the given format can go with the display format.
    virtual bool checkDepthStencil(Format displayFormat, Format depthFormat) const = 0;
    // The device starts lost for QUILVARINE_FAKE_LOST frames (see device.h).
    virtual std::unique_ptr<Device> createDevice(const PresentParams& params) = 0;
    // Why the system could not come up or the last createDevice failed; empty when it has
    // nothing to say.
    virtual std::string lastError() const { return {}; }
};

}  // namespace qv::gfx
