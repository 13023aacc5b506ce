// The resource manager's localized texts: look-ups in the active language table of the
// resource package and the texts composed from them (card names, dates, game-type names).
// No lock: the tables are filled at start-up before any reader runs and never change.
#include "foundation/resources.h"
#include "foundation/string_utils.h"
#include "resources/resource_manager.h"

namespace {

constexpr std::u16string_view kKeyPrefix = u"quilvarine.";
constexpr std::u16string_view kRankWords[] = {u"ace",  u"two",   u"three", u"four", u"five",
                                              u"six",  u"seven", u"eight", u"nine", u"ten",
                                              u"jack", u"queen", u"king"};
constexpr std::u16string_view kSuitWords[] = {u"diamonds", u"hearts", u"clubs", u"spades"};
constexpr std::u16string_view kGameTypeKeys[] = {u"quilvarine.klondike", u"quilvarine.freecell",
                                                 u"quilvarine.thirteenInMiddle", u"quilvarine.golf",
                                                 u"quilvarine.speedFrog"};
constexpr int32_t kRandomGameType = 5;

// "quilvarine." and the word of a value counted from 1; the prefix alone outside the table.
template <size_t N>
std::u16string wordKey(const std::u16string_view (&words)[N], uint32_t value) {
    std::u16string key(kKeyPrefix);
    if (value >= 1 && value <= N) {
        key += words[value - 1];
    }
    return key;
}

}  // namespace

const std::u16string& ResourceManager::getText(std::u16string_view key) const {
    return gResourceFile.getText(key);
}

std::u16string ResourceManager::getRankText(uint32_t rank) const {
    return getText(wordKey(kRankWords, rank));
}

std::u16string ResourceManager::getSuitText(uint32_t suit) const {
    return getText(wordKey(kSuitWords, suit));
}

std::u16string ResourceManager::getRankOfSuitText(int32_t rank, int32_t suit) const {
    std::u16string text = getText(u"quilvarine.rankOfSuit");
    replaceAll(text, u"%*%rank%*%", getRankText(static_cast<uint32_t>(rank)));
    replaceAll(text, u"%*%suit%*%", getSuitText(static_cast<uint32_t>(suit)));
    return text;
}

std::u16string ResourceManager::getDateText(int32_t month, int32_t day, int32_t year, int32_t hour,
                                            int32_t minute) const {
    return ::getDateText(month, day, year, hour, minute);
}

std::u16string ResourceManager::getGameTypeName(int32_t gameType) const {
    if (gameType >= 0 && gameType < int32_t(std::size(kGameTypeKeys))) {
        return getText(kGameTypeKeys[gameType]);
    }
    return gameType == kRandomGameType ? u"Random" : u"Unknown";
}
