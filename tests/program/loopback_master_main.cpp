// A master server and a lobby server on 127.0.0.1 for the whole-program runs that log in.
// It writes "<master port> <lobby port>" to the file it is given, then answers each client by
// what the client typed: a log-in lists two lobbies ("nolobby" lists none, "refuse<code>" is
// refused with that code); an account creation answers result 5 ("result<n>" as the user name:
// n); a reminder answers 1 ("result<n>@..." as the address: n); the lobby server takes every
// log-in; a log-in whose user name starts with "slow" is answered only once the file
// "<ports file>.release" exists (the run makes it when it has seen the progress box; the file
// is taken away again). It prints one line per client (never a password) and ends after the
// given seconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <sys/stat.h>

#include "support/loopback_args.h"
#include "support/loopback_master_peer.h"

namespace {

using Clock = std::chrono::steady_clock;
using qvtest::kLoginPatienceMs;
using qvtest::say;

std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) {
        out.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return out;
}

// The number after the prefix, or the fallback when the text does not start with it.
int32_t numberAfter(const std::u16string& text, const std::u16string& prefix, int32_t fallback) {
    if (text.rfind(prefix, 0) != 0 || text.size() == prefix.size()) {
        return fallback;
    }
    return std::atoi(narrow(text.substr(prefix.size())).c_str());
}

// Keeps the answered client's connection open until the client closes it (or the time is up):
// the client leaves the master server when it goes on to a lobby, and a lobby when it logs out.
void holdUntilClosed(qvtest::LoopbackMasterPeer& server, Clock::time_point end) {
    qvtest::ScriptedPeer& peer = server.peer();
    while (Clock::now() < end && peer.connected()) {
        if (peer.hasData(500) && !peer.readFrame()) {
            break;
        }
    }
}

// Waits for the run to let a held answer go; false when the time is up first.
bool waitForRelease(const std::string& release, Clock::time_point end) {
    struct stat info {};
    while (::stat(release.c_str(), &info) != 0) {
        if (Clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::remove(release.c_str());
    return true;
}

void serveMaster(qvtest::LoopbackMasterPeer& master, int32_t lobbyPort, const std::string& release,
                 Clock::time_point end) {
    constexpr int32_t kModeLogin = 2, kModeCreateAccount = 3, kModeReminder = 6;
    while (Clock::now() < end) {
        const qvtest::LoopbackLogin login = master.acceptLogin(kLoginPatienceMs);
        if (login.connectMode < 0) {
            continue;
        }
        say("master: mode %d user [%s]", login.connectMode, narrow(login.userName).c_str());
        // A user name that starts with "slow" keeps the client waiting, so that a run can see
        // its progress box.
        if (login.userName.rfind(u"slow", 0) == 0 && !waitForRelease(release, end)) {
            break;
        }
        if (login.connectMode == kModeLogin) {
            const int32_t refusal = numberAfter(login.userName, u"refuse", -1);
            if (refusal >= 0) {
                master.refuse(refusal);
            } else if (login.userName == u"nolobby") {
                master.sendLobbyList({});
            } else {
                master.sendLobbyList({{1, u"127.0.0.1", lobbyPort, u"Loopback Lobby", 7},
                                      {2, u"127.0.0.1", lobbyPort, u"Second Lobby", 3}});
            }
        } else if (login.connectMode == kModeCreateAccount) {
            master.sendAccountResult(numberAfter(login.userName, u"result", 5));
        } else if (login.connectMode == kModeReminder) {
            master.sendReminderResult(numberAfter(login.email, u"result", 1));
        } else {
            master.close();
        }
        holdUntilClosed(master, end);
    }
}

void serveLobby(qvtest::LoopbackMasterPeer& lobby, Clock::time_point end) {
    while (Clock::now() < end) {
        const qvtest::LoopbackLogin login = lobby.acceptLogin(kLoginPatienceMs);
        if (login.connectMode < 0) {
            continue;
        }
        say("lobby: mode %d user [%s]", login.connectMode, narrow(login.userName).c_str());
        lobby.acceptIntoLobby();
        holdUntilClosed(lobby, end);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qvtest::LoopbackArgs args;
    if (!qvtest::parseLoopbackArgs(argc, argv, {}, args)) {
        return 2;
    }
    const Clock::time_point end = Clock::now() + std::chrono::seconds(args.seconds);
    qvtest::LoopbackMasterPeer master;
    qvtest::LoopbackMasterPeer lobby;
    if (!qvtest::writePortsFile(args.portsFile, master.port(), lobby.port())) {
        return 1;
    }
    std::thread lobbyThread(serveLobby, std::ref(lobby), end);
    serveMaster(master, lobby.port(), args.portsFile + ".release", end);
    lobbyThread.join();
    return 0;
}
