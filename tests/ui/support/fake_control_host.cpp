// The test host's platform side; the routing is the application's own.
#include "fake_control_host.h"

void FakeControlHost::moveMouse(int32_t x, int32_t y) {
    cursor = WFPoint{x, y};
    routeMouseMove();
}

void FakeControlHost::pressLeft(int32_t x, int32_t y) {
    cursor = WFPoint{x, y};
    routeLeftButtonDown();
}

void FakeControlHost::releaseLeft(int32_t x, int32_t y) {
    cursor = WFPoint{x, y};
    routeLeftButtonUp();
}

void FakeControlHost::pressRight(int32_t x, int32_t y) {
    cursor = WFPoint{x, y};
    routeRightButtonDown();
}

void FakeControlHost::getPickRay(qv::Vec3& origin, qv::Vec3& direction, qv::Vec3& cursorPoint) {
    // A camera at the origin looking along +z; the application's ray uses its projection.
    direction = qv::Vec3{0, 0, 1};
    origin = direction;
    cursorPoint = qv::Vec3{float(cursor.x), 0, -float(cursor.y)};
}

bool FakeControlHost::pasteFromClipboard(std::u16string& text) {
    if (!clipboard) {
        return false;
    }
    text = *clipboard;
    return true;
}
