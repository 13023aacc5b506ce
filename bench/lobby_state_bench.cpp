// Speed of the lobby: the lobby screen rebuilding its three lists and finding the own game
// from lobby contents of 1,000 players, 100 open and 100 running games of four players.
// Goal: under 5 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/resources.h"
#include "net/lobby_messages.h"
#include "screens/screen_internet_menu_impl.h"
#include "ui/list_box.h"

namespace {

// 1,000 players with ids 1 to 1000; the own player is id 1. There are 200 games with ids 5000 to
// 5199, and game g has members 2+4g to 5+4g, so members cover ids 2 to 801. Even games are open
// and odd games running, 100 of each. The game type cycles 0, 1, 2.
std::unique_ptr<CMNLobbyContentsMsg> bigLobby() {
    auto contents = std::make_unique<CMNLobbyContentsMsg>();
    contents->ownPlayerId = 1;
    for (int32_t id = 1; id <= 1000; ++id) {
        auto player = std::make_unique<CMNLobbyPlayer>();
        player->playerId = id;
        player->name = u"player " + std::u16string(1, char16_t(u'a' + id % 26));
        contents->players.add(std::move(player));
    }
    for (int32_t g = 0; g < 200; ++g) {
        auto game = std::make_unique<CMNLobbyGame>();
        game->gameId = 5000 + g;
        game->creatorId = 2 + g * 4;
        game->settings.gameType = g % 3;
        game->settings.maxPlayers = 4;
        for (int32_t m = 0; m < 4; ++m) {
            auto member = std::make_unique<CMNLobbyPlayer>();
            member->playerId = 2 + g * 4 + m;
            member->name = u"member";
            game->members.push_back(std::move(member));
        }
        (g % 2 == 0 ? contents->openGames : contents->activeGames).add(std::move(game));
    }
    return contents;
}

void BM_LobbyContentsRebuilt(benchmark::State& state) {
    // Opened before oneTimeInitTree, which builds the screen from the data folder.
    openResourceFile(QV_DATA_FOLDER);
    WFScreenInternetMenuImpl lobby;
    lobby.news = nullptr;
    lobby.oneTimeInitTree();
    // The object handed over through release() is read back from lobbyState. Each timed call
    // passes that same object again, so every iteration rebuilds from identical contents.
    lobby.onLobbyState(bigLobby().release());
    CMNLobbyContentsMsg* stored = lobby.lobbyState.get();
    for (auto _ : state) {
        lobby.onLobbyState(stored);
    }
    // The total rows of the three lists shows that the rebuild filled them.
    state.counters["rows"] = double(lobby.openGamesList->count() + lobby.lobbyPlayersList->count() +
                                    lobby.gamePlayersList->count());
}
BENCHMARK(BM_LobbyContentsRebuilt)->Unit(benchmark::kMillisecond);

}  // namespace
