// The framework's list of usable adapters, devices and 1024x768 display modes, built from the
// drawing system before the window exists, with the choice of the full-screen mode, the
// depth/stencil search and the application's device check. Window thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gfx/gfx_types.h"

namespace qv::gfx {
class GraphicsSystem;
}

// Vertex-processing behaviours a mode is created with.
namespace behavior {
constexpr uint32_t kSoftware = 0x20;
constexpr uint32_t kHardware = 0x40;
constexpr uint32_t kMixed = 0x80;
constexpr uint32_t kPureHardware = 0x50;
}  // namespace behavior

// The framework's own failure codes.
namespace appcode {
constexpr int32_t kNoDirect3D = static_cast<int32_t>(0x82000001u);
constexpr int32_t kNoCompatibleDevices = static_cast<int32_t>(0x82000003u);
constexpr int32_t kNoWindowableDevices = static_cast<int32_t>(0x82000004u);
constexpr int32_t kNoHardwareDevice = static_cast<int32_t>(0x82000005u);
constexpr int32_t kHalNotCompatible = static_cast<int32_t>(0x82000006u);
constexpr int32_t kNoWindowedHal = static_cast<int32_t>(0x82000007u);
constexpr int32_t kNoDesktopHal = static_cast<int32_t>(0x82000008u);
constexpr int32_t kNoHalThisMode = static_cast<int32_t>(0x82000009u);
constexpr int32_t kNonZeroRefCount = static_cast<int32_t>(0x8200000Au);
constexpr int32_t kMediaNotFound = static_cast<int32_t>(0x8200000Bu);
constexpr int32_t kResetFailed = static_cast<int32_t>(0x8200000Cu);
constexpr int32_t kNullRefDevice = static_cast<int32_t>(0x8200000Du);
constexpr int32_t kOutOfMemory = static_cast<int32_t>(0x8007000Eu);
constexpr int32_t kOutOfVideoMemory = static_cast<int32_t>(0x8876017Cu);
constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
}  // namespace appcode

constexpr uint32_t kMaxAdapters = 10;
constexpr uint32_t kMaxDevicesPerAdapter = 5;
constexpr uint32_t kMaxModesPerDevice = 150;
constexpr uint32_t kMaxDisplayFormats = 20;
constexpr uint32_t kMaxEnumeratedModes = 199;

struct D3DModeRecord {
    uint32_t width = 0;
    uint32_t height = 0;
    qv::gfx::Format format = qv::gfx::Format::Unknown;
    uint32_t behavior = 0;
    qv::gfx::Format depthStencilFormat = qv::gfx::Format::Unknown;
    uint32_t refreshRate = 0;
};

struct D3DDeviceRecord {
    qv::gfx::DeviceCaps caps;
    const char* description = "HAL";
    bool canDoWindowed = false;
    uint32_t modeCount = 0;
    std::array<D3DModeRecord, kMaxModesPerDevice> modes{};
    uint32_t currentMode = 0;
    bool windowed = false;
};

struct D3DAdapterRecord {
    std::string description;  // UTF-8
    qv::gfx::DisplayMode desktopMode;
    uint32_t deviceCount = 0;
    std::array<D3DDeviceRecord, kMaxDevicesPerAdapter> devices{};
    uint32_t currentDevice = 0;
};

struct DeviceListRequest {
    bool useDepthBuffer = false;
    uint32_t minDepthBits = 16;
    uint32_t minStencilBits = 0;
    // The application's vetting of a device and vertex processing; 0 accepts.
    std::function<int32_t(const qv::gfx::DeviceCaps&, uint32_t behavior, qv::gfx::Format)>
        confirmDevice;
};

struct DeviceList {
    std::array<D3DAdapterRecord, kMaxAdapters> adapters{};
    uint32_t adapterCount = 0;
    uint32_t currentAdapter = 0;

    D3DAdapterRecord& adapter() { return adapters[currentAdapter]; }
    D3DDeviceRecord& device() { return adapter().devices[adapter().currentDevice]; }
    D3DModeRecord& mode() { return device().modes[device().currentMode]; }
};

// Fills the list and picks the first adapter and device that can render in a window.
// 0, kNoCompatibleDevices or kNoWindowableDevices.
int32_t buildDeviceList(const qv::gfx::GraphicsSystem& system, const DeviceListRequest& request,
                        DeviceList& list);

// The first depth/stencil format, in the classic order, that meets the minimum bits and goes
// with the display format.
bool findDepthStencilFormat(const qv::gfx::GraphicsSystem& system, uint32_t minDepthBits,
                            uint32_t minStencilBits, qv::gfx::Format displayFormat,
                            qv::gfx::Format& out);

// The full-screen mode among a device's records: a 32-bit mode above 70 and below 90 Hz, else a
// 16-bit one at such a rate, else the first 16-bit mode, else the last one.
uint32_t chooseFullscreenMode(const D3DModeRecord* modes, uint32_t count);

// Orders modes by the classic format number (descending), then width, then height.
bool compareModes(const qv::gfx::DisplayMode& a, const qv::gfx::DisplayMode& b);
uint32_t classicFormatNumber(qv::gfx::Format format);
bool is32BitFormat(qv::gfx::Format format);
bool is16BitFormat(qv::gfx::Format format);

// The game's device check: hardware or mixed vertex processing needs vertex shaders 1.1, and
// every device needs alpha in textures.
int32_t confirmGameDevice(const qv::gfx::DeviceCaps& caps, uint32_t behavior);
