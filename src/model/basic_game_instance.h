// A game instance with no client behind it, for headless use (tests, tools, the solver's own
// tests): cards come from a pool that this object owns and takes back on release, and the
// per-frame update ends a running game when its shot clock has passed and, in Ruvod Adad, deals
// the frog pile's top card onto every middle pile left unplayed for the options' feed interval.
#pragma once

#include <memory>
#include <vector>

#include "model/game_instance.h"

class CMNBasicGameInstance : public CMNGameInstance {
public:
    CMNBasicGameInstance() = default;
    ~CMNBasicGameInstance() override;

    // During play, ends the game (reason 2) once gCurrentTime passes the shot-clock deadline,
    // and otherwise feeds idle Ruvod Adad middle piles.
    void update() override;
    // A Golf player's last stock card can be what takes it out. The client ends the game when
    // that card's flight lands; with no flights, the click itself ends it.
    void clickStock(CMNPlayer* player) override;
    CMNCard* createCard() override;
    void releaseCard(CMNCard* card) override;
    void onPlayerStateChanged(int32_t, int32_t) override {}

    int32_t cardsInUse() const { return static_cast<int32_t>(allCards_.size() - free_.size()); }

private:
    void feedMiddlePiles();

    std::vector<std::unique_ptr<CMNCard>> allCards_;  // every card ever made; owned here
    std::vector<CMNCard*> free_;                      // released cards ready for reuse
};
