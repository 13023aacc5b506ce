// Client game, moves: the one entry through which every move on the table starts (a flight),
// the model's move operations turned into flights, and the client's side of an applied move:
// bonus combinations and balls, music steps, pop-ups, sounds and effects. Window thread.
#include <algorithm>
#include <optional>

#include "client/animated_move.h"
#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_host.h"
#include "client/client_player.h"
#include "client/tutorial_hooks.h"
#include "foundation/log.h"
#include "platform/random.h"
#include "resources/audio_manager.h"
#include "scene/avatar.h"
#include "scene/camera_controller.h"
#include "scene/particle_manager.h"

namespace {

// Bonus balls spawned per wave; the others give how many chained moves (Golf, Ruvod Adad normal
// and hard) or consecutive thirteen-pile plays one wave takes.
constexpr int32_t kBallsPerWave = 5;
constexpr int32_t kGolfBallChain = 5;
constexpr int32_t kThirteenBallRun = 5;
constexpr int32_t kRuvodBallChain = 4;
constexpr int32_t kRuvodHardBallChain = 5;

// Ids handed to playSound, playMusic and the avatar's setState.
constexpr int32_t kTouchedSound = 19;
constexpr int32_t kThirteenPlaySound = 18;
constexpr int32_t kThirteenLowMusic = 0;
constexpr int32_t kAvatarCheer = 5;
constexpr int32_t kAvatarJoy = 6;

// False for a null pile, so callers can test piles without checking them first.
bool isType(const CMNPile* pile, CMNPileType type) {
    return pile != nullptr && pile->type == type;
}

// Puts a player's chain back as it was, whatever a move did to it meanwhile.
class KeptChain {
public:
    // Records the chain pile id and count on construction and writes them back in the destructor,
    // so whatever ran in between leaves the chain as recorded; copying is deleted so the restore
    // runs once.
    explicit KeptChain(CMNPlayer& player)
        : player_(player), pileId_(player.getChainPileId()), count_(player.chainCount) {}
    ~KeptChain() {
        player_.setChainPileId(pileId_);
        player_.chainCount = count_;
    }
    KeptChain(const KeptChain&) = delete;
    KeptChain& operator=(const KeptChain&) = delete;

private:
    CMNPlayer& player_;
    int32_t pileId_;
    int32_t count_;
};

// Which of the music levels 2, 3 and 4 a count has reached by the variant's thresholds: the
// cards left on a thirteen pile, the cards on a Golf discard, otherwise a player's foundation
// cards.
struct MusicSteps {
    bool up2 = false;
    bool up3 = false;
    bool up4 = false;
};

// Thirteen counts down, the others up. For example, Thirteen with 5 cards left gives {true, true,
// false}, Golf with 30 discard cards gives {true, true, false}, and the default with 46 foundation
// cards gives all three.
MusicSteps musicSteps(int32_t gameType, int32_t n) {
    switch (gameType) {
        case eGameThirteen:
            return {n < 8, n < 6, n <= 2};
        case eGameGolf:
            return {n > 13, n > 28, n >= 44};
        default:
            return {n > 15, n > 30, n >= 46};
    }
}

// The next music level from the level: one step at most.
int32_t nextLevel(int32_t level, const MusicSteps& steps) {
    // For example, level 1 with all three steps reached gives 2, not 4; later calls climb the
    // rest.
    if (level == 1 && steps.up2) {
        return 2;
    }
    if (level == 2 && steps.up3) {
        return 3;
    }
    if (level == 3 && steps.up4) {
        return 4;
    }
    return level;
}

// The level a count stands at: one above level 1 for each step it has reached.
int32_t reachedLevel(const MusicSteps& steps) {
    // Unlike nextLevel this jumps straight to the level: {true, true, false} gives 3.
    return 1 + int32_t{steps.up2} + int32_t{steps.up3} + int32_t{steps.up4};
}

}  // namespace

void CLIGameInstance::requestMove(const CLIMoveRequest& request) {
    // A request missing a pile starts no flight: if the source and stack exist, the cards go back
    // to the source, which is relaid, and the stack is marked dead.
    if (request.source == nullptr || request.target == nullptr || request.stack == nullptr) {
        gLog.log(4, u"CLIGameInstance::requestMove--> a move without piles");
        if (request.source != nullptr && request.stack != nullptr) {
            request.source->moveAllFrom(*request.stack);
            request.source->layoutCards(true);
            request.stack->dead = true;
        }
        return;
    }
    auto* dragged = dynamic_cast<CLICardStack*>(dragged_);
    // A drag of some other stack out of the source or target pile is cancelled before the flight
    // starts from those piles.
    if (dragged != nullptr && dragged != request.stack &&
        (dragged->sourcePile == request.source || dragged->sourcePile == request.target)) {
        cancelDrag(false);
    }
    startAnimatedMove(request, CLIAnimatedMove::kRuleDuration, false, false, false);
}

void CLIGameInstance::requestMove(CMNPlayer* player, CLICardStack* source, CLICardStack* target,
                                  CLICardStack* stack, bool network) {
    // Fields not set here keep what CLIMoveRequest's default construction gives them.
    CLIMoveRequest r;
    r.player = player;
    r.source = source;
    r.target = target;
    r.stack = stack;
    r.network = network;
    requestMove(r);
}

void CLIGameInstance::startAnimatedMove(CLICardStack* source, CLICardStack* target,
                                        CLICardStack* stack, bool noDropTarget) {
    CLIMoveRequest r;
    // Always flies for the local player; noDropTarget becomes quickDrop.
    r.player = localPlayer_;
    r.source = source;
    r.target = target;
    r.stack = stack;
    r.quickDrop = noDropTarget;
    startAnimatedMove(r, CLIAnimatedMove::kRuleDuration, false, false, false);
}

bool CLIGameInstance::playMove(CMNPlayer* player, CMNPile* from, CMNPile* to,
                               std::unique_ptr<CMNPile> stack, bool reverse) {
    CLICardStack* source = stackOf(from);
    CLICardStack* target = stackOf(to);
    // With a missing card stack or no detached cards, the cards go back to the model pile and the
    // move is refused.
    if (source == nullptr || target == nullptr || !stack) {
        if (from != nullptr && stack) {
            from->moveAllFrom(*stack);
        }
        return false;
    }
    // Outside hint mode and the undo prompt, a move between piles that have not settled or are
    // busy is refused, with the cards returned to the source.
    if (!hintModeOn && !undoPromptOpen && (!havePilesSettled(from, to) || from->busy || to->busy)) {
        source->moveAllFrom(*stack);
        source->layoutCards(true);
        return false;  // the stack goes with the pointer
    }
    CLIMoveRequest r;
    r.player = player;
    r.source = source;
    r.target = target;
    // The detached stack passes to the game; any move to or from a foundation or frog middle pile
    // flies as automatic.
    r.stack = adoptStack(std::move(stack));
    r.turnOver = reverse;
    r.automaticMove = isType(from, ePileFoundation) || isType(from, ePileFrogMiddle) ||
                      isType(to, ePileFoundation) || isType(to, ePileFrogMiddle);
    requestMove(r);
    // True means the flight was requested, not that the model move has happened.
    return true;
}

bool CLIGameInstance::moveTopCards(CMNPlayer* player, CMNPile* from, CMNPile* to, int32_t count,
                                   double duration, int32_t& points, int32_t& chain,
                                   std::u16string& text, bool reverse, bool immediate) {
    // An immediate move skips the flight and is done by the model at once.
    if (immediate) {
        return CMNGameInstance::moveTopCards(player, from, to, count, duration, points, chain, text,
                                             reverse, immediate);
    }
    points = 0;
    CLICardStack* source = stackOf(from);
    CLICardStack* target = stackOf(to);
    // Refuses the same pile, fewer than one card, or more cards than the source holds.
    if (source == nullptr || target == nullptr || source == target || count < 1 ||
        count > source->getNumCards()) {
        return false;
    }
    // Only what the model's move would take flies: a pile that refuses these cards (a stock
    // that is not refilled from its discard) sees no flight at all.
    {
        // The split at getNumCards() - count (7 of 10 for count 3) detaches the cards the move
        // would take; they are put back and their holder deleted whatever the answer.
        std::unique_ptr<CMNPile> cards = source->takeCards(source->getNumCards() - count);
        bool flag = false;
        const bool accepted = cards && target->canAcceptStack(cards.get(), flag);
        if (cards) {
            source->moveAllFrom(*cards);
            deletePile(std::move(cards));
        }
        if (!accepted) {
            return false;
        }
    }
    CLIMoveRequest r;
    r.player = player;
    r.source = source;
    r.target = target;
    // Only the top card is detached to fly; the other count - 1 cards are passed as cascadeCount,
    // with totalCards the full count.
    r.stack = adoptStack(source->takeCards(source->getNumCards() - 1));
    r.serverSeconds = duration;
    r.turnOver = reverse;
    r.cascadeCount = count - 1;
    r.totalCards = count;
    requestMove(r);
    // Returns false also when a flight was requested, so the result does not tell the caller
    // whether one started.
    return false;
}

bool CLIGameInstance::makeMove(CMNPlayer* player, CMNPile* from, CMNPile* to, CMNPile* stack,
                               double duration, int32_t& points, int32_t& chain,
                               std::u16string& text, bool reverse, bool keepSnapshot, bool send) {
    // Without all three piles the model's move runs directly, with no snapshot and nothing sent.
    if (from == nullptr || to == nullptr || stack == nullptr) {
        return CMNGameInstance::makeMove(player, from, to, stack, duration, points, chain, text,
                                         reverse, false, false);
    }
    auto* mover = static_cast<CLIPlayer*>(player);
    const bool local = player != nullptr && player == localPlayer_;
    // The table's foundation maximum before the move lets moveMusic tell whether this player's
    // count rose above it.
    const int32_t maxBefore = getMaxFoundationCards();
    // A text passed in is kept and restored after the model move, so the move cannot replace it
    // with its own.
    const std::u16string givenText = text;
    // A server move brings the server's points and progress in.
    const bool networked = !isSinglePlayer();
    // The chains of a networked game's server moves were counted as they came, in the
    // server's order (another seat's moves and clicks all are): the move counts its bonus
    // from the mover's chain before it, and its landing leaves the chain as counted.
    std::optional<KeptChain> keptChain;
    // Other seats' moves, and own moves with a counted chainBefore, run on a chain that KeptChain
    // restores when makeMove returns, even on a refused move; own moves without one first take the
    // table's chain.
    if (networked && player != nullptr && (!local || landingTotals_.chainBefore)) {
        keptChain.emplace(*player);
        if (landingTotals_.chainBefore) {
            setChain(*player, *landingTotals_.chainBefore);
        }
    } else if (networked && local) {
        ownServerChain();  // the table's chain, before the first own move counts on it
    }
    const int32_t chainBefore = player != nullptr ? player->chainCount : 0;
    // On entry, points and chain hold the server's points and progress; they and the player's
    // totals before the move feed correctToServer.
    const int32_t serverPoints = points;
    const int32_t serverProgress = chain;
    const int32_t pointsBefore = player != nullptr ? player->points : 0;
    const int32_t progressBefore = player != nullptr ? player->progress : 0;
    if (networked && local) {
        keepNetDraft(player, from, to, stack);
    }

    // A Golf draw from the stock never earns balls. For example, chainBefore 4 makes a fifth
    // chained move and spawns a wave, resetting bonusCount since it is the first; chainBefore 9
    // spawns a wave without the reset.
    const bool golfDraw = local && options.type == eGameGolf && isType(from, ePileStock);
    if (local && options.type == eGameGolf) {
        if (!golfDraw && (chainBefore + 1) % kGolfBallChain == 0) {
            if (chainBefore + 1 == kGolfBallChain) {
                player->bonusCount = 0;
            }
            spawnBonusBalls(kBallsPerWave);
            if (mover->getAvatar() != nullptr) {
                mover->getAvatar()->setState(kAvatarCheer);
            }
        }
    } else if (!local) {
        // For another seat's move, a non-ace top card landing on a foundation or frog middle pile
        // plays the touched sound only when the local player's touchTopCard reports it; a local
        // drag from either pile is cancelled.
        const CMNCard* top = stack->topCard();
        if ((isType(to, ePileFoundation) || isType(to, ePileFrogMiddle)) && player != nullptr &&
            top != nullptr && top->rank != kRankAce && localPlayer_ != nullptr &&
            localPlayer_->touchTopCard(top)) {
            playSound(kTouchedSound);
        }
        auto* dragged = dynamic_cast<CLICardStack*>(dragged_);
        if (dragged != nullptr && (dragged->sourcePile == from || dragged->sourcePile == to)) {
            cancelDrag(false);
        }
    }

    // Undo snapshots are taken only for the local player's moves outside hint mode and tutorials,
    // and only when asked for and enabled.
    if (keepSnapshot && undoEnabled && local && !player->hintMode &&
        !tutorial::running(tutorial_)) {
        saveUndoSnapshot(stack);
    }

    bool comboDue = false;
    if (local && isSinglePlayer()) {
        // In Klondike and FreeCell, a move onto a top card of the same rank and colour class as
        // the card it uncovers arms twinCombo with that card; the next move carrying it as bottom
        // card onto a foundation earns the combo. twinMarked_ lets each bottom card arm once, and
        // bonusCount resets whenever a move leaves twinCombo unarmed, the combo move included.
        if (options.type == eGameKlondike || options.type == eGameFreecell) {
            if (twinCombo && isType(to, ePileFoundation) && stack->bottomCard() == twinCard) {
                comboDue = true;
                twinCombo = false;
            } else {
                twinCombo = false;
                twinCard = nullptr;
                CMNCard* uncovered = from->topCard();
                const CMNCard* onto = to->topCard();
                CMNCard* bottom = stack->bottomCard();
                if (uncovered != nullptr && uncovered->faceUp && onto != nullptr &&
                    onto->rank == uncovered->rank && onto->sameColourClass(*uncovered) &&
                    bottom != nullptr &&
                    std::find(twinMarked_.begin(), twinMarked_.end(), bottom) ==
                        twinMarked_.end()) {
                    twinMarked_.push_back(bottom);
                    twinCombo = true;
                    twinCard = uncovered;
                }
            }
            if (!twinCombo) {
                player->bonusCount = 0;
            }
        } else if (options.type == eGameThirteen) {
            // In Thirteen, consecutive plays from the own thirteen pile count up thirteenRun and
            // every fifth earns a wave; any other move resets the run and bonusCount.
            if (from == player->thirteenPile.get()) {
                ++thirteenRun;
            } else {
                thirteenRun = 0;
                player->bonusCount = 0;
            }
            comboDue = thirteenRun > 0 && thirteenRun % kThirteenBallRun == 0;
        }
    }

    // The base move never takes a snapshot or sends; both are done here around it.
    const bool ok = CMNGameInstance::makeMove(player, from, to, stack, duration, points, chain,
                                              text, reverse, false, false);
    if (!ok) {
        return false;
    }
    // Each column's top card the discard now accepts is touched, with one sound for them all.
    if (golfDraw) {
        // The drawn card lies face up on the discard now: light what it lets the player play.
        bool any = false;
        bool flag = false;
        for (const auto& column : player->columns) {
            CMNCard* top = column->topCard();
            if (top != nullptr && to->canAcceptCard(top, flag)) {
                top->touch();
                any = true;
            }
        }
        if (any) {
            playSound(kTouchedSound);
        }
    }
    if (comboDue) {
        spawnBonusBalls(kBallsPerWave);
    }
    if (!givenText.empty()) {
        text = givenText;
    }
    // Only moves received from the server, not sent ones, are corrected to the server's points and
    // progress.
    if (networked && !send) {
        correctToServer(player, from, to, duration, serverPoints, serverProgress, pointsBefore,
                        progressBefore, points, chain);
    }
    // Music and pop-ups follow only moves that scored or carried text.
    if (points != 0 || !text.empty()) {
        moveMusic(player, from, to, maxBefore);
        CLICardStack* target = stackOf(to);
        if (local) {
            showPointsPopup(points, text, target->position);
            if (isSinglePlayer() && options.type == eGameRuvodAdad) {
                // In single-player Ruvod Adad, u is the chain count plus one: with every 4 (5 on
                // hard), chain 3 gives u 4 and a wave, resetting bonusCount on the first wave
                // only.
                const int32_t u = player->chainCount + 1;
                const int32_t every =
                    options.difficulty == eDifficultyHard ? kRuvodHardBallChain : kRuvodBallChain;
                if (u % every == 0) {
                    if (u == every) {
                        player->bonusCount = 0;
                    }
                    spawnBonusBalls(kBallsPerWave);
                }
            }
        } else if (mover != nullptr && mover->getAvatar() != nullptr) {
            showPointsPopup(points, text, mover->getAvatar()->position);
        }
    }
    // Effects follow every accepted move; the move is sent only when send is set, after them.
    moveEffects(player, from, to, points, keepSnapshot);
    if (send) {
        sendNetMove(player, from, to, points, chain);
    }
    return true;
}

void CLIGameInstance::moveMusic(CMNPlayer* player, CMNPile* source, CMNPile* target,
                                int32_t maxBefore) {
    // The level moves at most one step per move, each variant judged by its own count.
    int32_t next = musicLevel_;
    if (options.type == eGameThirteen) {
        // In Thirteen only plays from a thirteen pile count; a count below the lowest seen so far
        // becomes the new low and plays the low music.
        if (!isType(source, ePileThirteen)) {
            return;
        }
        const int32_t n = source->getNumCards();
        if (n < thirteenLowMark) {
            thirteenLowMark = static_cast<int8_t>(n);
            if (host_ != nullptr) {
                host_->playMusic(kThirteenLowMusic, 0, 0);
            }
        }
        playSound(kThirteenPlaySound);
        next = nextLevel(musicLevel_, musicSteps(options.type, n));
    } else if (options.type == eGameGolf) {
        // Golf steps by the cards on the target pile after the move.
        const int32_t n = target->getNumCards();
        next = nextLevel(musicLevel_, musicSteps(options.type, n));
    } else {
        // Other variants count foundation plays both ways, and step only when this player's
        // foundation cards pass the table's maximum from before the move.
        if (isType(source, ePileFoundation) || isType(target, ePileFoundation)) {
            ++foundationPlays;
        }
        const int32_t cards = player != nullptr ? player->foundationCards : 0;
        if (cards > maxBefore) {
            next = nextLevel(musicLevel_, musicSteps(options.type, cards));
        }
    }
    // The level and groove change only when a step was taken.
    if (next != musicLevel_) {
        setMusicLevel(next);
        if (host_ != nullptr) {
            host_->playMusic(host_->getGrooveId(next), -1, 2);
        }
    }
}

// Recomputes the level from the whole table, jumping straight to it rather than stepping; an empty
// table stands at 1.
int32_t CLIGameInstance::getTableMusicLevel() const {
    if (players.empty()) {
        return 1;
    }
    switch (options.type) {
        // Ruvod Adad: one level above 1 for each kProgressMusicSteps threshold the leading
        // progress reaches.
        case eGameRuvodAdad: {
            int32_t lead = 0;
            for (const auto& p : players) {
                lead = std::max(lead, p->progress);
            }
            int32_t level = 1;
            for (int32_t step : kProgressMusicSteps) {
                level += lead >= step ? 1 : 0;
            }
            return level;
        }
        case eGameThirteen: {
            // Thirteen: the fewest cards left on any thirteen pile decide; with no such pile the
            // level is 1.
            std::optional<int32_t> fewest;
            for (const auto& p : players) {
                if (p->thirteenPile) {
                    const int32_t n = p->thirteenPile->getNumCards();
                    fewest = std::min(fewest.value_or(n), n);
                }
            }
            return fewest ? reachedLevel(musicSteps(options.type, *fewest)) : 1;
        }
        case eGameGolf: {
            // Golf: the longest discard decides.
            int32_t most = 0;
            for (const auto& p : players) {
                if (p->waste) {
                    most = std::max(most, p->waste->getNumCards());
                }
            }
            return reachedLevel(musicSteps(options.type, most));
        }
        default: {
            // Other variants use foundation cards per seat, rounded up: 31 cards over 2 seats give
            // 16, which passes 15 for level 2.
            int32_t laid = 0;
            for (const auto& f : foundations) {
                laid += f->getNumCards();
            }
            const auto seats = static_cast<int32_t>(players.size());
            return reachedLevel(musicSteps(options.type, (laid + seats - 1) / seats));
        }
    }
}

void CLIGameInstance::moveEffects(CMNPlayer* player, CMNPile* source, CMNPile* target,
                                  int32_t points, bool keepSnapshot) {
    // A move out of a foundation gets no effects.
    if (isType(source, ePileFoundation)) {
        return;
    }
    const bool local = player != nullptr && player == localPlayer_;
    CLIAvatar* avatar = player != nullptr ? static_cast<CLIPlayer*>(player)->getAvatar() : nullptr;
    const qv::Vec3 at = stackOf(target)->position;
    auto shakeAndBurst = [&] {
        if (camera_ != nullptr) {
            camera_->startShake();
        }
        if (particles_ != nullptr) {
            particles_->spawnBurst(at.x, at.y, at.z);
        }
    };
    // A foundation landing without a player gets nothing; otherwise a sound, a stinger, shake and
    // burst, a firework, a starburst when the foundation now holds exactly one card, and the
    // avatar's joy state.
    if (isType(target, ePileFoundation)) {
        if (player == nullptr) {
            return;
        }
        playSound(local ? 6 : 49);
        if (host_ != nullptr) {
            host_->playMusic(
                local ? AudioManager::getYouPlayStingerId() : AudioManager::getTheyPlayStingerId(),
                0, 0);
        }
        shakeAndBurst();
        if (particles_ != nullptr) {
            particles_->spawnFirework(at.x, at.y, at.z);
            if (target->getNumCards() == 1) {
                particles_->spawnStarburst(at.x, at.y, at.z);
            }
        }
        if (avatar != nullptr) {
            avatar->setState(kAvatarJoy);
        }
        return;
    }
    // A frog middle landing without a player only plays a sound; with one, the avatar picks cheer
    // or joy at random.
    if (isType(target, ePileFrogMiddle)) {
        if (player == nullptr) {
            playSound(41);
            return;
        }
        if (local) {
            playSound(46);
            playSound(16);
        } else {
            playSound(20);
        }
        shakeAndBurst();
        if (avatar != nullptr) {
            avatar->setState(qv::wfRand() % 2 == 0 ? kAvatarCheer : kAvatarJoy);
        }
        return;
    }
    if (player == nullptr) {
        return;
    }
    // Points made by the local player add their own sound before the move sounds.
    if (local && points != 0) {
        playSound(16);
    }
    // Without a snapshot request only the local player hears a sound, and no source-specific one
    // plays.
    if (!keepSnapshot) {
        if (local) {
            playSound(46);
        }
        return;
    }
    // Otherwise the sound follows the source: a stock, a waste going back to a stock with an extra
    // sound, or anything else.
    if (isType(source, ePileStock)) {
        playSound(local ? 50 : 10);
    } else if (isType(source, ePileWaste) && isType(target, ePileStock)) {
        playSound(local ? 50 : 10);
        playSound(47);
    } else {
        playSound(local ? 46 : 45);
    }
}
