// The client game's store of card objects: filled once with the cards a full table needs,
// handing them to the model as its cards and taking them back reset. Cards are destroyed only
// when the pool is drained with the game.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CLICard;

class CLICardPool {
public:
    // Enough for four players' decks, the shared piles and every pile's placeholder.
    static constexpr int32_t kInitialCards = 472;

    CLICardPool() = default;
    ~CLICardPool();
    CLICardPool(const CLICardPool&) = delete;
    CLICardPool& operator=(const CLICardPool&) = delete;

    void fill();
    // The card at the front; a new one when the pool is empty.
    CLICard* take();
    // Resets the card, puts it at the back, clears the caller's pointer; the new pool size.
    int32_t release(CLICard*& card);
    // Destroys every card, lent or not; nothing may hold one afterwards.
    void drain();

    int32_t size() const { return static_cast<int32_t>(free_.size()); }
    // The cards waiting to be lent, front first.
    const std::deque<CLICard*>& freeCards() const { return free_; }
    // Every card object the pool has made and not destroyed.
    int32_t cardObjects() const { return static_cast<int32_t>(all_.size()); }

private:
    std::vector<std::unique_ptr<CLICard>> all_;  // lent or not, the pool owns them
    std::deque<CLICard*> free_;
};
