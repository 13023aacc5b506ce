// The host contract run on the test host, so the fake that the toolkit's tests rely on keeps
// the application's rules.
#include "support/control_host_contract.h"
#include "support/fake_control_host.h"

namespace {

struct FakeHostHarness {
    FakeControlHost fake;

    ControlHost& host() { return fake; }
    void attachRoot(WFControl* root) { fake.attachRoot(root); }
    void moveMouse(int32_t x, int32_t y) { fake.moveMouse(x, y); }
    void pressLeft(int32_t x, int32_t y) { fake.pressLeft(x, y); }
    void releaseLeft(int32_t x, int32_t y) { fake.releaseLeft(x, y); }
    void wheel(int32_t amount) { fake.wheel(amount); }
    void key(int32_t code, bool isChar) { fake.key(code, isChar); }
    void setKeys(bool shift, bool control) {
        fake.shift = shift;
        fake.control = control;
    }
    void advanceMilliseconds(uint32_t ms) { fake.nowMilliseconds += ms; }
    uint32_t doubleClickMilliseconds() const { return fake.doubleClickMilliseconds; }
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, ControlHostContract, FakeHostHarness);
