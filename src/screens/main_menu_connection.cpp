// The main menu's internet connection control: the login dialog's requests go to the
// application, the session's events come back through the screen manager, a progress box with
// Cancel follows each step, and every result, failure and loss of connection becomes the login
// dialog's next page or a message box.
#include <cassert>

#include "app/screen_host.h"
#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "net/lobby_messages.h"
#include "net/session/net_session.h"
#include "resources/resource_manager.h"
#include "screens/message_dlg.h"
#include "screens/net_login_dlg.h"
#include "screens/screen_main_menu_impl.h"
#include "screens/screen_manager_impl.h"
#include "ui/control_builders.h"

namespace {

// Stage of the current network request, held in pendingRequest: each start method sets its stage,
// onConnected moves kLoggingIn to kAtMasterServer and kEnteringLobby to kInLobby, and the failure,
// disconnect and cancel handlers drop it back to kNoRequest or kAtMasterServer.
enum Request : int32_t {
    kNoRequest = 0,
    kLoggingIn = 1,
    kAtMasterServer = 2,
    kEnteringLobby = 3,
    kInLobby = 4,
    kCreatingAccount = 5,
    kRequestingReminder = 6,
};

// Disconnect codes that need no message: the player's own Cancel, and leaving the lobby.
constexpr int32_t kCancelled = 1;
constexpr int32_t kLeftLobby = 3;
// Compared with the reason stored on the screen manager, not with a disconnect code; each request
// start resets that reason to 0.
constexpr int32_t kReasonTimedOut = 1;
constexpr int32_t kPlain = MessageDlg::kPlain;
constexpr int32_t kExclamation = MessageDlg::kExclamation;

std::u16string text(const char16_t* key) {
    return gResourceManager.getText(key);
}

// Two texts joined by two blanks.
std::u16string joined(const char16_t* first, const char16_t* second) {
    return text(first) + u"  " + text(second);
}

// Looks the key up and puts the value in place of the token through replaceAll, e.g. the host name
// into the resolving text.
std::u16string filled(const char16_t* key, std::u16string_view token, const std::u16string& value) {
    std::u16string result = text(key);
    replaceAll(result, token, value);
    return result;
}

}  // namespace

std::u16string WFScreenMainMenuImpl::getResolvingText(const std::u16string& hostName) {
    return filled(u"mainMenu.resolvingHostName", u"%*%hostAlias%*%", hostName);
}

std::u16string WFScreenMainMenuImpl::getConnectingText(const std::u16string& address) {
    return filled(u"mainMenu.connectingTo", u"%*%ipaddress%*%", address);
}

std::u16string WFScreenMainMenuImpl::getReminderSendingText(const std::u16string& address) {
    return filled(u"mainMenu.sendingReminderRequest", u"%*%ipaddress%*%", address);
}

// The progress box and the message boxes.

void WFScreenMainMenuImpl::showProgressBox() {
    // The message is emptied so that no text from an earlier request shows before the first
    // progress notice sets one.
    gLog.log(1, u"WFScreenMainMenu--> progress shown");
    progressBox->title = text(u"mainMenu.net");
    progressBox->setMessage(u"");
    progressBox->doModal();
}

void WFScreenMainMenuImpl::setProgressText(const std::u16string& message) {
    progressBox->title = text(u"mainMenu.net");
    progressBox->setMessage(message);
}

void WFScreenMainMenuImpl::hideProgressBox() {
    progressBox->hide();
}

void WFScreenMainMenuImpl::showBox(WFControl* parent, const std::u16string& title,
                                   const std::u16string& message, int32_t kind,
                                   WFCallback* okCallback) {
    gLog.log(1, u"WFScreenMainMenu--> box [%s]", title);
    // Always a throw-away box with OK only and no link; okCallback, when given, runs on OK.
    messageBox(title, message, parent, okCallback, kind, nullptr, u"");
}

void WFScreenMainMenuImpl::showBoxOverLogin(const std::u16string& title,
                                            const std::u16string& message) {
    // A box inside a hidden dialog would hold the input without being seen.
    if (!loginDlg->visible) {
        onInternetGame();
    }
    // The box is a child of the login dialog, so it stacks over that dialog rather than over the
    // menu.
    showBox(loginDlg, title, message, kExclamation);
}

void WFScreenMainMenuImpl::showConnectionFailedBox() {
    // The account server's box has keys of its own spelling.
    if (pendingRequest == kCreatingAccount) {
        showBox(this, text(u"mainmenu.couldNotConnect"),
                joined(u"mainmenu.couldNotConnectToServer", u"netLoginDlg.generalFailureContact"),
                kExclamation);
    } else {
        showBox(this, text(u"mainMenu.couldNotConnect"),
                joined(u"mainMenu.couldNotConnectToServer", u"netLoginDlg.generalFailureContact"),
                kExclamation);
    }
}

// Starting a request.

// A reason the server gave for closing an earlier connection must not explain this one.
void WFScreenMainMenuImpl::forgetDisconnectReason() {
    if (manager != nullptr) {
        manager->setDisconnectReason(0);
    }
}

void WFScreenMainMenuImpl::login(const std::u16string& userName, const std::u16string& password) {
    // Every request start keeps this order: clear the stored reason, centre and show the progress
    // box, reset serverAnswered and requestCancelled, record the stage, and only then ask the
    // host, so the stage is in place for whichever notice comes first.
    forgetDisconnectReason();
    progressBox->centerInParent();
    serverAnswered = false;
    showProgressBox();
    pendingRequest = kLoggingIn;
    requestCancelled = false;
    if (ScreenHost* host = screenHostOf(app)) {
        host->login(userName, password);
    }
}

void WFScreenMainMenuImpl::requestPasswordReminder(const std::u16string& email) {
    forgetDisconnectReason();
    progressBox->centerInParent();
    showProgressBox();
    serverAnswered = false;
    pendingRequest = kRequestingReminder;
    requestCancelled = false;
    if (ScreenHost* host = screenHostOf(app)) {
        host->requestPasswordReminder(email);
    }
}

void WFScreenMainMenuImpl::createAccount(const std::u16string& userName,
                                         const std::u16string& password,
                                         const std::u16string& email) {
    // Same steps as login; kCreatingAccount also picks the account server's key spelling in the
    // connection-failed box.
    forgetDisconnectReason();
    progressBox->centerInParent();
    showProgressBox();
    serverAnswered = false;
    pendingRequest = kCreatingAccount;
    requestCancelled = false;
    if (ScreenHost* host = screenHostOf(app)) {
        host->createAccount(userName, password, email);
    }
}

void WFScreenMainMenuImpl::enterLobby(int32_t lobbyId) {
    if (manager != nullptr) {
        manager->setDisconnectReason(0);
    }
    ScreenHost* host = screenHostOf(app);
    CMNLoginReplyMsg* reply = host != nullptr ? host->lobbyList() : nullptr;
    // A missing or empty lobby list returns at once, leaving the progress box and the buttons as
    // they were.
    if (reply == nullptr || reply->lobbyServers.empty()) {
        return;
    }
    const CMNLobbyServer* server = reply->findLobbyServer(lobbyId);
    if (server == nullptr) {
        // No row chosen, or an id the reply does not list: nothing to connect to.
        gLog.log(1, u"WFScreenMainMenu::enterLobby--> lobby %d is not listed; ignored", lobbyId);
        // The progress box is hidden and the buttons re-enabled, so the player can choose again.
        hideProgressBox();
        loginDlg->enableButtons();
        return;
    }
    serverAnswered = false;
    showProgressBox();
    // The lobby screen gets the server's name before the connection starts; without that screen
    // the connection still goes ahead.
    if (WFScreenInternetMenu* lobby = manager != nullptr ? manager->internetMenu() : nullptr) {
        lobby->setLobbyName(server->name);
    } else {
        gLog.log(1, u"WFScreenMainMenu::enterLobby--> no lobby screen; its name is dropped");
    }
    requestCancelled = false;
    loginDlg->disableButtons();
    pendingRequest = kEnteringLobby;
    // host is not null here: a null host gives a null reply, which returned above. A host that
    // cannot start the connection leaves no pending stage.
    if (!host->enterLobby(server->address, server->port)) {
        pendingRequest = kNoRequest;
    }
}

void WFScreenMainMenuImpl::showLobbyScreen() {
    if (manager == nullptr || manager->internetMenu() == nullptr) {
        gLog.log(1, u"WFScreenMainMenu::showLobbyScreen--> no lobby screen; the switch is dropped");
        return;
    }
    manager->showInternetMenu(true);
}

// Progress.

void WFScreenMainMenuImpl::onConnectStarted(const std::u16string& hostName) {
    // The look-up runs on the worker thread; its notice must have been handed over, or it
    // would race the drawing of the box and could overwrite the connecting text.
    if (std::this_thread::get_id() != windowThread_) {
        // Where assert is compiled out, the notice is only logged and dropped.
        gLog.log(1, u"WFScreenMainMenu::onConnectStarted--> called off the window thread");
        assert(false && "onConnectStarted off the window thread");
        return;
    }
    if (!requestCancelled) {
        setProgressText(getResolvingText(hostName));
    }
}

void WFScreenMainMenuImpl::onConnectProgress(const std::u16string& address) {
    // The reminder stage shows its sending text and the three connecting stages the connecting
    // text, each with the login buttons disabled; at kAtMasterServer, kInLobby or with no request
    // the notice is ignored.
    switch (pendingRequest) {
        case kLoggingIn:
        case kEnteringLobby:
        case kCreatingAccount:
            loginDlg->disableButtons();
            setProgressText(getConnectingText(address));
            break;
        case kRequestingReminder:
            loginDlg->disableButtons();
            setProgressText(getReminderSendingText(address));
            break;
        default:
            break;
    }
}

void WFScreenMainMenuImpl::onConnected() {
    gLog.log(1, u"WFScreenMainMenu::onConnected--> state %d", pendingRequest);
    // A connection the player cancelled is closed at once, yet the switch below still runs on the
    // stage: after a cancelled login the stage is already kNoRequest, so nothing more happens,
    // while a cancelled account or reminder request keeps its stage and still gets its text.
    if (requestCancelled) {
        // The player gave up on this connection before it stood.
        if (session != nullptr) {
            session->disconnect();
        }
        requestCancelled = false;
        loginDlg->enableButtons();
    }
    switch (pendingRequest) {
        case kLoggingIn:
            // Connected to the master server: the progress box stays up until onLobbyList brings
            // the list.
            pendingRequest = kAtMasterServer;
            setProgressText(text(u"mainMenu.retrievingLobbyList"));
            break;
        case kEnteringLobby:
            pendingRequest = kInLobby;
            hideProgressBox();
            showLobbyScreen();
            break;
        case kCreatingAccount:
            // The account and reminder stages stay as they are; the answer comes through the
            // result handlers.
            setProgressText(text(u"mainMenu.creatingAccount"));
            break;
        case kRequestingReminder:
            setProgressText(text(u"mainMenu.requestingEmailSend"));
            break;
        default:
            break;
    }
}

// Answers.

void WFScreenMainMenuImpl::onLobbyList() {
    // Marks the answer, so that a later time-out at kAtMasterServer shows no box.
    serverAnswered = true;
    // The box goes first: one still open under a new box would stay on the modal stack.
    hideProgressBox();
    ScreenHost* host = screenHostOf(app);
    CMNLoginReplyMsg* reply = host != nullptr ? host->lobbyList() : nullptr;
    // An empty list gets a box instead, whose title and first line share one key.
    if (reply != nullptr && !reply->lobbyServers.empty()) {
        loginDlg->showLobbyList(reply->lobbyServers);
    } else {
        showBox(this, text(u"mainMenu.noLobbiesFound"),
                joined(u"mainMenu.noLobbiesFound", u"netLoginDlg.generalFailureContact"),
                kExclamation);
    }
}

void WFScreenMainMenuImpl::onAccountCreationResult(int32_t code) {
    // The progress box goes before the cancel check, so the answer to a cancelled request closes
    // it and shows nothing.
    serverAnswered = true;
    hideProgressBox();
    if (requestCancelled) {
        return;
    }
    // Codes 0 to 4 are failures with their own box and 5 is success; any other code is only logged
    // and leaves no box.
    switch (code) {
        case 0:
            showBox(this, text(u"mainMenu.unknownError"),
                    joined(u"mainMenu.unknownErrorCreating", u"netLoginDlg.generalFailureContact"),
                    kExclamation);
            break;
        case 1:
            showBox(this, text(u"mainMenu.usernameTaken"),
                    text(u"mainMenu.usernameTakenChooseOther"), kExclamation);
            break;
        case 2:
            showBox(this, text(u"mainMenu.invalidUsername"),
                    text(u"mainMenu.invalidUsernameChooseOther"), kExclamation);
            break;
        case 3:
            showBox(this, text(u"mainMenu.invalidPassword"),
                    text(u"mainMenu.invalidPasswordChooseOther"), kExclamation);
            break;
        case 4:
            showBox(this, text(u"mainMenu.emailTaken"), text(u"mainMenu.emailTakenPWReminder"),
                    kExclamation);
            break;
        case 5:
            // Only success carries a callback: its OK takes the login dialog back from account
            // creation through onAccountCreatedOk.
            showBox(this, text(u"mainMenu.accountCreated"), text(u"mainMenu.accountCreatedLogin"),
                    kExclamation, memberCall(this, &WFScreenMainMenuImpl::onAccountCreatedOk));
            break;
        default:
            gLog.log(1, u"WFScreenMainMenu::onAccountCreationResult--> unknown code %d", code);
            break;
    }
}

void WFScreenMainMenuImpl::onPasswordReminderResult(int32_t code) {
    serverAnswered = true;
    hideProgressBox();
    if (requestCancelled) {
        return;
    }
    // Code 1 is success, shown plain with a callback, and 2 and 3 are failures; every other code,
    // 0 included, is only logged.
    switch (code) {
        case 1:
            showBox(this, text(u"netLoginDlg.passwordReminder"), text(u"mainMenu.pwReminderSent"),
                    kPlain, memberCall(this, &WFScreenMainMenuImpl::onReminderSentOk));
            break;
        case 2:
            showBox(this, text(u"mainMenu.unknownEmail"), text(u"mainMenu.unknownEmailVerify"),
                    kExclamation);
            break;
        case 3:
            showBox(this, text(u"mainMenu.unableToSend"),
                    joined(u"mainMenu.unableToSendEmail", u"netLoginDlg.generalFailureContact"),
                    kExclamation);
            break;
        default:
            gLog.log(1, u"WFScreenMainMenu::onPasswordReminderResult--> unknown code %d", code);
            break;
    }
}

void WFScreenMainMenuImpl::onAccountCreatedOk() {
    loginDlg->returnFromAccountCreation();
}

void WFScreenMainMenuImpl::onReminderSentOk() {
    loginDlg->returnFromPasswordReminder();
}

// Failures.

void WFScreenMainMenuImpl::onConnectFailed(int32_t code) {
    // The buttons come back on every path. A failure after the player's Cancel only clears the
    // flag and shows nothing.
    loginDlg->enableButtons();
    if (requestCancelled) {
        requestCancelled = false;
        return;
    }
    gLog.log(1, u"WFScreenMainMenu::onConnectFailed--> %d in state %d", code, pendingRequest);
    switch (pendingRequest) {
        case kNoRequest:
            hideProgressBox();
            break;
        case kLoggingIn:
            pendingRequest = kNoRequest;
            hideProgressBox();
            // A login failure goes to the login dialog's own error display rather than a box, and
            // only if no answer came.
            if (!serverAnswered) {
                loginDlg->showConnectError(code);
            }
            break;
        case kEnteringLobby:
            pendingRequest = kNoRequest;
            hideProgressBox();
            // A lobby that cannot be reached sends the player back to the login page, with the
            // connection box over it.
            loginDlg->showLoginPage();
            showConnectionFailedBox();
            break;
        case kCreatingAccount:
        // The stage is cleared only after the box, so showConnectionFailedBox still sees
        // kCreatingAccount and picks the account server's key spelling.
        case kRequestingReminder:
            hideProgressBox();
            if (!serverAnswered) {
                showConnectionFailedBox();
            }
            pendingRequest = kNoRequest;
            break;
        default:
            pendingRequest = kNoRequest;
            hideProgressBox();
            break;
    }
}

void WFScreenMainMenuImpl::onDisconnected(int32_t code) {
    // The flag is read before it is touched. A kCancelled disconnect keeps both the flag and the
    // buttons as they are; any other code clears the flag and enables the buttons.
    const bool wasCancelled = requestCancelled;
    hideProgressBox();
    if (code != kCancelled) {
        requestCancelled = false;
        loginDlg->enableButtons();
    }
    if (wasCancelled) {
        return;
    }
    gLog.log(1, u"WFScreenMainMenu::onDisconnected--> %d in state %d", code, pendingRequest);
    // silent covers the player's own Cancel and leaving the lobby; such codes never show a
    // lost-connection or time-out box.
    const bool silent = code == kCancelled || code == kLeftLobby;
    const auto connectionLost = [this, code] {
        showBoxOverLogin(text(u"mainMenu.netError"),
                         text(u"mainMenu.connectionLostCode") + intToWString(code));
    };
    // Needs a non-silent code and the manager's reason equal to kReasonTimedOut; since each
    // request start resets the reason, one left from an earlier connection cannot match.
    const bool timedOut =
        !silent && manager != nullptr && manager->disconnectReason() == kReasonTimedOut;
    // Called only when timedOut holds, so manager is not null; clearing the reason keeps one
    // time-out from being reported twice.
    const auto showTimedOut = [this] {
        manager->clearDisconnectReason();
        showBoxOverLogin(text(u"cliGame.playerStateTimedOut"), text(u"mainMenu.sessionTimedOut"));
    };
    // A master server that took the request but timed the connection out before answering
    // it: without a box the player would not learn why the progress box went.
    const bool unansweredTimeOut = timedOut && !serverAnswered;
    switch (pendingRequest) {
        // Leaving the master server after the list is normal; only an unanswered time-out gets a
        // box.
        case kAtMasterServer:
            pendingRequest = kNoRequest;
            if (unansweredTimeOut) {
                showTimedOut();
            }
            break;
        // Losing the lobby drops back to kAtMasterServer and the login page. A silent code stops
        // there; otherwise the time-out box, or the lost-connection box with the code appended,
        // e.g. code 7 shows the connectionLostCode text followed by 7.
        case kInLobby:
            pendingRequest = kAtMasterServer;
            loginDlg->showLoginPage();
            if (silent) {
                break;
            }
            if (timedOut) {
                showTimedOut();
            } else {
                connectionLost();
            }
            break;
        // Outside an unanswered time-out, every disconnect reaching here during account creation
        // shows the accountCreation box; the stage is kept.
        case kCreatingAccount:
            if (unansweredTimeOut) {
                showTimedOut();
                break;
            }
            showBox(this, text(u"mainMenu.accountCreation"), text(u"mainMenu.accountCreationDone"),
                    kExclamation);
            break;
        case kRequestingReminder:
            if (unansweredTimeOut) {
                showTimedOut();
            }
            break;
        // A connection lost while logging in ends the request; a silent code shows nothing.
        case kLoggingIn:
            pendingRequest = kNoRequest;
            if (!silent) {
                connectionLost();
            }
            break;
        default:
            break;
    }
}

void WFScreenMainMenuImpl::onCancelNetRequest() {
    // Each branch that calls onDisconnected(kCancelled) sets the stage first, and the code is
    // silent, so that call hides the box without showing one. requestCancelled is raised after the
    // call, so its early return is not taken; the flag then makes a late onConnected close the
    // connection and a late failure stay quiet.
    loginDlg->enableButtons();
    switch (pendingRequest) {
        case kLoggingIn:
            pendingRequest = kNoRequest;
            onDisconnected(kCancelled);
            requestCancelled = true;
            hideProgressBox();
            break;
        case kEnteringLobby:
            // Traced: the stage becomes kAtMasterServer, then onDisconnected's kAtMasterServer
            // branch clears it to kNoRequest without a box.
            pendingRequest = kAtMasterServer;
            onDisconnected(kCancelled);
            requestCancelled = true;
            hideProgressBox();
            break;
        case kInLobby:
            // Only the session is closed here; the stage stays kInLobby and requestCancelled is
            // not raised.
            if (session != nullptr) {
                session->disconnect();
            }
            hideProgressBox();
            break;
        case kAtMasterServer:
            // The session is closed, and onDisconnected(kCancelled) clears the stage to kNoRequest
            // without a box.
            if (session != nullptr) {
                session->disconnect();
            }
            onDisconnected(kCancelled);
            hideProgressBox();
            break;
        default:
            // Covers account creation, reminders and no request: only the flag is raised, and the
            // result handlers later see it and show nothing.
            requestCancelled = true;
            hideProgressBox();
            break;
    }
}

void WFScreenMainMenuImpl::setPendingDisconnect(int32_t code) {
    // The code and the flag are set together, so a raised flag always has its code.
    storedDisconnectCode = code;
    disconnectPending = true;
}
