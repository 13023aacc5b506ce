/*
 * The network log-in dialog is one framed panel that switches between a log-in page, a new-account
 * page, a password-reminder page and a lobby-choice page by showing one set of child controls and
 * hiding the others. All the children, including three hidden document boxes, are built once in
 * oneTimeInit, and restoreDeviceObjects lays out every page from the dialog's rectangle. Actions
 * check their fields and then pass a request to the menu, or refuse with an exclamation box;
 * closing that box hands focus back through mendField_ and onFocusGained. The user name is kept in
 * the config, and the password only in the secret store while the remember box is ticked.
 */
#include "screens/net_login_dlg.h"

#include <algorithm>

#include "app/screen_host.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "net/lobby_game.h"
#include "platform/gfx/device.h"
#include "platform/secret_store.h"
#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "screens/dialog_frame.h"
#include "screens/message_dlg.h"
#include "screens/text_info_dlg.h"
#include "ui/check_box.h"
#include "ui/colour_vertex.h"
#include "ui/control_builders.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/menu_button.h"
#include "ui/text_field.h"

namespace {

constexpr const char16_t* kUncheckedImage = u"checkboxNotCheckedN.jpg";
constexpr const char16_t* kCheckedImage = u"checkboxCheckedN.jpg";
constexpr int32_t kLobbyRows = 8;
// Put between a connect error's own text and the general contact text.
constexpr const char16_t* kGap = u"  ";

// Every visible string is looked up by key through the resource manager.
std::u16string text(const char16_t* key) {
    return gResourceManager.getText(key);
}

// Releases the unique_ptr into the parent's child list and returns the raw pointer, which the
// dialog keeps in its fields.
template <typename T>
T* adopt(WFControl& parent, std::unique_ptr<T> child) {
    T* raw = child.get();
    parent.addChild(child.release());
    return raw;
}

// Pages are switched by passing these helpers the lists that loginPageControls and the other page
// lists return.
void showAll(const std::vector<WFControl*>& controls) {
    for (WFControl* control : controls) {
        control->show();
    }
}

void hideAll(const std::vector<WFControl*>& controls) {
    for (WFControl* control : controls) {
        control->hide();
    }
}

}  // namespace

// menu receives every request this dialog makes; the title starts as the log-in page's.
NetLoginDlg::NetLoginDlg(NetLoginRequests* menu)
    : menu(menu), title(text(u"netLoginDlg.internetLogin")) {}

NetLoginDlg::~NetLoginDlg() = default;

// Children, in the order of the tree.

void NetLoginDlg::oneTimeInit() {
    // Each document box starts hidden and is shown only through showDocument when its link is
    // clicked.
    const auto document = [this](const char16_t* titleKey) {
        TextInfoDlg* made = adopt(*this, std::make_unique<TextInfoDlg>(text(titleKey)));
        made->hide();
        return made;
    };
    termsDoc = document(u"netLoginDlg.termsOfService");
    privacyDoc = document(u"netLoginDlg.privacyPolicy");
    guidelinesDoc = document(u"netLoginDlg.guidelines");

    using Operation = void (NetLoginDlg::*)();
    // Each button uses font index 1 and calls the given member function on this dialog.
    const auto button = [this](const char16_t* key, Operation operation) {
        WFMenuButton* made = addMenuButton(*this, text(key), memberCall(this, operation));
        made->fontIndex = 1;
        return made;
    };
    const auto label = [this](const char16_t* key, uint32_t colour) {
        WFLabel* made = adopt(*this, std::make_unique<WFLabel>(0));
        made->textColour = colour;
        made->setText(text(key));
        return made;
    };
    // limit caps the text length; masked fields show '*' for each character.
    const auto field = [this](int32_t limit, bool masked) {
        WFTextField* made = adopt(*this, std::make_unique<WFTextField>());
        made->maxLength = limit;
        made->passwordMode = masked;
        made->maskChar = u'*';
        return made;
    };
    const auto link = [this](const char16_t* key, Operation operation) {
        WFTextLink* made = adopt(*this, std::make_unique<WFTextLink>(false));
        made->text = text(key);
        made->setCallback(memberCall(this, operation));
        return made;
    };
    // The account and reminder pages use white labels; the log-in and lobby pages use kBlack.
    constexpr uint32_t kWhite = 0xFFFFFFFFu;

    loginButton = button(u"netLoginDlg.login", &NetLoginDlg::onLogin);
    enterLobbyButton = button(u"netLoginDlg.enterLobby", &NetLoginDlg::onEnterLobby);
    newAccountButton = button(u"netLoginDlg.createNewAccount", &NetLoginDlg::showCreateAccountPage);
    forgotPasswordButton =
        button(u"netLoginDlg.forgotPassword", &NetLoginDlg::showPasswordReminderPage);
    lobbyCancelButton = button(u"button.cancel", &NetLoginDlg::hideDialog);
    userNameLabel = label(u"netLoginDlg.userName", kBlack);
    passwordLabel = label(u"netLoginDlg.password", kBlack);
    userNameField = field(kUserNameLimit, false);
    userNameField->setEnterCallback(memberCall(this, &NetLoginDlg::onLogin));
    passwordField = field(kPasswordLimit, true);
    passwordField->setEnterCallback(memberCall(this, &NetLoginDlg::onLogin));
    // With no stored setting, the box starts ticked.
    const bool remember = gConfig.getBool(u"rememberPassword", true);
    rememberBox = adopt(*this, std::make_unique<WFCheckBox>(remember));
    rememberBox->oneTimeInitTree();
    rememberBox->setImages(kUncheckedImage, u"", kCheckedImage, u"");
    rememberBox->setChecked(remember, true);
    rememberLabel = label(u"netLoginDlg.rememberPassword", kBlack);
    chooseLobbyLabel = label(u"netLoginDlg.pleaseChooseLobby", kBlack);
    // The lobby list is built with kLobbyRows passed to its constructor.
    lobbyList = adopt(*this, std::make_unique<WFListBox>(kLobbyRows));
    createButton = button(u"netLoginDlg.create", &NetLoginDlg::onCreateAccount);
    accountCancelButton = button(u"button.cancel", &NetLoginDlg::returnFromAccountCreation);
    accountUserNameLabel = label(u"netLoginDlg.userName", kWhite);
    accountPasswordLabel = label(u"netLoginDlg.password", kWhite);
    confirmPasswordLabel = label(u"netLoginDlg.confirmPassword", kWhite);
    guidelinesLink = link(u"netLoginDlg.guidelines", &NetLoginDlg::showGuidelines);
    termsContractLabel = label(u"netLoginDlg.termsOfServiceContract", kWhite);
    emailLabel = label(u"netLoginDlg.emailAddress", kWhite);
    accountUserNameField = field(kUserNameLimit, false);
    accountPasswordField = field(kPasswordLimit, true);
    confirmPasswordField = field(kPasswordLimit, true);
    emailField = field(kEmailLimit, false);
    reminderEmailLabel = label(u"netLoginDlg.emailAddress", kWhite);
    reminderEmailField = field(kEmailLimit, false);
    reminderCancelButton = button(u"button.cancel", &NetLoginDlg::returnFromPasswordReminder);
    reminderOkButton = button(u"button.ok", &NetLoginDlg::onSendReminder);
    termsLink = link(u"netLoginDlg.termsOfService", &NetLoginDlg::showTermsOfService);
    privacyLink = link(u"netLoginDlg.privacyPolicy", &NetLoginDlg::showPrivacyPolicy);

    // Scripts name the controls without text of their own by their labels.
    userNameField->labelKey = u"netLoginDlg.userName";
    passwordField->labelKey = u"netLoginDlg.password";
    rememberBox->labelKey = u"netLoginDlg.rememberPassword";
    lobbyList->labelKey = u"netLoginDlg.pleaseChooseLobby";
    accountUserNameField->labelKey = u"netLoginDlg.userName";
    accountPasswordField->labelKey = u"netLoginDlg.password";
    confirmPasswordField->labelKey = u"netLoginDlg.confirmPassword";
    emailField->labelKey = u"netLoginDlg.emailAddress";
    reminderEmailField->labelKey = u"netLoginDlg.emailAddress";

    // Showing the dialog sets up the log-in page but leaves the reminder page alone: every
    // other page starts hidden, or its controls would lie over the log-in page's.
    hideAll(reminderPageControls());
    hideAll(accountPageControls());
    // The create and cancel buttons of the account page and the whole lobby page are in no page
    // list, so they are hidden by name here and in each page switch.
    hideAll({createButton, accountCancelButton, chooseLobbyLabel, lobbyList, enterLobbyButton,
             lobbyCancelButton});

    // Only now, so that setting the first state above calls nothing back.
    rememberBox->setCallback(memberCall(this, &NetLoginDlg::onRememberPasswordToggled));
}

// The terms and privacy links are in no list, so they stay visible on every page and are only
// moved.
std::vector<WFControl*> NetLoginDlg::loginPageControls() const {
    return {rememberBox,   rememberLabel, userNameField,    userNameLabel,       passwordField,
            passwordLabel, loginButton,   newAccountButton, forgotPasswordButton};
}

// createButton and accountCancelButton are shown and hidden separately from these.
std::vector<WFControl*> NetLoginDlg::accountPageControls() const {
    return {accountUserNameLabel, accountPasswordLabel,
            confirmPasswordLabel, guidelinesLink,
            termsContractLabel,   emailLabel,
            accountUserNameField, accountPasswordField,
            confirmPasswordField, emailField};
}

std::vector<WFControl*> NetLoginDlg::reminderPageControls() const {
    return {reminderEmailLabel, reminderEmailField, reminderCancelButton, reminderOkButton};
}

// Pages.

void NetLoginDlg::showLoginControls() {
    // The reminder page is not touched here, as the comment in oneTimeInit relies on.
    showAll(loginPageControls());
    hideAll({chooseLobbyLabel, lobbyList, enterLobbyButton, lobbyCancelButton});
    hideAll(accountPageControls());
    hideAll({createButton, accountCancelButton});
}

// Does nothing until oneTimeInit has made the children.
void NetLoginDlg::showLoginPage() {
    if (userNameField == nullptr) {
        return;
    }
    focus(userNameField);
    showLoginControls();
    setPageTitle(u"netLoginDlg.internetLogin");
    userNameField->setText(gConfig.getString(u"netusername", u""), true);
    // Only the secret store holds a remembered password.
    std::u16string password;
    if (rememberBox->checked) {
        // A missing secret leaves the password field empty.
        password = qv::secretStore().load(kPasswordSecret).value_or(u"");
    }
    passwordField->setText(password, true);
    placeLinksHigh();
}

// The log-in fields keep whatever they held before the account page opened.
void NetLoginDlg::returnFromAccountCreation() {
    hideAll(accountPageControls());
    hideAll({createButton, accountCancelButton});
    showAll(loginPageControls());
    focus(userNameField);
    setPageTitle(u"netLoginDlg.internetLogin");
    placeLinksHigh();
}

void NetLoginDlg::returnFromPasswordReminder() {
    hideAll(reminderPageControls());
    showAll(loginPageControls());
    focus(userNameField);
    setPageTitle(u"netLoginDlg.internetLogin");
    placeLinksHigh();
}

// Reached from the log-in page; the links are not moved, so they keep the high place that page
// gave them, above which termsContractLabel is laid out.
void NetLoginDlg::showCreateAccountPage() {
    hideAll(loginPageControls());
    showAll(accountPageControls());
    for (WFTextField* field :
         {accountUserNameField, accountPasswordField, confirmPasswordField, emailField}) {
        // Each visit starts with empty fields, so entries from an earlier attempt are dropped.
        field->setText(u"", true);
    }
    focus(accountUserNameField);
    showAll({createButton, accountCancelButton});
    setPageTitle(u"netLoginDlg.createNewAccount");
}

void NetLoginDlg::showPasswordReminderPage() {
    hideAll(loginPageControls());
    reminderEmailLabel->show();
    // The field is cleared before it is shown, so no earlier address appears even briefly.
    reminderEmailField->setText(u"", true);
    reminderEmailField->show();
    showAll({reminderOkButton, reminderCancelButton});
    focus(reminderEmailField);
    setPageTitle(u"netLoginDlg.passwordReminder");
    placeLinksLow();
}

// Rows read "name (furtherValue)", keyed by serverId; for example a server named "Europe" with
// furtherValue 12 gives "Europe (12)".
void NetLoginDlg::showLobbyList(const std::vector<std::unique_ptr<CMNLobbyServer>>& servers) {
    hideAll(loginPageControls());
    chooseLobbyLabel->show();
    lobbyList->clear();
    for (const auto& server : servers) {
        // Null entries are skipped, so count() can be smaller than servers.size().
        if (server == nullptr) {
            continue;
        }
        lobbyList->addItem(server->name + u" (" + intToWString(server->furtherValue) + u")",
                           server->serverId);
    }
    lobbyList->show();
    // The first row is selected so Enter works at once; with no rows Enter is shown but disabled
    // and only Cancel leads anywhere.
    if (lobbyList->count() > 0) {
        lobbyList->select(lobbyList->items.front().key);
        enterLobbyButton->enable();
    } else {
        enterLobbyButton->disable();
    }
    showAll({enterLobbyButton, lobbyCancelButton});
    setPageTitle(u"netLoginDlg.chooseLobby");
    gLog.log(1, u"NetLoginDlg::showLobbyList--> %d lobbies", lobbyList->count());
    placeLinksLow();
}

// The null checks let this run before oneTimeInit has made the buttons.
void NetLoginDlg::disableButtons() {
    for (WFControl* control : {loginButton, forgotPasswordButton, newAccountButton}) {
        if (control != nullptr) {
            control->disable();
        }
    }
}

void NetLoginDlg::enableButtons() {
    for (WFControl* control : {loginButton, forgotPasswordButton, newAccountButton}) {
        if (control != nullptr) {
            control->enable();
        }
    }
}

// Requests and their checks.

void NetLoginDlg::refuse(const char16_t* titleKey, const char16_t* messageKey, WFControl* field) {
    // Logs the message key, not the translated text.
    gLog.log(1, u"NetLoginDlg--> refused: %s", std::u16string(messageKey));
    focus(field);
    messageBox(text(titleKey), text(messageKey), this, nullptr, kExclamation, nullptr, u"");
    // The box holds the focus while it is open; closing it hands the focus back to the dialog,
    // which passes it on to the field.
    mendField_ = field;
}

// mendField_ is taken and cleared, so it is used once; a field hidden by a page switch while the
// box was open is not focused.
void NetLoginDlg::onFocusGained() {
    WFControl* field = mendField_;
    mendField_ = nullptr;
    if (field != nullptr && field->visible) {
        focus(field);
    }
}

// The name is checked before the password, so with both empty only the name is refused.
void NetLoginDlg::onLogin() {
    const std::u16string& userName = userNameField->text;
    const std::u16string& password = passwordField->text;
    if (userName.empty()) {
        refuse(u"netLoginDlg.loginError", u"netLoginDlg.enterUsername", userNameField);
        return;
    }
    if (password.empty()) {
        refuse(u"netLoginDlg.loginError", u"netLoginDlg.enterPassword", passwordField);
        return;
    }
    gConfig.setValue(u"netusername", userName);
    gConfig.saveValue(u"netusername");
    // A failed store is only logged; the log-in still goes ahead.
    if (rememberBox->checked) {
        if (!qv::secretStore().store(kPasswordSecret, password)) {
            gLog.log(1, u"NetLoginDlg::onLogin--> the password could not be remembered");
        }
    } else {
        qv::secretStore().erase(kPasswordSecret);
    }
    // Passes copies, not references into the fields.
    menu->login(std::u16string(userName), std::u16string(password));
}

// The checks run in order and the first failure wins; for example name "a", password "x", confirm
// "y", email "b@c" is refused as passwordsDontMatch, with focus on the password field.
void NetLoginDlg::onCreateAccount() {
    constexpr const char16_t* kTitle = u"netLoginDlg.createAccountError";
    const std::u16string& email = emailField->text;
    if (accountUserNameField->text.empty()) {
        refuse(kTitle, u"netLoginDlg.enterUsername", accountUserNameField);
    } else if (accountPasswordField->text.empty()) {
        refuse(kTitle, u"netLoginDlg.enterPassword", accountPasswordField);
    } else if (email.empty()) {
        refuse(kTitle, u"netLoginDlg.enterEmail", emailField);
    } else if (email.find(u'@') == std::u16string::npos) {
        refuse(kTitle, u"netLoginDlg.enterValidEmail", emailField);
    } else if (accountPasswordField->text != confirmPasswordField->text) {
        refuse(kTitle, u"netLoginDlg.passwordsDontMatch", accountPasswordField);
    } else {
        menu->createAccount(std::u16string(accountUserNameField->text),
                            std::u16string(accountPasswordField->text), std::u16string(email));
    }
}

void NetLoginDlg::onSendReminder() {
    constexpr const char16_t* kTitle = u"netLoginDlg.passwordReminderError";
    const std::u16string& email = reminderEmailField->text;
    if (email.empty()) {
        refuse(kTitle, u"netLoginDlg.enterEmail", reminderEmailField);
    } else if (email.find(u'@') == std::u16string::npos) {
        refuse(kTitle, u"netLoginDlg.enterValidEmail", reminderEmailField);
    } else {
        menu->requestPasswordReminder(std::u16string(email));
    }
}

void NetLoginDlg::onEnterLobby() {
    // The Enter button is disabled whenever the list is empty, so this normally runs with a row
    // chosen.
    menu->enterLobby(lobbyList->currentChoice());
}

void NetLoginDlg::onRememberPasswordToggled() {
    const bool remember = rememberBox->checked;
    // Stored as "1" or "0", read back by oneTimeInit through getBool.
    gConfig.setValue(u"rememberPassword", remember ? u"1" : u"0");
    gConfig.saveValue(u"rememberPassword");
    // Forgetting takes effect at once, not at the next log-in.
    if (!remember) {
        qv::secretStore().erase(kPasswordSecret);
    }
}

void NetLoginDlg::showConnectError(int32_t code) {
    gLog.log(1, u"NetLoginDlg::showConnectError--> %d", code);
    // For example code 7 gives the errorNum text followed by "7".
    const std::u16string boxTitle = text(u"netLoginDlg.errorNum") + intToWString(code);
    const std::u16string contact = kGap + text(u"netLoginDlg.generalFailureContact");
    std::u16string message;
    WFCallback* linkCallback = nullptr;
    std::u16string linkText;
    switch (code) {
        case kNoResponse:
            message = text(u"netLoginDlg.serversNotAvailable") + contact;
            break;
        case kTimedOut:
            message = text(u"netLoginDlg.serversTimedOut") + contact;
            break;
        // The box has no focus of its own to return, so mendField_ sends focus back to the name
        // field when it closes.
        case kBadLogin:
            message = text(u"netLoginDlg.errorInvalidUNorPW");
            focus(userNameField);
            mendField_ = userNameField;
            break;
        case kOutOfDate:
            message = text(u"netLoginDlg.versionOutOfDate");
            // Without a screen host the box shows no update link.
            if (ScreenHost* host = screenHostOf(app)) {
                // messageBox passes the callback on to the box, which owns it from then on.
                linkCallback = new WFMemberCallback<ScreenHost>(host, &ScreenHost::openUpdatePage);
                linkText = text(u"netLoginDlg.clickHereForUpdate");
            }
            break;
        case kRefused:
            message = text(u"netLoginDlg.sorryInvalidUNorPW");
            break;
        case kBanned:
            message = text(u"netLoginDlg.sorryClientBanned");
            break;
        // Codes not listed here get the general failure text plus the contact text.
        default:
            message = text(u"netLoginDlg.couldNotConnect") + contact;
            break;
    }
    messageBox(boxTitle, message, this, nullptr, kExclamation, linkCallback, linkText);
}

// Documents.

void NetLoginDlg::showDocument(TextInfoDlg* document, const char16_t* key) {
    document->setText(text(key));
    document->show();
    document->doModal();
}

void NetLoginDlg::showTermsOfService() {
    showDocument(termsDoc, u"netLoginDlg.termsOfServiceDoc");
}

void NetLoginDlg::showPrivacyPolicy() {
    showDocument(privacyDoc, u"netLoginDlg.privacyPolicyDoc");
}

void NetLoginDlg::showGuidelines() {
    showDocument(guidelinesDoc, u"netLoginDlg.guidelinesDoc");
}

// Frame and layout.

void NetLoginDlg::setPageTitle(const char16_t* key) {
    title = text(key);
}

// Does nothing while the app or the control is null.
void NetLoginDlg::focus(WFControl* control) {
    if (app != nullptr && control != nullptr) {
        app->setFocus(control, false, false);
    }
}

// Returns 0 while there is no font, so links placed then get only their fixed padding.
int32_t NetLoginDlg::textWidth(const std::u16string& line) const {
    int32_t w = 0, h = 0;
    if (smallBoldFont != nullptr) {
        smallBoldFont->GetTextExtent(line, w, h);
    }
    return w;
}

void NetLoginDlg::initDeviceObjects() {
    frameVertices = createColourBuffer(device, kFrameVertexCount);
}

void NetLoginDlg::deleteDeviceObjects() {
    releaseColourBuffer(device, frameVertices);
}

// The band strip runs from kBandHeight above the top down to the bottom, and the body strip, drawn
// after it, covers everything from the top, so the band shows only above rect.top.
void NetLoginDlg::writeFrame() {
    ColourVertex v[kFrameVertexCount] = {};
    writeDialogStrip(v, rect.left, rect.top - kBandHeight, rect.right, rect.bottom, kBandColour);
    writeDialogStrip(v + 4, rect.left, rect.top, rect.right, rect.bottom, kBodyColour);
    writeColourVertices(device, frameVertices, 0, v, kFrameVertexCount);
}

// Each strip is 4 vertices drawn as 2 triangles, at offsets 0 and 4 of the buffer.
void NetLoginDlg::render() {
    if (device != nullptr && frameVertices != 0) {
        beginColourDrawing(*device, frameVertices);
        device->drawPrimitive(qv::gfx::PrimitiveType::TriangleStrip, 0, 2);
        device->drawPrimitive(qv::gfx::PrimitiveType::TriangleStrip, 4, 2);
        endColourDrawing(*device);
    }
    drawDialogTitle(smallBoldFont, rect, title);
}

// For example left 104, a terms text 80 wide and widthExtra 7 give termsRight 191; a privacy text
// 60 wide then runs from 201 to 268, so both links get 7 of padding.
void NetLoginDlg::placeLinks(int32_t top, int32_t bottom, int32_t left, int32_t widthExtra) {
    const int32_t termsRight = left + textWidth(termsLink->text) + widthExtra;
    termsLink->setBounds(WFRect{left, top, termsRight, bottom});
    privacyLink->setBounds(
        WFRect{termsRight + 10, top, termsRight + textWidth(privacyLink->text) + 17, bottom});
}

// 40 to 63 above the bottom, clear of the bottom button row, used on pages with buttons at the
// bottom left.
void NetLoginDlg::placeLinksHigh() {
    placeLinks(rect.bottom - 63, rect.bottom - 40, rect.left + 4, 7);
    linksLow_ = false;
}

// In the bottom button row itself, used on pages whose buttons sit only at the right.
void NetLoginDlg::placeLinksLow() {
    placeLinks(rect.bottom - 27, rect.bottom - 4, rect.left + 8, 7);
    linksLow_ = true;
}

// The frame is rewritten first; the layout below is skipped until oneTimeInit has made the
// children.
void NetLoginDlg::restoreDeviceObjects() {
    writeFrame();
    if (termsLink == nullptr) {
        return;
    }
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    for (TextInfoDlg* document : {termsDoc, privacyDoc, guidelinesDoc}) {
        // The document boxes are 50 wider than the dialog on each side and 90 taller at top and
        // bottom.
        document->setBounds(WFRect{l - 50, t - 90, r + 50, b + 90});
    }
    // The high link place is always computed because termsContractLabel is laid out from it; the
    // page's own place is saved here and restored at the end.
    const bool low = linksLow_;
    placeLinksHigh();
    const WFRect highTerms = termsLink->rect;

    const auto bottomButton = [b](WFControl* control, int32_t left, int32_t right) {
        control->setBounds(WFRect{left, b - 28, right, b - 5});
    };
    // Every bottom button spans 28 to 5 above the bottom; the rightmost button of each page is 58
    // wide and 4 in from the right edge.
    bottomButton(loginButton, r - 62, r - 4);
    bottomButton(newAccountButton, l + 4, l + 134);
    const int32_t newRight = newAccountButton->rect.right;
    bottomButton(forgotPasswordButton, newRight + 10, newRight + 130);
    bottomButton(lobbyCancelButton, r - 62, r - 4);
    const int32_t cancelLeft = lobbyCancelButton->rect.left;
    // Each button placed left of another reads that one's rect, so these calls must stay in this
    // order.
    bottomButton(enterLobbyButton, cancelLeft - 92, cancelLeft - 10);
    bottomButton(accountCancelButton, r - 62, r - 4);
    bottomButton(createButton, accountCancelButton->rect.left - 72,
                 accountCancelButton->rect.left - 10);
    bottomButton(reminderCancelButton, r - 62, r - 4);
    bottomButton(reminderOkButton, reminderCancelButton->rect.left - 72,
                 reminderCancelButton->rect.left - 10);

    for (WFLabel* label : {userNameLabel, passwordLabel, rememberLabel, chooseLobbyLabel,
                           accountUserNameLabel, accountPasswordLabel, confirmPasswordLabel,
                           termsContractLabel, emailLabel, reminderEmailLabel}) {
        label->autoSize();  // labels made before the device have no size yet
    }
    const auto fieldBeside = [](WFTextField* field, const WFLabel* label, int32_t x) {
        field->setBounds(WFRect{x + 10, label->rect.top, x + 210, label->rect.top + 23});
    };

    userNameLabel->moveTo(l + 10, t + 15);
    passwordLabel->moveTo(l + 10, userNameLabel->rect.bottom + 15);
    // Both fields start 10 right of the wider label, so they line up; each is 200 wide, 23 high
    // and level with its label's top.
    const int32_t loginX = std::max(userNameLabel->rect.right, passwordLabel->rect.right);
    fieldBeside(userNameField, userNameLabel, loginX);
    fieldBeside(passwordField, passwordLabel, loginX);
    const int32_t boxLeft = passwordLabel->rect.left, boxTop = passwordLabel->rect.bottom + 20;
    rememberBox->setBounds(WFRect{boxLeft, boxTop, boxLeft + kBoxWidth, boxTop + kBoxHeight});
    rememberLabel->moveTo(rememberBox->rect.right + 10, rememberBox->rect.top);

    chooseLobbyLabel->moveTo(l + 10, t + 10);
    // Fills from below its label to 10 above the button row, which is why loginButton is placed
    // first.
    lobbyList->setBounds(
        WFRect{l + 10, chooseLobbyLabel->rect.bottom + 10, r - 10, loginButton->rect.top - 10});

    const int32_t contractHeight = termsContractLabel->rect.bottom - termsContractLabel->rect.top;
    // Sits 15 above where the high terms link lies.
    termsContractLabel->moveTo(l + 10, highTerms.top - contractHeight - 15);
    accountUserNameLabel->moveTo(l + 10, t + 15);
    accountPasswordLabel->moveTo(l + 10, accountUserNameLabel->rect.bottom + 15);
    confirmPasswordLabel->moveTo(l + 10, accountPasswordLabel->rect.bottom + 15);
    emailLabel->moveTo(l + 10, confirmPasswordLabel->rect.bottom + 15);
    // The account fields line up 10 right of the widest of the four labels.
    int32_t accountX = 0;
    for (const WFLabel* label :
         {accountUserNameLabel, accountPasswordLabel, confirmPasswordLabel, emailLabel}) {
        accountX = std::max(accountX, label->rect.right);
    }
    fieldBeside(accountUserNameField, accountUserNameLabel, accountX);
    fieldBeside(accountPasswordField, accountPasswordLabel, accountX);
    fieldBeside(confirmPasswordField, confirmPasswordLabel, accountX);
    fieldBeside(emailField, emailLabel, accountX);
    const WFRect confirm = confirmPasswordField->rect;
    // The guidelines link sits right of the confirm field, padded by 7 beyond its text width.
    guidelinesLink->setBounds(WFRect{confirm.right + 10, confirm.top,
                                     confirm.right + textWidth(guidelinesLink->text) + 17,
                                     confirm.top + 23});

    reminderEmailLabel->moveTo(l + 10, t + 15);
    const WFRect reminderLabel = reminderEmailLabel->rect;
    reminderEmailField->setBounds(WFRect{reminderLabel.right + 10, reminderLabel.top,
                                         reminderLabel.right + 210, reminderLabel.top + 23});
    // A new rectangle keeps the page's own place for the links.
    if (low) {
        placeLinksLow();
    }
}
