/*
 * Runs the single-player start panel. oneTimeInit adds a description box, a Play button and a
 * picture as children of the control tree. setMode switches the title, the description text and
 * the picture between the two looks, then places the picture against the current rectangle.
 * restoreDeviceObjects sizes the panel to the back buffer and reapplies the mode so the children
 * follow. startOpening starts a sweep and deactivates the children; frameMove steps the sweep
 * until it ends, then reactivates them and focuses Play, which hides the panel and calls the
 * mode's callback.
 */
#include "screens/play_now_dlg.h"

#include "foundation/log.h"
#include "resources/resource_manager.h"
#include "ui/control_builders.h"
#include "ui/menu_button.h"
#include "ui/picture.h"
#include "ui/text_box.h"

namespace {

// One mode's look: resource keys for its title and description text, and the picture's file name.
struct ModeLook {
    const char16_t* title;
    const char16_t* description;
    const char16_t* picture;
};
// Chosen only when mode equals kWithOpponents; every other mode value gets kSolitaireLook.
constexpr ModeLook kOpponentsLook{u"playNowDlg.playQuilvarine", u"playNowDlg.quilvarineDesc",
                                  u"quili_char_lf_menu.png"};
constexpr ModeLook kSolitaireLook{u"playNowDlg.playSolitaire", u"playNowDlg.solitaireDesc",
                                  u"lizard_solo2.png"};

}  // namespace

// The label is fetched once here. The title starts as the argument and is replaced by the mode's
// text on the first setMode.
PlayNowDlg::PlayNowDlg(const std::u16string& title)
    : title(title), buttonLabel(gResourceManager.getText(u"playNowDlg.playNow")) {}

PlayNowDlg::~PlayNowDlg() = default;

void PlayNowDlg::oneTimeInit() {
    // These raw pointers name children owned by the tree. setMode and restoreDeviceObjects check
    // them for null because they can run before this set-up.
    description = addPanelDescription(*this, kDescriptionColour);

    playButton = addPanelPlayButton(*this, buttonLabel, memberCall(this, &PlayNowDlg::onPlay));

    // The picture starts with the opponents image to match the default mode. Its bounds stay unset
    // until placePicture runs. The raw pointer is taken before release hands ownership to the
    // tree.
    auto image = std::make_unique<WFPicture>(false);
    picture = image.get();
    image->setImage(kOpponentsLook.picture);
    addChild(image.release());
}

void PlayNowDlg::setMode(int32_t newMode) {
    mode = newMode;
    const ModeLook& look = mode == kWithOpponents ? kOpponentsLook : kSolitaireLook;
    title = gResourceManager.getText(look.title);
    if (description != nullptr) {
        description->setText(gResourceManager.getText(look.description), false);
    }
    if (picture != nullptr) {
        picture->setImage(look.picture);
    }
    // placePicture reads rect, so the dialog's rectangle must already be current when the mode
    // changes.
    placePicture();
}

void PlayNowDlg::placePicture() {
    if (picture == nullptr) {
        return;
    }
    // The pictures lean out of the panel; their edges are cut to whole pixels towards zero.
    const double l = rect.left, r = rect.right, b = rect.bottom;
    // The opponents picture is anchored to the left and bottom edges. With left 324 and bottom 500
    // it gets left 511, top 143 (from 143.5), right 1005 (from 1005.25) and bottom 490.
    if (mode == kWithOpponents) {
        picture->setBounds(
            WFRect{static_cast<int32_t>(l + 187), static_cast<int32_t>(b - 10 - 346.5),
                   static_cast<int32_t>(l + 187 + 494.25), static_cast<int32_t>(b - 10)});
    } else {
        // The solitaire picture is anchored to the right and bottom edges. With right 1004 and
        // bottom 500 it gets left 548 (from 548.8), top 147 (from 147.2), right 964 and bottom
        // 470.
        picture->setBounds(WFRect{static_cast<int32_t>(r - 40 - 415.2),
                                  static_cast<int32_t>(b - 30 - 322.8),
                                  static_cast<int32_t>(r - 40), static_cast<int32_t>(b - 30)});
    }
}

void PlayNowDlg::startOpening() {
    // The sweep starts from a one-pixel-wide strip at kLeft and is widened toward rect.right by
    // frameMove. The children stay inactive until it finishes.
    panel.startSweep(WFRect{kLeft, kTop, kLeft + 1, kBottom});
    childrenActive = false;
}

void PlayNowDlg::setQuilvarineCallback(WFCallback* callback) {
    setHeldCallback(quilvarineCallback, callback);
}

void PlayNowDlg::setSolitaireCallback(WFCallback* callback) {
    setHeldCallback(solitaireCallback, callback);
}

// The dialog hides before the callback runs. With no callback set for the mode, Play only hides
// it.
void PlayNowDlg::onPlay() {
    hide();
    WFCallback* callback =
        mode == kWithOpponents ? quilvarineCallback.get() : solitaireCallback.get();
    if (callback != nullptr) {
        callback->invoke();
    }
}

void PlayNowDlg::onRectChanged() {
    restoreDeviceObjectsTree();
}

void PlayNowDlg::frameMove(float /*seconds*/) {
    if (!panel.sweeping) {
        return;
    }
    // When stepSweep returns true, the children are reactivated and Play takes focus; the sweeping
    // flag then stops further steps.
    if (panel.stepSweep(rect.right)) {
        childrenActive = true;
        if (app != nullptr && playButton != nullptr) {
            app->setFocus(playButton, false, false);
        }
    }
}

void PlayNowDlg::render() {
    panel.render();
    if (!panel.sweeping) {
        // The title is drawn only once the panel has finished sweeping.
        SweptPanel::drawTitle(smallBoldFont, rect, title);
    }
}

void PlayNowDlg::initDeviceObjects() {
    panel.create(device);
}

void PlayNowDlg::restoreDeviceObjects() {
    // The rectangle is set without onRectChanged, which would lay the dialog out again.
    const int32_t width = app != nullptr ? static_cast<int32_t>(app->backBufferWidth()) : 1024;
    rect = WFRect{kLeft, kTop, width - kRightMargin, kBottom};
    // While the panel has no vertices, only the rectangle is kept and nothing is laid out.
    if (panel.vertices == 0) {
        return;
    }
    panel.write(rect.left, rect.top, rect.right, rect.bottom);
    if (playButton != nullptr) {
        playButton->setBounds(
            WFRect{rect.left + 21, rect.bottom - 43, rect.left + 161, rect.bottom - 20});
    }
    // Reapplying the current mode refreshes the texts and places the picture against the new
    // rectangle.
    setMode(mode);
    if (description != nullptr) {
        description->setBounds(
            WFRect{rect.left + 4, rect.top + 15, rect.left + 344, rect.bottom - 15});
    }
}

void PlayNowDlg::deleteDeviceObjects() {
    panel.release();
}
