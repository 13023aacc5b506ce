/*
 * Implements the message box: a framed dialog with a title band, a question or exclamation icon or
 * none, a word-wrapped centred message, OK and Cancel at the bottom right, an optional link at the
 * bottom left, an optional spinner, and a title flash on clicks outside it while modal. messageBox
 * builds a throw-away box on a parent, runs its init steps, sizes it to the message and makes it
 * modal. A throw-away box closed by OK or hidden with its screen cannot delete itself inside its
 * own handlers, so it is parked in a static list that deleteClosedBoxes empties later.
 */
#include "screens/message_dlg.h"

#include <algorithm>
#include <vector>

#include "foundation/app_clock.h"
#include "platform/gfx/device.h"
#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "ui/colour_vertex.h"
#include "ui/control_builders.h"
#include "ui/menu_button.h"
#include "ui/picture.h"
#include "ui/text_box.h"

namespace {

constexpr int32_t kButtonHeight = 23;
constexpr int32_t kMinButtonWidth = 50;

// The throw-away boxes closed by OK and not yet deleted.
std::vector<MessageDlg*>& closedBoxes() {
    static std::vector<MessageDlg*> boxes;
    return boxes;
}

float now() {
    return static_cast<float>(gCurrentTime.load());
}

}  // namespace

// Button texts come from the language texts; the box is focusable so it can take focus, which
// onFocusGained hands on to a button.
MessageDlg::MessageDlg(const std::u16string& title, bool hasOk, bool hasCancel, int32_t kind,
                       bool hasLink)
    : kind(kind),
      title(title),
      okText(gResourceManager.getText(u"button.ok")),
      cancelText(gResourceManager.getText(u"button.cancel")),
      hasOk(hasOk),
      hasCancel(hasCancel),
      hasLink(hasLink) {
    focusable = true;
    focusReceiver = false;
}

MessageDlg::~MessageDlg() {
    // A box deleted by any route leaves no pointer behind in the closed list.
    auto& boxes = closedBoxes();
    boxes.erase(std::remove(boxes.begin(), boxes.end(), this), boxes.end());
}

void MessageDlg::oneTimeInit() {
    // Both icons are always made and setKind shows at most one; the buttons and the link exist
    // only for the flags given. The parent owns each child after addChild, while the raw pointers
    // are kept for later use.
    auto question = std::make_unique<WFPicture>(false);
    questionIcon = question.get();
    addChild(question.release());
    auto exclamation = std::make_unique<WFPicture>(false);
    exclamationIcon = exclamation.get();
    addChild(exclamation.release());

    auto label = std::make_unique<WFTextBox>();
    messageLabel = label.get();
    label->focusable = false;
    label->focusReceiver = false;
    label->caretMode = false;
    label->drawBackground = false;
    label->scrollArrows = false;
    label->wordWrap = true;
    label->centreLines = true;
    addChild(label.release());

    if (hasOk) {
        auto button = std::make_unique<WFMenuButton>(1);
        okButton = button.get();
        button->fontIndex = 1;
        button->text = okText;
        button->setCallback(memberCall(this, &MessageDlg::onOk));
        addChild(button.release());
    }
    if (hasCancel) {
        auto button = std::make_unique<WFMenuButton>(1);
        cancelButton = button.get();
        button->fontIndex = 1;
        button->text = cancelText;
        button->setCallback(memberCall(this, &MessageDlg::onCancel));
        addChild(button.release());
    }
    if (hasLink) {
        // Dialogs draw their links in the dark scheme, which reads on the light grey body.
        auto textLink = std::make_unique<WFTextLink>(false);
        link = textLink.get();
        // The link text is copied as it stands now, so it must be set before this runs, as
        // messageBox does.
        textLink->text = linkText;
        textLink->setCallback(memberCall(this, &MessageDlg::onLink));
        addChild(textLink.release());
    }
}

void MessageDlg::setKind(int32_t newKind) {
    kind = newKind;
    // Icons change only once both exist; an unknown kind leaves them as they were.
    if (questionIcon != nullptr && exclamationIcon != nullptr) {
        if (kind == kPlain) {
            questionIcon->hide();
            exclamationIcon->hide();
        } else if (kind == kQuestion) {
            questionIcon->show();
            exclamationIcon->hide();
        } else if (kind == kExclamation) {
            questionIcon->hide();
            exclamationIcon->show();
        }
    }
    if (messageLabel != nullptr) {
        // The message starts 80 pixels in beside an icon, 10 without. E.g. rect top 200, left 150,
        // bottom 300, right 700 with an exclamation: label top 235, left 230, bottom 244, right
        // 690.
        const int32_t left = rect.left + (kind == kQuestion || kind == kExclamation ? 80 : 10);
        messageLabel->setRect(rect.top + 35, left, rect.bottom - 56, rect.right - 10);
    }
}

void MessageDlg::setMessage(const std::u16string& text) {
    messageText = text;
    if (messageLabel == nullptr) {
        return;
    }
    messageLabel->setText(text, false);
    messageLabel->layoutLines();
    // The box takes the laid-out text's height plus kExtraHeight; before the label exists only the
    // text is kept.
    setHeight(messageLabel->textHeight + kExtraHeight);
}

void MessageDlg::setOkText(const std::u16string& text) {
    okText = text;
    // Only marks the layout; render or the next restore lays the buttons out again.
    layoutNeeded = true;
}

void MessageDlg::setCancelText(const std::u16string& text) {
    cancelText = text;
    layoutNeeded = true;
}

void MessageDlg::setLinkText(const std::u16string& text) {
    linkText = text;
    layoutNeeded = true;
}

void MessageDlg::focusOkButton() {
    if (app != nullptr && okButton != nullptr) {
        app->setFocus(okButton, false, false);
    }
}

void MessageDlg::focusCancelButton() {
    if (app != nullptr && cancelButton != nullptr) {
        app->setFocus(cancelButton, false, false);
    }
}

void MessageDlg::onFocusGained() {
    if (okButton != nullptr) {
        focusOkButton();
    } else if (cancelButton != nullptr) {
        focusCancelButton();
    }
}

void MessageDlg::onOk() {
    if (deleteWhenClosed && !closed) {
        // This runs inside the OK button's own handler, with the router and the tree walk
        // still holding the button: hide the box and drop every reference to it now, delete it
        // later. Closed before its callback runs, so that the focus the callback gives (the
        // login page's user name after an answer) is not kept inside a box that goes away.
        closed = true;
        hide();
        if (app != nullptr) {
            app->forgetControl(this);
        }
        closedBoxes().push_back(this);
    }
    // The callback runs whether or not the box was just closed.
    if (okCallback) {
        okCallback->invoke();
    }
}

void MessageDlg::deleteClosedBoxes() {
    // Each box leaves the list before it is deleted, so its destructor's erase finds nothing, and
    // its device objects are released before the control goes.
    auto& boxes = closedBoxes();
    while (!boxes.empty()) {
        MessageDlg* box = boxes.back();
        boxes.pop_back();
        box->deleteDeviceObjectsTree();
        if (box->parent != nullptr) {
            // removeChild hands the ownership back.
            std::unique_ptr<WFControl> owned(box->parent->removeChild(box));
        } else {
            delete box;
        }
    }
}

void MessageDlg::onCancel() {
    // Unlike OK, Cancel neither hides nor parks the box; that is left to the callback.
    if (cancelCallback) {
        cancelCallback->invoke();
    }
}

void MessageDlg::onLink() {
    if (linkCallback) {
        linkCallback->invoke();
    }
}

void MessageDlg::layoutButtons() {
    // Each width is the text width plus 20, at least 50 (so 50 with no font); with both buttons
    // they share the larger. E.g. right 700, bottom 300, widths 50 and 70: both become 70, Cancel
    // spans 626 to 696, OK 552 to 622, both from 273 to 296.
    CD3DFont* font = smallBoldFont;
    auto widthOf = [font](const std::u16string& text) {
        int32_t w = 0, h = 0;
        if (font != nullptr) {
            font->GetTextExtent(text, w, h);
        }
        return static_cast<float>(std::max(w + 20, kMinButtonWidth));
    };
    okWidth = widthOf(okText);
    cancelWidth = widthOf(cancelText);
    linkWidth = widthOf(linkText);
    if (okButton != nullptr && cancelButton != nullptr) {
        okWidth = cancelWidth = std::max(okWidth, cancelWidth);
    }
    const int32_t top = rect.bottom - 27;
    const int32_t bottom = rect.bottom - 4;
    int32_t okRight = rect.right - 4;
    if (cancelButton != nullptr) {
        cancelButton->text = cancelText;
        const int32_t width = static_cast<int32_t>(cancelWidth);
        cancelButton->setRect(top, rect.right - 4 - width, bottom, rect.right - 4);
        okRight = rect.right - 4 - width - 4;
    }
    if (okButton != nullptr) {
        okButton->text = okText;
        const int32_t width = static_cast<int32_t>(okWidth);
        okButton->setRect(top, okRight - width, bottom, okRight);
    }
    if (link != nullptr) {
        link->text = linkText;
        const int32_t width = static_cast<int32_t>(linkWidth);
        // The link starts 4 pixels in from the left edge, on the buttons' row.
        link->setRect(top, rect.left + 4, bottom, rect.left + 4 + width);
    }
    layoutNeeded = false;
}

void MessageDlg::advanceSpinner() {
    if (spinnerText == u"\\") {
        spinnerText = u"|";
    } else if (spinnerText == u"|") {
        spinnerText = u"/";
    } else if (spinnerText == u"/") {
        spinnerText = u"-";
    } else if (spinnerText == u"-") {
        spinnerText = u"\\";
    }
}

void MessageDlg::setFrameColour() {
    // Only the title bar is recoloured, with the flash colour taken from kTitleBlue.
    recolourDialogTitleBar(device, frameVertices, rect, flash.colour(kTitleBlue));
}

void MessageDlg::onShow() {
    flash.stop();
    if (app == nullptr) {
        return;
    }
    // Plain boxes play no sound.
    if (kind == kQuestion) {
        app->playSound(kQuestionSound);
    } else if (kind == kExclamation) {
        app->playSound(kExclamationSound);
    }
}

void MessageDlg::onHide() {
    flash.stop();
    if (deleteWhenClosed && !closed) {
        // Taken down with its screen (a switch hides the screen and every box open on it): a
        // throw-away box is never shown again, so it goes as if closed, without its callback.
        closed = true;
        if (app != nullptr) {
            app->forgetControl(this);
        }
        closedBoxes().push_back(this);
    }
}

void MessageDlg::onClickOutsideModal() {
    // Recoloured at once, not only at the next frame step.
    flash.start(app);
    setFrameColour();
}

void MessageDlg::onRectChanged() {
    // Rebuilding the device objects redraws the frame and re-places the icons, label and buttons
    // for the new rect.
    restoreDeviceObjectsTree();
}

void MessageDlg::frameMove(float /*seconds*/) {
    if (!visible) {
        return;
    }
    // Timed by the app clock rather than the frame's seconds; the spinner steps at most once a
    // frame, every kSpinnerStepSeconds.
    const float time = now();
    if (spinnerShown && time - spinnerStepTime >= kSpinnerStepSeconds) {
        advanceSpinner();
        spinnerStepTime = time;
    }
    if (flash.step()) {
        setFrameColour();
    }
}

void MessageDlg::initDeviceObjects() {
    frameVertices = createColourBuffer(device, kFrameVertexCount);
}

void MessageDlg::deleteDeviceObjects() {
    releaseColourBuffer(device, frameVertices);
}

void MessageDlg::restoreDeviceObjects() {
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    ColourVertex v[kFrameVertexCount];
    // The frame reaches the title-bar height above the rect, the body sits one pixel in, and the
    // shadows lie past the bottom and right edges.
    writeDialogStrip(v, l, t - kTitleBarHeight, r, b, kTitleBlue);
    writeDialogStrip(v + 4, l + 1, t + 1, r - 1, b - 1, kBodyGrey);
    writeDialogStrip(v + 8, l + 2, b, r + 1, b + 2, kShadowGrey);
    writeDialogStrip(v + 12, r, t + 2, r + 1, b, kShadowGrey);
    writeColourVertices(device, frameVertices, 0, v, kFrameVertexCount);

    const int32_t iconLeft = l + 20;
    // Centres the icon vertically in the height above the 27-pixel button band.
    const int32_t iconTop = t + (b - t - 27 - kIconSize) / 2;
    if (questionIcon != nullptr) {
        questionIcon->setImage(u"question.png");
        questionIcon->setRect(iconTop, iconLeft, iconTop + kIconSize - 1, iconLeft + kIconSize - 1);
    }
    if (exclamationIcon != nullptr) {
        exclamationIcon->setImage(u"exclamation.png");
        exclamationIcon->setRect(iconTop, iconLeft, iconTop + kIconSize - 1,
                                 iconLeft + kIconSize - 1);
    }
    // setKind re-places the label for the new rect, and the buttons are laid out now rather than
    // at the next render.
    setKind(kind);
    layoutNeeded = true;
    layoutButtons();
}

void MessageDlg::render() {
    if (layoutNeeded) {
        layoutButtons();
    }
    drawDialogFrame(device, frameVertices);
    drawDialogTitle(smallBoldFont, rect, title);
}

void MessageDlg::renderAfterChildren() {
    // The spinner is drawn right-aligned 20 pixels inside the right edge and 10 below the top.
    if (!spinnerShown || smallBoldFont == nullptr) {
        return;
    }
    int32_t w = 0, h = 0;
    smallBoldFont->GetTextExtent(spinnerText, w, h);
    smallBoldFont->DrawText(static_cast<float>(rect.right - w - 20),
                            static_cast<float>(rect.top + 10), spinnerColour, spinnerText, 0);
}

void messageBox(const std::u16string& title, const std::u16string& message, WFControl* parent,
                WFCallback* okCallback, int32_t kind, WFCallback* linkCallback,
                const std::u16string& linkText) {
    // Always OK only; a link exists just when a link callback is given. The parent owns the box
    // after addChild and must not be null.
    auto owned = std::make_unique<MessageDlg>(title, true, false, kind, linkCallback != nullptr);
    MessageDlg* box = owned.get();
    parent->addChild(owned.release());
    box->deleteWhenClosed = true;
    // Link text is set before oneTimeInitTree, which copies it into the link.
    if (linkCallback != nullptr) {
        box->setLinkCallback(linkCallback);
        box->setLinkText(linkText);
    }
    box->oneTimeInitTree();
    box->initDeviceObjectsTree();
    box->restoreDeviceObjectsTree();
    // A 550 by 100 starting rect; setMessage then sets the height from the text, and the box is
    // centred only once that height is known.
    box->setRect(200, 150, 300, 700);
    box->spinnerShown = false;
    box->setMessage(message);
    box->centerInRoot();
    if (okCallback != nullptr) {
        box->setOkCallback(okCallback);
    }
    box->doModal();
}
