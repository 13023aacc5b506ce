// The toolkit's recording device fixture.
#include "recording_device.h"

#include <cstring>

#include "platform/text.h"
#include "resources/resource_manager.h"

using namespace qv::gfx;

// Creates a 1024 x 768 device from the recording system; if that fails, ASSERT_NE ends SetUp
// there, so the resource manager is never pointed at a missing device and the test body does not
// run.
void RecordingDeviceTest::SetUp() {
    PresentParams params;
    params.backBufferWidth = 1024;
    params.backBufferHeight = 768;
    device = system.createDevice(params);
    ASSERT_NE(device, nullptr);
    gResourceManager.setDevice(device.get(), &device->caps());
    gResourceManager.setTexturesFolder(qv::utf8ToUtf16(QV_DATA_FOLDER "/"));
}

// The caches are released while the device is still set, and only then is the device cleared; the
// device itself is destroyed later with the fixture.
void RecordingDeviceTest::TearDown() {
    gResourceManager.releaseAll();
    gResourceManager.setDevice(nullptr, nullptr);
}

// Copies the first count vertices out of the buffer. If the buffer is missing or holds fewer than
// count * sizeof(ScreenVertex) bytes, a non-fatal failure is recorded and an empty vector comes
// back, so the test goes on.
std::vector<ScreenVertex> RecordingDeviceTest::bufferVertices(VertexBufferId buffer, size_t count) {
    std::vector<ScreenVertex> out(count);
    const uint8_t* data = device->bufferData(buffer);
    if (data == nullptr || device->bufferSize(buffer) < count * sizeof(ScreenVertex)) {
        ADD_FAILURE() << "buffer " << buffer << " too small";
        return {};
    }
    std::memcpy(out.data(), data, count * sizeof(ScreenVertex));
    return out;
}

std::vector<std::string> RecordingDeviceTest::takeCalls() {
    // Indexed by the draw's primitive type, so this table's order must follow that enum's values.
    static const char* const kPrimitives[] = {"PointList",    "LineList",      "LineStrip",
                                              "TriangleList", "TriangleStrip", "TriangleFan"};
    std::vector<std::string> calls;
    // takeEvents empties the backend's log, so each call sees only what was recorded since the
    // previous take.
    for (const RecordedEvent& event : backend().takeEvents()) {
        if (const auto* change = std::get_if<StateChange>(&event)) {
            const std::string value = std::to_string(change->value);
            switch (change->kind) {
                case StateChange::Kind::Render:
                    calls.push_back(std::string(renderStateName(RenderState(change->index))) + "=" +
                                    value);
                    break;
                case StateChange::Kind::Stage:
                    calls.push_back("stage" + std::to_string(change->index) + " " +
                                    stageStateName(TextureStageState(change->item)) + "=" + value);
                    break;
                case StateChange::Kind::Texture:
                    calls.push_back("texture" + std::to_string(change->index) + "=" + value);
                    break;
                // The braces give the buffer its own scope inside the switch; the format is
                // printed in hex, so a value of 0x144 reads "format=0x144".
                case StateChange::Kind::VertexFormat: {
                    char text[32];
                    std::snprintf(text, sizeof text, "format=0x%x", change->value);
                    calls.push_back(text);
                    break;
                }
                case StateChange::Kind::Stream:
                    calls.push_back("stream=" + value + "/" + std::to_string(change->item));
                    break;
                // Unknown state kinds still add one line, keeping a line per state change; events
                // that are neither state changes nor draws add none.
                default:
                    calls.push_back("other");
            }
        } else if (const auto* draw = std::get_if<RecordedDraw>(&event)) {
            calls.push_back(std::string("draw ") + kPrimitives[uint32_t(draw->call.type)] + " " +
                            std::to_string(draw->call.primitiveCount));
        }
    }
    return calls;
}
