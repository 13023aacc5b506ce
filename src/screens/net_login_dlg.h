// NetLoginDlg: the main menu's internet panel. Four pages (log-in, new account, password
// reminder, lobby choice) made by showing and hiding its own children, three policy documents,
// the input checks, and the box that explains a refused log-in. It never touches the network:
// every request goes to its owner, which calls it back with the results. The password lives
// only in the secret store (and the request handed on), never in the settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gfx_types.h"
#include "ui/control.h"

class CMNLobbyServer;
class TextInfoDlg;
class WFCheckBox;
class WFLabel;
class WFListBox;
class WFMenuButton;
class WFTextField;
class WFTextLink;

// What the dialog asks of its owner, the main menu.
class NetLoginRequests {
public:
    virtual ~NetLoginRequests() = default;
    virtual void login(const std::u16string& userName, const std::u16string& password) = 0;
    virtual void createAccount(const std::u16string& userName, const std::u16string& password,
                               const std::u16string& email) = 0;
    virtual void requestPasswordReminder(const std::u16string& email) = 0;
    // -1 when no lobby row is selected.
    virtual void enterLobby(int32_t lobbyId) = 0;
};

class NetLoginDlg : public WFControl {
public:
    static constexpr int32_t kUserNameLimit = 16;
    static constexpr int32_t kPasswordLimit = 10;
    static constexpr int32_t kEmailLimit = 100;
    static constexpr uint32_t kFrameVertexCount = 16;  // the first eight are drawn
    static constexpr uint32_t kBandColour = 0xFF004966u;
    static constexpr uint32_t kBodyColour = 0xFFC1C1C1u;
    static constexpr uint32_t kBlack = 0xFF000000u;
    static constexpr int32_t kBandHeight = 25;
    static constexpr int32_t kBoxWidth = 19;
    static constexpr int32_t kBoxHeight = 20;
    static constexpr int32_t kExclamation = 2;
    // The failure codes the error box explains by name.
    static constexpr int32_t kNoResponse = 1;
    static constexpr int32_t kTimedOut = 2;
    static constexpr int32_t kBadLogin = 4;
    static constexpr int32_t kOutOfDate = 10;
    static constexpr int32_t kRefused = 11;
    static constexpr int32_t kBanned = 15;
    // The secret store's name for the remembered password.
    static constexpr const char16_t* kPasswordSecret = u"netpassword";

    explicit NetLoginDlg(NetLoginRequests* menu);
    ~NetLoginDlg() override;

    // Pages.
    void showLoginPage();
    void showCreateAccountPage();
    void showPasswordReminderPage();
    void showLobbyList(const std::vector<std::unique_ptr<CMNLobbyServer>>& servers);
    void returnFromAccountCreation();
    void returnFromPasswordReminder();
    void hideDialog() { hide(); }

    // The three buttons of the log-in page while a request is on its way.
    void disableButtons();
    void enableButtons();
    void showConnectError(int32_t code);

    // Buttons, links and fields.
    void onLogin();
    void onCreateAccount();
    void onSendReminder();
    void onEnterLobby();
    void onRememberPasswordToggled();
    void showTermsOfService();
    void showPrivacyPolicy();
    void showGuidelines();

    void onKey(int32_t code, bool isChar) override { WFControl::onKey(code, isChar); }
    void onShow() override { showLoginPage(); }
    // Back from a refusal's box: the field to mend takes the focus.
    void onFocusGained() override;
    void onRectChanged() override { restoreDeviceObjectsTree(); }
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeInit() override;

    NetLoginRequests* menu;
    std::u16string titleText() const override { return title; }
    std::u16string title;
    qv::gfx::VertexBufferId frameVertices = 0;
    // Children, in the tree's (and so the Tab) order; the tree owns them.
    TextInfoDlg* termsDoc = nullptr;
    TextInfoDlg* privacyDoc = nullptr;
    TextInfoDlg* guidelinesDoc = nullptr;
    WFMenuButton* loginButton = nullptr;
    WFMenuButton* enterLobbyButton = nullptr;
    WFMenuButton* newAccountButton = nullptr;
    WFMenuButton* forgotPasswordButton = nullptr;
    WFMenuButton* lobbyCancelButton = nullptr;
    WFLabel* userNameLabel = nullptr;
    WFLabel* passwordLabel = nullptr;
    WFTextField* userNameField = nullptr;
    WFTextField* passwordField = nullptr;
    WFCheckBox* rememberBox = nullptr;
    WFLabel* rememberLabel = nullptr;
    WFLabel* chooseLobbyLabel = nullptr;
    WFListBox* lobbyList = nullptr;
    WFMenuButton* createButton = nullptr;
    WFMenuButton* accountCancelButton = nullptr;
    WFLabel* accountUserNameLabel = nullptr;
    WFLabel* accountPasswordLabel = nullptr;
    WFLabel* confirmPasswordLabel = nullptr;
    WFTextLink* guidelinesLink = nullptr;
    WFLabel* termsContractLabel = nullptr;
    WFLabel* emailLabel = nullptr;
    WFTextField* accountUserNameField = nullptr;
    WFTextField* accountPasswordField = nullptr;
    WFTextField* confirmPasswordField = nullptr;
    WFTextField* emailField = nullptr;
    WFLabel* reminderEmailLabel = nullptr;
    WFTextField* reminderEmailField = nullptr;
    WFMenuButton* reminderCancelButton = nullptr;
    WFMenuButton* reminderOkButton = nullptr;
    WFTextLink* termsLink = nullptr;
    WFTextLink* privacyLink = nullptr;

private:
    std::vector<WFControl*> loginPageControls() const;
    std::vector<WFControl*> accountPageControls() const;  // the ten, without the buttons
    std::vector<WFControl*> reminderPageControls() const;
    void showLoginControls();
    // The policy links 63 pixels above the bottom from L + 4 (log-in and account pages), or 27
    // above it from L + 8 (reminder and lobby pages).
    void placeLinksHigh();
    void placeLinksLow();
    void placeLinks(int32_t top, int32_t bottom, int32_t left, int32_t widthExtra);
    // A failed check: the box over the dialog and the focus on the field to mend.
    void refuse(const char16_t* titleKey, const char16_t* messageKey, WFControl* field);
    void showDocument(TextInfoDlg* document, const char16_t* key);
    void setPageTitle(const char16_t* key);
    void focus(WFControl* control);
    int32_t textWidth(const std::u16string& text) const;
    void writeFrame();

    WFControl* mendField_ = nullptr;
    bool linksLow_ = false;
};
