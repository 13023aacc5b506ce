// The device list: which 1024x768 modes are kept, the full-screen mode chosen, the
// depth/stencil search, the vertex-processing choice and the game's device check.
#include <gtest/gtest.h>

#include "app/device_list.h"
#include "platform/gfx/graphics_system.h"

using qv::gfx::AdapterInfo;
using qv::gfx::DeviceCaps;
using qv::gfx::DisplayMode;
using qv::gfx::Format;

namespace {

// These caps pass confirmGameDevice for hardware processing: hardware transform and light,
// rendering in a window, alpha textures and vertex shader 0x0101, which the ConfirmGameDevice
// cases show is the lowest version accepted for hardware.
DeviceCaps goodCaps() {
    DeviceCaps caps;
    caps.devCaps = qv::gfx::capbit::kDevHwTransformAndLight;
    caps.caps2 = qv::gfx::capbit::kCaps2CanRenderWindowed;
    caps.textureCaps = qv::gfx::capbit::kTextureAlpha;
    caps.vertexShaderVersion = 0x0101;
    return caps;
}

// Every device type check passes, a depth-stencil check passes only for a format listed in
// depthFormats, and createDevice returns null, so buildDeviceList runs without any real device.
class FakeSystem : public qv::gfx::GraphicsSystem {
public:
    std::vector<AdapterInfo> adapterList;
    DeviceCaps deviceCaps = goodCaps();
    std::vector<Format> depthFormats{Format::D16, Format::D24S8};

    std::vector<AdapterInfo> adapters() const override { return adapterList; }
    bool checkDeviceType(Format, Format, bool) const override { return true; }
    DeviceCaps caps() const override { return deviceCaps; }
    bool checkDepthStencil(Format, Format depth) const override {
        return std::find(depthFormats.begin(), depthFormats.end(), depth) != depthFormats.end();
    }
    std::unique_ptr<qv::gfx::Device> createDevice(const qv::gfx::PresentParams&) override {
        return nullptr;
    }
};

// The desktop is 1280x1024, so its own mode is never one of the 1024x768 candidates.
const DisplayMode kDesktop{1280, 1024, 60, Format::X8R8G8B8};

DisplayMode mode(uint32_t hertz, Format format = Format::X8R8G8B8, uint32_t w = 1024,
                 uint32_t h = 768) {
    return DisplayMode{w, h, hertz, format};
}

// Each call replaces the single adapter's mode list, so one FakeSystem can be built again, as the
// vertex-processing test does; the result code is written only when result is given.
DeviceList build(FakeSystem& system, std::vector<DisplayMode> modes, int32_t* result = nullptr,
                 DeviceListRequest request = {}) {
    system.adapterList = {AdapterInfo{"Test adapter", kDesktop, std::move(modes)}};
    DeviceList list;
    const int32_t code = buildDeviceList(system, request, list);
    if (result != nullptr) {
        *result = code;
    }
    return list;
}

}  // namespace

TEST(DeviceList, ChoosesTheFullScreenModeByRateThenColourDepth) {
    struct Case {
        const char* name;
        std::vector<DisplayMode> modes;
        uint32_t hertz;
        Format format;
    };
    // Traced together: at one format 75 Hz wins over 60 and 85; a 16-bit mode at 75 Hz beats a
    // 32-bit one at 60 Hz; among good rates 32-bit beats 16-bit; when no rate is good, or every
    // rate is 0, the later mode in the list wins.
    const Case cases[] = {
        {"75 Hz before 60 Hz", {mode(60), mode(75), mode(85)}, 75, Format::X8R8G8B8},
        {"32-bit before 16-bit at a good rate",
         {mode(75, Format::R5G6B5), mode(85, Format::X8R8G8B8)},
         85,
         Format::X8R8G8B8},
        {"16-bit at a good rate", {mode(60), mode(75, Format::R5G6B5)}, 75, Format::R5G6B5},
        {"only 16-bit at 60 Hz",
         {mode(60, Format::R5G6B5), mode(60, Format::X1R5G5B5)},
         60,
         Format::X1R5G5B5},
        {"0 Hz modes: the last one", {mode(0), mode(0, Format::A8R8G8B8)}, 0, Format::A8R8G8B8},
        {"other sizes are left out",
         {mode(75, Format::X8R8G8B8, 800, 600), mode(60)},
         60,
         Format::X8R8G8B8},
    };
    for (const Case& c : cases) {
        FakeSystem system;
        DeviceList list = build(system, c.modes);
        ASSERT_EQ(list.adapterCount, 1u) << c.name;
        EXPECT_EQ(list.mode().refreshRate, c.hertz) << c.name;
        EXPECT_EQ(list.mode().format, c.format) << c.name;
        EXPECT_EQ(list.mode().width, 1024u) << c.name;
    }
}

TEST(DeviceList, SortsByFormatNumberDescendingAndKeepsEveryRate) {
    FakeSystem system;
    DeviceList list =
        build(system, {mode(60), mode(60, Format::R5G6B5), mode(75), mode(60, Format::A8R8G8B8)});
    const D3DDeviceRecord& device = list.device();
    ASSERT_EQ(device.modeCount, 4u);
    EXPECT_EQ(device.modes[0].format, Format::R5G6B5);
    EXPECT_EQ(device.modes[1].format, Format::X8R8G8B8);
    EXPECT_EQ(device.modes[2].format, Format::X8R8G8B8);
    EXPECT_EQ(device.modes[3].format, Format::A8R8G8B8);
}

TEST(DeviceList, CapsTheModesOfABusyAdapter) {
    FakeSystem system;
    std::vector<DisplayMode> modes;
    // 200 modes with rates from 50 to 109 overflow the list: it stops at kMaxModesPerDevice, the
    // chosen index stays inside that cap, and a rate between 70 and 90 is still found among the
    // kept modes.
    for (uint32_t i = 0; i < 200; ++i) {
        modes.push_back(mode(50 + i % 60));
    }
    DeviceList list = build(system, modes);
    EXPECT_EQ(list.device().modeCount, kMaxModesPerDevice);
    EXPECT_LT(list.device().currentMode, kMaxModesPerDevice);
    EXPECT_TRUE(list.mode().refreshRate > 70 && list.mode().refreshRate < 90);
}

TEST(DeviceList, RefusesAdaptersWithoutUsableModes) {
    struct Case {
        const char* name;
        std::vector<DisplayMode> modes;
        DeviceCaps caps;
        int32_t expected;
    };
    // Each broken caps set drops one requirement; losing rendering in a window gives its own code,
    // kNoWindowableDevices, while a missing alpha texture or a missing 1024x768 mode gives
    // kNoCompatibleDevices.
    DeviceCaps noAlpha = goodCaps();
    noAlpha.textureCaps = 0;
    DeviceCaps noWindow = goodCaps();
    noWindow.caps2 = 0;
    const Case cases[] = {
        {"no 1024x768 mode",
         {mode(60, Format::X8R8G8B8, 800, 600)},
         goodCaps(),
         appcode::kNoCompatibleDevices},
        {"no alpha textures", {mode(60)}, noAlpha, appcode::kNoCompatibleDevices},
        {"cannot render in a window", {mode(60)}, noWindow, appcode::kNoWindowableDevices},
        {"usable", {mode(60)}, goodCaps(), 0},
    };
    for (const Case& c : cases) {
        FakeSystem system;
        system.deviceCaps = c.caps;
        DeviceListRequest request;
        // The hook sends every candidate through the game's own check, passing the caps and
        // behaviour flags and ignoring the format.
        request.confirmDevice = [](const DeviceCaps& caps, uint32_t flags, Format) {
            return confirmGameDevice(caps, flags);
        };
        // Starting at 1 lets the usable case prove that buildDeviceList wrote 0.
        int32_t result = 1;
        build(system, c.modes, &result, request);
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

TEST(DeviceList, FallsBackToSoftwareVertexProcessingWithoutShaders) {
    FakeSystem system;
    // Shader version 0x0100 fails the hardware check, so the list falls back to software
    // processing instead of refusing the adapter.
    system.deviceCaps.vertexShaderVersion = 0x0100;
    DeviceListRequest request;
    request.confirmDevice = [](const DeviceCaps& caps, uint32_t flags, Format) {
        return confirmGameDevice(caps, flags);
    };
    int32_t result = 1;
    DeviceList list = build(system, {mode(60)}, &result, request);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(list.mode().behavior, behavior::kSoftware);

    system.deviceCaps = goodCaps();
    // With good shaders and the pure-device bit, the same build picks pure hardware processing.
    system.deviceCaps.devCaps |= qv::gfx::capbit::kDevPureDevice;
    list = build(system, {mode(60)}, &result, request);
    EXPECT_EQ(list.mode().behavior, behavior::kPureHardware);
}

TEST(DeviceList, SearchesDepthStencilFormatsInOrder) {
    struct Case {
        uint32_t depth, stencil;
        std::vector<Format> supported;
        bool found;
        Format expected;
    };
    // 16/0 takes D16 as the first match; asking for stencil skips D16; 16/1 skips D15S1, whose
    // depth is too short, for D24S8; 24/0 prefers D24X8 to D24S8; 32/1 matches nothing, so the
    // call returns false and out is Unknown.
    const Case cases[] = {
        {16, 0, {Format::D16, Format::D24S8}, true, Format::D16},
        {16, 1, {Format::D16, Format::D24S8}, true, Format::D24S8},
        {15, 1, {Format::D15S1, Format::D24S8}, true, Format::D15S1},
        {16, 1, {Format::D15S1, Format::D24S8}, true, Format::D24S8},
        {24, 0, {Format::D24S8, Format::D24X8}, true, Format::D24X8},
        {24, 4, {Format::D24X4S4}, true, Format::D24X4S4},
        {32, 0, {Format::D32}, true, Format::D32},
        {32, 1, {Format::D32, Format::D24S8}, false, Format::Unknown},
    };
    for (const Case& c : cases) {
        FakeSystem system;
        system.depthFormats = c.supported;
        Format out = Format::Unknown;
        EXPECT_EQ(findDepthStencilFormat(system, c.depth, c.stencil, Format::X8R8G8B8, out),
                  c.found)
            << c.depth << "/" << c.stencil;
        EXPECT_EQ(out, c.expected) << c.depth << "/" << c.stencil;
    }
}

TEST(DeviceList, DropsFormatsWithoutADepthBuffer) {
    FakeSystem system;
    // With no depth format supported and a depth buffer requested, every mode is dropped and the
    // adapter is refused as kNoCompatibleDevices.
    system.depthFormats = {};
    DeviceListRequest request;
    request.useDepthBuffer = true;
    int32_t result = 1;
    build(system, {mode(60)}, &result, request);
    EXPECT_EQ(result, appcode::kNoCompatibleDevices);
}

TEST(ConfirmGameDevice, NeedsShadersForHardwareProcessingAndAlphaTextures) {
    struct Case {
        uint32_t shader;
        uint32_t textureCaps;
        uint32_t behavior;
        bool accepted;
    };
    // Hardware needs shader 0x0101; 0x0100 is refused for hardware and mixed processing but
    // accepted for software; without alpha textures even software is refused.
    const Case cases[] = {
        {0x0101, qv::gfx::capbit::kTextureAlpha, behavior::kHardware, true},
        {0x0100, qv::gfx::capbit::kTextureAlpha, behavior::kHardware, false},
        {0x0100, qv::gfx::capbit::kTextureAlpha, behavior::kMixed, false},
        {0x0100, qv::gfx::capbit::kTextureAlpha, behavior::kSoftware, true},
        {0x0101, 0, behavior::kSoftware, false},
    };
    for (const Case& c : cases) {
        DeviceCaps caps = goodCaps();
        caps.vertexShaderVersion = c.shader;
        caps.textureCaps = c.textureCaps;
        // Acceptance means a non-negative return.
        EXPECT_EQ(confirmGameDevice(caps, c.behavior) >= 0, c.accepted)
            << c.shader << " " << c.behavior;
    }
}
