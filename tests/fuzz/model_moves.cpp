// Moves named by untrusted bytes, as a network peer could name them: pile types, indices,
// player indices and counts out of every range. The model must refuse what does not exist,
// never crash, and keep every card exactly once. The options' wire form is read from the
// same bytes first.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"
#include "net/wire/serializer.h"
#include "platform/random.h"

namespace {

int countCards(const CMNGameInstance& game) {
    int n = 0;
    auto add = [&n](const CMNPile* p) {
        if (p != nullptr) {
            n += p->getNumCards();
        }
    };
    for (const auto& p : game.players) {
        for (CMNPile* pile : p->allPiles()) {
            add(pile);
        }
    }
    for (const auto& f : game.foundations) {
        add(f.get());
    }
    for (const auto& m : game.middlePiles) {
        add(m.get());
    }
    add(game.frogPile.get());
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        CMNGameOptions options;
        WFDeserializer in(data, static_cast<int32_t>(size));
        options.read(in);
    }
    if (size < 3) {
        return 0;
    }
    qv::wfSrand(data[0]);
    CMNBasicGameInstance game;
    if (!game.setupLocalGame(data[1] % 6, 1 + data[2] % 3, 1 + (data[1] >> 4) % 4)) {
        std::abort();
    }
    gCurrentTime = 1.0;
    game.setGameState(eGameStatePlay);
    const int cards = countCards(game);
    for (size_t i = 3; i + 5 <= size; i += 5) {
        gCurrentTime = gCurrentTime.load() + 0.5;
        const int player = static_cast<int8_t>(data[i]) % 6;
        CMNPlayer* p = game.getPlayer(player);
        if ((data[i + 1] & 0x0F) == 0x0F) {
            game.clickStock(p);
            continue;
        }
        CMNPile* from = game.getPile(data[i + 1] & 0x0F, data[i + 1] >> 4, p);
        CMNPile* to = game.getPile(data[i + 2] & 0x0F, data[i + 2] >> 4, p);
        int32_t points = 0, chain = 0;
        std::u16string text;
        game.moveTopCards(p, from, to, static_cast<int8_t>(data[i + 3]), 1.0, points, chain, text,
                          (data[i + 4] & 1) != 0, true);
        game.findPileById(static_cast<int32_t>(data[i + 4]) - 128);
        game.getCardInPile(data[i + 1], data[i + 2], static_cast<int8_t>(data[i + 3]), player);
        game.update();
        if (countCards(game) != cards) {
            std::abort();
        }
    }
    return 0;
}
