// The chat flood limit.
#include "app/chat_flood_limit.h"

bool ChatFloodLimit::allow(double now) {
    // count starts at 1 for this attempt itself, so with four sends already inside the window the
    // fifth is refused: 1 + 4 = 5 > kMaxSends.
    int count = 1;
    for (double sent : sendTimes_) {
        if (now - sent < kWindowSeconds) {
            ++count;
        }
    }
    if (count > kMaxSends) {
        return false;
    }
    if (sendTimes_.size() >= kKeptTimes) {
        sendTimes_.pop_front();
    }
    sendTimes_.push_back(now);
    return true;
}
