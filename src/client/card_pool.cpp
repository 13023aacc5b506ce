/*
 * Keeps every card object in all_, which owns them, and the cards ready to lend in free_ as plain
 * pointers. take lends from the front of free_, and release resets a card and queues it at the
 * back. drain, which the destructor also runs, destroys them all.
 */
#include "client/card_pool.h"

#include "client/card.h"

CLICardPool::~CLICardPool() {
    drain();
}

void CLICardPool::fill() {
    for (int32_t i = 0; i < kInitialCards; ++i) {
        all_.push_back(std::make_unique<CLICard>());
        free_.push_back(all_.back().get());
    }
}

CLICard* CLICardPool::take() {
    if (free_.empty()) {
        all_.push_back(std::make_unique<CLICard>());
        // A card made here is owned by all_ but enters free_ only when it is released.
        return all_.back().get();
    }
    CLICard* card = free_.front();
    free_.pop_front();
    return card;
}

int32_t CLICardPool::release(CLICard*& card) {
    if (card != nullptr) {
        card->reset();
        free_.push_back(card);
        card = nullptr;
    }
    return size();
}

void CLICardPool::drain() {
    free_.clear();
    all_.clear();
}
