/*
 * Builds a table from a card pool it fills up front and from client card stacks it numbers and
 * keeps in `piles`, so the pile and card code under test finds a live game behind it.
 */
#include "support/fake_table.h"

namespace qvtest {

FakeTable::FakeTable() {
    pool.fill();
}

FakeTable::~FakeTable() {
    // The piles kept here go first, before the model's own clear.
    piles.clear();
    CMNGameInstance::clear();
}

void FakeTable::releaseCard(CMNCard* card) {
    auto* c = static_cast<CLICard*>(card);
    pool.release(c);
}

std::unique_ptr<CMNPile> FakeTable::createPile() {
    auto pile = std::make_unique<CLICardStack>();
    pile->setId(nextObjectId());
    pile->setGame(this);
    pile->getBaseCard();
    return pile;
}

CLICardStack* FakeTable::adoptStack(std::unique_ptr<CMNPile> stack) {
    // A pile that is not a client stack is not kept and is destroyed on return, and null comes
    // back.
    auto* s = dynamic_cast<CLICardStack*>(stack.get());
    if (s != nullptr) {
        piles.push_back(std::move(stack));
    }
    return s;
}

CLICardStack* FakeTable::makePile(CMNPileType type, const std::vector<CardSpec>& cards,
                                  qv::Vec3 at) {
    std::unique_ptr<CMNPile> made = createPile();
    // Always a client stack, as createPile makes one.
    auto* pile = static_cast<CLICardStack*>(made.get());
    pile->type = type;
    pile->setPosition(at.x, at.y, at.z);
    for (const CardSpec& spec : cards) {
        CMNCard* card = pile->createCard();
        card->rank = spec.rank;
        card->suit = spec.suit;
        card->setFaceUp(spec.faceUp);
        // Pushed in order, so the first spec ends up at the bottom.
        pile->pushCard(card);
    }
    piles.push_back(std::move(made));
    return pile;
}

}  // namespace qvtest
