// The contract every ControlHost keeps, as a typed test suite. A harness type wraps one host
// and drives it the way the player would:
//   ControlHost& host();  void attachRoot(WFControl*);  void moveMouse(x, y);
//   void pressLeft(x, y);  void releaseLeft(x, y);  void wheel(amount);  void key(code, isChar);
//   void setKeys(bool shift, bool control);  void advanceMilliseconds(uint32_t);
//   uint32_t doubleClickMilliseconds();
// Instantiate with INSTANTIATE_TYPED_TEST_SUITE_P(Name, ControlHostContract, Harness).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "spy_control.h"

template <typename Harness>
class ControlHostContract : public ::testing::Test {
protected:
    // A 1024 x 768 root with a panel (100..299) holding a button, a second button beside it,
    // and a dialog; nothing is modal yet.
    void SetUp() override {
        root = std::make_unique<SpyControl>("root", &journal, WFRect{0, 0, 1023, 767});
        harness.attachRoot(root.get());
        panel = root->add("panel", WFRect{100, 100, 299, 299});
        button = panel->add("button", WFRect{110, 110, 149, 129});
        other = root->add("other", WFRect{400, 100, 449, 129});
        dialog = root->add("dialog", WFRect{500, 500, 699, 649});
        ok = dialog->add("ok", WFRect{510, 510, 549, 529});
        for (SpyControl* c : {button, other, ok}) {
            c->focusable = true;
        }
        journal.clear();
    }

    ControlHost& host() { return harness.host(); }

    Harness harness;
    SpyControl::Journal journal;
    std::unique_ptr<SpyControl> root;
    SpyControl* panel = nullptr;
    SpyControl* button = nullptr;
    SpyControl* other = nullptr;
    SpyControl* dialog = nullptr;
    SpyControl* ok = nullptr;
};

TYPED_TEST_SUITE_P(ControlHostContract);

TYPED_TEST_P(ControlHostContract, CaptureChangesHandsAndReleaseOnlyByTheHolder) {
    ControlHost& host = this->host();
    EXPECT_EQ(host.setCapture(this->button), nullptr);
    EXPECT_EQ(host.setCapture(this->other), this->button);
    EXPECT_EQ(host.setCapture(this->other), this->other);  // already the holder: no events
    host.releaseCapture(this->button);                     // not the holder
    EXPECT_EQ(host.captureControl(), this->other);
    host.releaseCapture(this->other);
    EXPECT_EQ(host.captureControl(), nullptr);
    EXPECT_EQ(this->journal,
              (SpyControl::Journal{"button:gained", "button:lost", "other:gained", "other:lost"}));
}

TYPED_TEST_P(ControlHostContract, FocusStaysInsideTheModalTop) {
    ControlHost& host = this->host();
    host.setFocus(this->ok, false, false);
    this->dialog->doModal();
    EXPECT_EQ(host.focusControl(), this->ok);  // already inside: left where it is
    host.setFocus(this->button, false, false);
    EXPECT_EQ(host.focusControl(), this->dialog);
    EXPECT_EQ(host.modalTop(), this->dialog);
    EXPECT_EQ(host.popModal(), nullptr);
    EXPECT_EQ(host.popModal(), nullptr);  // an empty stack stays empty
    host.setFocus(this->button, false, false);
    EXPECT_EQ(host.focusControl(), this->button);
}

TYPED_TEST_P(ControlHostContract, TwoQuickPressesOnOneControlMakeOneDoubleClick) {
    auto& h = this->harness;
    for (int press = 0; press < 3; ++press) {
        h.pressLeft(120, 120);
        h.releaseLeft(120, 120);
        h.advanceMilliseconds(h.doubleClickMilliseconds() / 4);
    }
    h.pressLeft(410, 110);  // another control: never a double click
    EXPECT_EQ(this->journal,
              (SpyControl::Journal{"button:focus", "button:down", "button:up", "button:down",
                                   "button:dbl", "button:up", "button:down", "button:up",
                                   "button:blur", "other:focus", "other:down"}));
    EXPECT_EQ(this->host().pressedControl(), this->other);
}

TYPED_TEST_P(ControlHostContract, AQuickPressAwayFromTheFirstIsNoDoubleClick) {
    auto& h = this->harness;
    h.pressLeft(115, 120);
    h.releaseLeft(115, 120);
    h.advanceMilliseconds(h.doubleClickMilliseconds() / 4);
    h.pressLeft(140, 120);  // the same control, but too far from the first press
    h.releaseLeft(140, 120);
    h.advanceMilliseconds(h.doubleClickMilliseconds() / 4);
    h.pressLeft(143, 123);  // near the second one
    EXPECT_EQ(this->journal,
              (SpyControl::Journal{"button:focus", "button:down", "button:up", "button:down",
                                   "button:up", "button:down", "button:dbl"}));
}

TYPED_TEST_P(ControlHostContract, APressOutsideTheModalDialogReachesOnlyTheDialog) {
    auto& h = this->harness;
    this->dialog->doModal();
    this->journal.clear();
    h.pressLeft(120, 120);
    h.pressLeft(120, 120);
    EXPECT_EQ(this->journal, (SpyControl::Journal{"dialog:outside", "dialog:outside"}));
    EXPECT_EQ(this->host().pressedControl(), nullptr);
    h.moveMouse(120, 120);  // over the panel, but only the dialog is hit-tested
    h.wheel(120);
    EXPECT_EQ(this->journal.size(), 2u);
    EXPECT_TRUE(this->host().isUnderMouse(this->button));  // the modal stack is not consulted
}

TYPED_TEST_P(ControlHostContract, TheCaptureHolderAloneSeesEnterAndLeave) {
    auto& h = this->harness;
    h.moveMouse(120, 120);
    this->host().setCapture(this->button);
    this->journal.clear();
    h.moveMouse(410, 110);  // over another control
    h.moveMouse(120, 120);  // back over the holder
    EXPECT_EQ(this->journal, (SpyControl::Journal{"button:leave", "button:mouse", "button:enter",
                                                  "button:mouse"}));
    EXPECT_EQ(this->host().mouseTarget(), this->button);
}

TYPED_TEST_P(ControlHostContract, AMoveAnsweredWithNothingClearsTheHoverSilently) {
    auto& h = this->harness;
    h.moveMouse(120, 120);
    this->button->moveAnswer = nullptr;
    h.moveMouse(121, 120);
    EXPECT_EQ(this->host().hoverControl(), nullptr);
    this->journal.clear();
    h.moveMouse(122, 120);
    EXPECT_EQ(this->journal, (SpyControl::Journal{"button:enter", "button:mouse"}));
}

TYPED_TEST_P(ControlHostContract, RemovingReleasesTheCaptureForgettingDoesNot) {
    ControlHost& host = this->host();
    host.setCapture(this->button);
    host.setFocus(this->button, false, false);
    std::unique_ptr<WFControl> removed(this->panel->removeChild(this->button));
    EXPECT_EQ(host.captureControl(), nullptr);
    EXPECT_EQ(host.focusControl(), nullptr);
    EXPECT_EQ(this->journal.back(), "button:lost");

    host.setCapture(this->other);
    this->journal.clear();
    host.forgetControl(this->other);
    EXPECT_EQ(host.captureControl(), nullptr);
    EXPECT_EQ(this->journal, (SpyControl::Journal{"other:hide"}));
}

TYPED_TEST_P(ControlHostContract, DestroyingAControlDropsEveryReferenceIntoIt) {
    ControlHost& host = this->host();
    auto& h = this->harness;
    h.moveMouse(120, 120);
    h.pressLeft(120, 120);
    this->dialog->doModal();
    host.setFocus(this->ok, false, false);
    host.setCapture(this->button);
    // Deleted without anyone being told first: nothing may be left pointing into the subtrees,
    // and nobody is called back.
    this->journal.clear();
    auto& children = this->root->children;
    std::unique_ptr<WFControl> panel = std::move(children[0]);
    std::unique_ptr<WFControl> dialog = std::move(children[2]);
    children.clear();
    panel.reset();
    dialog.reset();
    for (WFControl* reference : {host.hoverControl(), host.mouseTarget(), host.pressedControl(),
                                 host.captureControl(), host.focusControl(), host.modalTop()}) {
        EXPECT_EQ(reference, nullptr);
    }
    EXPECT_TRUE(this->journal.empty());
}

TYPED_TEST_P(ControlHostContract, DetachingTheRootLeavesNoReferenceIntoTheDeletedTree) {
    ControlHost& host = this->host();
    auto& h = this->harness;
    h.moveMouse(120, 120);
    h.pressLeft(120, 120);
    this->dialog->doModal();
    host.setFocus(this->ok, false, false);
    host.setCapture(this->button);
    // The application's final clean-up: the root is detached, then the whole tree deleted.
    // Its controls have no host by then and tell nobody.
    h.attachRoot(nullptr);
    this->journal.clear();
    this->root.reset();
    for (WFControl* reference : {host.hoverControl(), host.mouseTarget(), host.pressedControl(),
                                 host.captureControl(), host.focusControl(), host.modalTop()}) {
        EXPECT_EQ(reference, nullptr);
    }
    // Input read before the window went reaches nothing.
    h.moveMouse(520, 520);
    h.pressLeft(520, 520);
    h.releaseLeft(520, 520);
    h.wheel(120);
    h.key(112, false);
    h.key('a', true);
    EXPECT_TRUE(this->journal.empty());
}

TYPED_TEST_P(ControlHostContract, KeysClipboardAndBackBufferAreReported) {
    auto& h = this->harness;
    h.setKeys(true, false);
    EXPECT_TRUE(this->button->isShiftDown());
    EXPECT_FALSE(this->button->isControlDown());
    h.setKeys(false, true);
    EXPECT_FALSE(this->button->isShiftDown());
    EXPECT_TRUE(this->button->isControlDown());
    const std::u16string text = u"Zo\u00eb \u263a";
    this->button->copyToClipboard(text);
    std::u16string pasted;
    EXPECT_TRUE(this->other->pasteFromClipboard(pasted));
    EXPECT_EQ(pasted, text);
    EXPECT_GT(this->host().backBufferWidth(), 0u);
    EXPECT_GT(this->host().backBufferHeight(), 0u);
}

REGISTER_TYPED_TEST_SUITE_P(
    ControlHostContract, CaptureChangesHandsAndReleaseOnlyByTheHolder, FocusStaysInsideTheModalTop,
    TwoQuickPressesOnOneControlMakeOneDoubleClick, AQuickPressAwayFromTheFirstIsNoDoubleClick,
    APressOutsideTheModalDialogReachesOnlyTheDialog, TheCaptureHolderAloneSeesEnterAndLeave,
    AMoveAnsweredWithNothingClearsTheHoverSilently, RemovingReleasesTheCaptureForgettingDoesNot,
    DestroyingAControlDropsEveryReferenceIntoIt,
    DetachingTheRootLeavesNoReferenceIntoTheDeletedTree, KeysClipboardAndBackBufferAreReported);
