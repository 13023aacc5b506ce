// Builds the framework's device list from the drawing system's adapters and display modes.
#include "app/device_list.h"

#include <algorithm>
#include <vector>

#include "foundation/log.h"
#include "platform/gfx/graphics_system.h"

using qv::gfx::DisplayMode;
using qv::gfx::Format;

namespace {

// The only display size the list keeps. The mode filter in buildDeviceList and the full-screen
// choice both test for it.
constexpr uint32_t kFullscreenWidth = 1024;
constexpr uint32_t kFullscreenHeight = 768;

// Both bounds are exclusive: 75 and 85 Hz pass, while 70 and 90 Hz do not.
bool preferredRate(uint32_t hertz) {
    return hertz > 70 && hertz < 90;
}

}  // namespace

// Maps the six listed formats to fixed numbers that compareModes orders by. Any other format gets
// 0, so it sorts after all of them.
uint32_t classicFormatNumber(Format format) {
    switch (format) {
        case Format::A8R8G8B8:
            return 21;
        case Format::X8R8G8B8:
            return 22;
        case Format::R5G6B5:
            return 23;
        case Format::X1R5G5B5:
            return 24;
        case Format::A1R5G5B5:
            return 25;
        case Format::A4R4G4B4:
            return 26;
        default:
            return 0;
    }
}

bool is32BitFormat(Format format) {
    return format == Format::X8R8G8B8 || format == Format::A8R8G8B8;
}

bool is16BitFormat(Format format) {
    return format == Format::R5G6B5 || format == Format::X1R5G5B5 || format == Format::A1R5G5B5;
}

// A strict weak order for std::stable_sort: higher format number first, then ascending width, then
// ascending height. Example: an R5G6B5 mode (23) against an X8R8G8B8 mode (22) of the same size
// gives true, so 16-bit modes come before 32-bit ones. Modes that compare equal keep their
// enumeration order, so their refresh rates stay in the order the system listed them.
bool compareModes(const DisplayMode& a, const DisplayMode& b) {
    const uint32_t fa = classicFormatNumber(a.format);
    const uint32_t fb = classicFormatNumber(b.format);
    if (fa != fb) {
        return fa > fb;
    }
    if (a.width != b.width) {
        return a.width < b.width;
    }
    return a.height < b.height;
}

// Returns the index of the first candidate with the wanted format, or the index where the passes
// stopped. If count is 0, no pass touches current and the result is 0. If no record is 16- or
// 32-bit at all, the third pass takes every record as a candidate, so it leaves current at count -
// 1.
uint32_t chooseFullscreenMode(const D3DModeRecord* modes, uint32_t count) {
    // Each pass leaves the last candidate it met when it finds no preferred format, and the
    // next pass starts from there.
    uint32_t current = 0;
    const auto pass = [&](auto candidate, auto wanted) {
        for (uint32_t i = 0; i < count; ++i) {
            if (!candidate(modes[i])) {
                continue;
            }
            // current moves before the format test, so a pass that finds nothing still leaves the
            // last candidate it saw.
            current = i;
            if (wanted(modes[i])) {
                return true;
            }
        }
        return false;
    };
    const auto fullscreenAtRate = [](const D3DModeRecord& m) {
        return m.width == kFullscreenWidth && m.height == kFullscreenHeight &&
               preferredRate(m.refreshRate);
    };
    const auto any = [](const D3DModeRecord&) { return true; };
    const auto bits32 = [](const D3DModeRecord& m) { return is32BitFormat(m.format); };
    const auto bits16 = [](const D3DModeRecord& m) { return is16BitFormat(m.format); };
    // The passes short-circuit in order: 1024x768 at a preferred rate in 32 bits, then the same in
    // 16 bits, then any 16-bit record at any rate. Both branches return the same index.
    if (pass(fullscreenAtRate, bits32) || pass(fullscreenAtRate, bits16) || pass(any, bits16)) {
        return current;
    }
    return current;
}

// out is written only on success. On false it is left untouched, so a caller's Format::Unknown
// stays.
bool findDepthStencilFormat(const qv::gfx::GraphicsSystem& system, uint32_t minDepthBits,
                            uint32_t minStencilBits, Format displayFormat, Format& out) {
    struct Candidate {
        Format format;
        uint32_t depth;
        uint32_t stencil;
        bool needsNoStencil;
    };
    // Candidates are tried in this order and the first acceptable one wins. Formats without
    // stencil bits qualify only when no stencil is asked for. Example: minDepthBits 16 with
    // minStencilBits 1 skips D16 (stencil wanted), D15S1 (15 < 16) and D24X8, so D24S8 is the
    // first one passed to checkDepthStencil.
    const Candidate candidates[] = {
        {Format::D16, 16, 0, true},      {Format::D15S1, 15, 1, false},
        {Format::D24X8, 24, 0, true},    {Format::D24S8, 24, 8, false},
        {Format::D24X4S4, 24, 4, false}, {Format::D32, 32, 0, true},
    };
    for (const Candidate& c : candidates) {
        const bool bitsMet = minDepthBits <= c.depth &&
                             (c.needsNoStencil ? minStencilBits == 0 : minStencilBits <= c.stencil);
        if (bitsMet && system.checkDepthStencil(displayFormat, c.format)) {
            out = c.format;
            return true;
        }
    }
    return false;
}

// Returns 0 to accept and kFail to refuse. kPureHardware (0x50) shares the kHardware bit (0x40),
// so pure hardware processing also needs vertexShaderVersion of at least 0x0101. Software
// processing skips that test but still needs the texture alpha capability.
int32_t confirmGameDevice(const qv::gfx::DeviceCaps& caps, uint32_t behaviorFlags) {
    constexpr uint32_t kVertexShader11 = 0x0101;
    if ((behaviorFlags & (behavior::kHardware | behavior::kMixed)) != 0 &&
        caps.vertexShaderVersion < kVertexShader11) {
        return appcode::kFail;
    }
    return (caps.textureCaps & qv::gfx::capbit::kTextureAlpha) != 0 ? 0 : appcode::kFail;
}

namespace {

// The vertex processing for one display format, or 0 when the device is refused for it.
uint32_t chooseBehavior(const qv::gfx::DeviceCaps& caps, Format format,
                        const DeviceListRequest& request) {
    // With no confirmDevice set, every behaviour is accepted. A negative result from it refuses; 0
    // or above accepts.
    const auto confirmed = [&](uint32_t flags) {
        return !request.confirmDevice || request.confirmDevice(caps, flags, format) >= 0;
    };
    // Pure, hardware and mixed are offered only with hardware transform and lighting, and in that
    // order, so the first one the application accepts wins. Software is the fallback, and 0 means
    // even that was refused.
    if ((caps.devCaps & qv::gfx::capbit::kDevHwTransformAndLight) != 0) {
        if ((caps.devCaps & qv::gfx::capbit::kDevPureDevice) != 0 &&
            confirmed(behavior::kPureHardware)) {
            return behavior::kPureHardware;
        }
        if (confirmed(behavior::kHardware)) {
            return behavior::kHardware;
        }
        if (confirmed(behavior::kMixed)) {
            return behavior::kMixed;
        }
    }
    return confirmed(behavior::kSoftware) ? behavior::kSoftware : 0;
}

}  // namespace

int32_t buildDeviceList(const qv::gfx::GraphicsSystem& system, const DeviceListRequest& request,
                        DeviceList& list) {
    // The list is reset so that counts and records from an earlier build cannot survive.
    list = DeviceList{};
    for (const qv::gfx::AdapterInfo& info : system.adapters()) {
        // Adapters past kMaxAdapters are ignored rather than reported as an error.
        if (list.adapterCount >= kMaxAdapters) {
            break;
        }
        // The record is built in the next free slot before it is known to be kept. A dropped
        // adapter's slot is overwritten by the next adapter, because adapterCount has not moved.
        D3DAdapterRecord& adapter = list.adapters[list.adapterCount];
        adapter = D3DAdapterRecord{};
        adapter.description = info.description;
        adapter.desktopMode = info.desktop;

        // The desktop format is always formats[0], even when no 1024x768 mode uses it. The
        // windowed test below relies on that index.
        std::vector<Format> formats{info.desktop.format};
        std::vector<DisplayMode> modes;
        for (const DisplayMode& mode : info.modes) {
            // Modes past kMaxEnumeratedModes are dropped. A mode is still kept when formats is
            // full and its format could not be added; such a mode finds no index later and is
            // skipped there.
            if (mode.width != kFullscreenWidth || mode.height != kFullscreenHeight ||
                modes.size() >= kMaxEnumeratedModes) {
                continue;
            }
            modes.push_back(mode);
            if (std::find(formats.begin(), formats.end(), mode.format) == formats.end() &&
                formats.size() < kMaxDisplayFormats) {
                formats.push_back(mode.format);
            }
        }
        // A stable sort keeps same-format modes, which here differ only in refresh rate, in
        // enumeration order.
        std::stable_sort(modes.begin(), modes.end(), compareModes);

        // Only the hardware device is listed; the reference rasterizer never is.
        D3DDeviceRecord& device = adapter.devices[0];
        device = D3DDeviceRecord{};
        device.caps = system.caps();

        // Per-format results, indexed like formats. A behaviour of 0 marks a format whose modes
        // are left out. depthFormats stays Unknown when no depth buffer is requested.
        std::vector<uint32_t> behaviors(formats.size(), 0);
        std::vector<Format> depthFormats(formats.size(), Format::Unknown);
        for (size_t f = 0; f < formats.size(); ++f) {
            if (!system.checkDeviceType(formats[f], formats[f], false)) {
                continue;
            }
            const uint32_t chosen = chooseBehavior(device.caps, formats[f], request);
            if (chosen == 0) {
                continue;
            }
            // When a depth buffer is requested, a format with no matching depth/stencil format is
            // refused outright.
            if (request.useDepthBuffer &&
                !findDepthStencilFormat(system, request.minDepthBits, request.minStencilBits,
                                        formats[f], depthFormats[f])) {
                continue;
            }
            behaviors[f] = chosen;
        }
        for (const DisplayMode& mode : modes) {
            const size_t f = static_cast<size_t>(
                std::find(formats.begin(), formats.end(), mode.format) - formats.begin());
            // f equals formats.size() when std::find misses. Records beyond kMaxModesPerDevice are
            // dropped.
            if (f >= formats.size() || behaviors[f] == 0 ||
                device.modeCount >= kMaxModesPerDevice) {
                continue;
            }
            device.modes[device.modeCount++] =
                D3DModeRecord{mode.width,   mode.height,     mode.format,
                              behaviors[f], depthFormats[f], mode.refreshRate};
        }
        // This is called even when modeCount is 0, which yields index 0.
        device.currentMode = chooseFullscreenMode(device.modes.data(), device.modeCount);
        // Windowed rendering needs the desktop format (index 0) to be usable and the driver's
        // windowed capability bit to be set.
        if (behaviors[0] != 0 && (device.caps.caps2 & qv::gfx::capbit::kCaps2CanRenderWindowed)) {
            device.canDoWindowed = true;
            device.windowed = true;
        }
        // An adapter counts only with at least one full-screen record. One that could render
        // windowed but has no usable 1024x768 mode is still dropped and logged.
        if (device.modeCount > 0) {
            adapter.deviceCount = 1;
        }
        if (adapter.deviceCount > 0) {
            ++list.adapterCount;
        } else {
            gLog.log(1,
                     u"CD3DApplication::BuildDeviceList--> adapter [%s] has no usable 1024x768 "
                     u"mode; left out",
                     adapter.description);
        }
    }
    if (list.adapterCount == 0) {
        return appcode::kNoCompatibleDevices;
    }
    // Selects the first kept adapter whose device can render windowed. Kept adapters without one
    // stay listed but unselected. If none exists, kNoWindowableDevices is returned with
    // currentAdapter left at 0.
    for (uint32_t a = 0; a < list.adapterCount; ++a) {
        D3DAdapterRecord& adapter = list.adapters[a];
        for (uint32_t d = 0; d < adapter.deviceCount; ++d) {
            if (adapter.devices[d].windowed) {
                list.currentAdapter = a;
                adapter.currentDevice = d;
                return 0;
            }
        }
    }
    return appcode::kNoWindowableDevices;
}
