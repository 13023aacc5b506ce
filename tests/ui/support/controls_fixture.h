// The fixture of the control tests: a recording device, the test host with a full-screen root
// that hands down the device and four recording fonts, a callback counter and a reader for
// colour-vertex buffers and recorded draws.
#pragma once

#include <cstring>
#include <vector>

#include "fake_control_host.h"
#include "recording_device.h"
#include "recording_font.h"
#include "ui/callback.h"
#include "ui/colour_vertex.h"
#include "ui/control.h"

struct CallCounter {
    int calls = 0;
    void hit() { ++calls; }
    WFCallback* callback() { return new WFMemberCallback<CallCounter>(this, &CallCounter::hit); }
};

class ControlsTest : public RecordingDeviceTest {
protected:
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        root.rect = WFRect{0, 0, 1023, 767};
        host.attachRoot(&root);
        root.setDevice(device.get());
        root.setSmallBoldFont(&smallBold);
        root.setSmallFont(&small);
        root.setMediumBoldFont(&mediumBold);
        root.setLargeFont(&large);
    }
    void TearDown() override {
        root.deleteDeviceObjectsTree();
        RecordingDeviceTest::TearDown();
    }

    // Adds the control under the root; the root owns it.
    template <typename T>
    T* add(T* control) {
        root.addChild(control);
        return control;
    }
    // The framework's order: create, then restore.
    void makeDeviceObjects(WFControl* control) {
        control->initDeviceObjectsTree();
        control->restoreDeviceObjectsTree();
    }
    std::vector<ColourVertex> colourVertices(qv::gfx::VertexBufferId buffer, size_t count) {
        std::vector<ColourVertex> out(count);
        const uint8_t* data = device->bufferData(buffer);
        if (data == nullptr || device->bufferSize(buffer) < count * sizeof(ColourVertex)) {
            ADD_FAILURE() << "buffer " << buffer << " too small";
            return {};
        }
        std::memcpy(out.data(), data, count * sizeof(ColourVertex));
        return out;
    }
    // The draws recorded since the last take, with their whole state.
    std::vector<qv::gfx::RecordedDraw> takeDraws() {
        std::vector<qv::gfx::RecordedDraw> draws = backend().draws();
        backend().takeEvents();
        return draws;
    }

    WFControl root;
    FakeControlHost host;
    RecordingFont smallBold{6};
    RecordingFont small{5};
    RecordingFont mediumBold{7};
    RecordingFont large{30};
};

// A vertex's position and colour, for comparing with EXPECT_EQ.
struct At {
    int32_t x, y;
    uint32_t colour;
    bool operator==(const At&) const = default;
};
inline At at(const ColourVertex& v) {
    return At{int32_t(v.x), int32_t(v.y), v.colour};
}
inline std::ostream& operator<<(std::ostream& out, const At& a) {
    return out << "(" << a.x << ", " << a.y << ", 0x" << std::hex << a.colour << std::dec << ")";
}
