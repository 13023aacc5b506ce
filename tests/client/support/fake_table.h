// A stand-in for the client game in card and pile tests: a game model whose cards come from a
// card pool and whose piles are table piles, recording every drag, move and sound request the
// piles make of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/card.h"
#include "client/card_pool.h"
#include "client/card_stack.h"
#include "client/card_table_host.h"
#include "model/game_instance.h"

namespace qvtest {

class FakeTable : public CMNGameInstance, public CardTableHost {
public:
    FakeTable();
    ~FakeTable() override;

    // The model.
    void update() override {}
    CMNCard* createCard() override { return pool.take(); }
    void releaseCard(CMNCard* card) override;
    std::unique_ptr<CMNPile> createPile() override;
    void onPlayerStateChanged(int32_t, int32_t) override {}

    // The table.
    std::u16string getCardBackTexture() override { return u"cardBack01.png"; }
    CLIObject3D* getDraggedObject() override { return dragged; }
    CMNPlayer* getLocalPlayer() override { return localPlayer; }
    bool isNetworkGame() override { return networked; }
    bool allowStockClick(CMNPlayer*) override { return stockAllowed; }
    CLICardStack* adoptStack(std::unique_ptr<CMNPile> stack) override;
    void beginDrag(CLICardStack* stack, const qv::Vec3&, const qv::Vec3&,
                   const qv::Vec3&) override {
        dragged = stack;
    }
    void autoMoveTopCard(CLICardStack* pile) override { autoMoved.push_back(pile); }
    CLICardStack* getDropTarget(CLICardStack*, bool&) override { return dropTarget; }
    CLICardStack* findSharedTarget(CLICardStack*) override { return sharedTarget; }
    void requestMove(CMNPlayer* player, CLICardStack* source, CLICardStack* target,
                     CLICardStack* stack, bool network) override {
        moves.push_back({player, source, target, stack, network});
    }
    void startAnimatedMove(CLICardStack* source, CLICardStack* target, CLICardStack* stack,
                           bool noDropTarget) override {
        flights.push_back({source, target, stack, noDropTarget});
    }
    void playSound(int32_t soundId) override { sounds.push_back(soundId); }
    double getDoubleClickSeconds() override { return 0.5; }

    // A table pile of the type with the cards (rank, suit, face up), bottom first.
    struct CardSpec {
        int32_t rank;
        int32_t suit;
        bool faceUp;
    };
    CLICardStack* makePile(CMNPileType type, const std::vector<CardSpec>& cards, qv::Vec3 at = {});

    struct Move {
        CMNPlayer* player;
        CLICardStack* source;
        CLICardStack* target;
        CLICardStack* stack;
        bool network;
    };
    struct Flight {
        CLICardStack* source;
        CLICardStack* target;
        CLICardStack* stack;
        bool noDropTarget;
    };

    CLICardPool pool;
    std::vector<std::unique_ptr<CMNPile>> piles;  // made by makePile and adoptStack
    CLIObject3D* dragged = nullptr;
    CMNPlayer* localPlayer = nullptr;
    bool networked = false;
    bool stockAllowed = true;
    CLICardStack* dropTarget = nullptr;
    CLICardStack* sharedTarget = nullptr;
    std::vector<CLICardStack*> autoMoved;
    std::vector<Move> moves;
    std::vector<Flight> flights;
    std::vector<int32_t> sounds;
};

}  // namespace qvtest
