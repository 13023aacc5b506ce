/*
 * Lays out the cards of one client pile relative to each other and handles mouse input on it. Each
 * card except the bottom one rests at an offset from the card under it. That offset depends on the
 * pile type, on whether the card below is face up, on waste fanning and on small scale.
 * layoutCards, pushCard and setPosition place cards from these offsets, and each card's own update
 * slides it there. A press moves the picked cards into a new stack whose sourcePile is this pile
 * and hands it to the table host to drag. Releasing or double-clicking that stack asks the host
 * for a move or returns the cards to their source.
 */
#include "client/card_stack.h"

#include <algorithm>
#include <limits>

#include "client/card.h"
#include "client/card_table_host.h"
#include "foundation/app_clock.h"
#include "model/game_instance.h"
#include "model/player.h"
#include "scene/camera_controller.h"
#include "scene/scene_host.h"

namespace {

// At kSmallScale this vertical step replaces the offset's y.
constexpr float kSmallHeightStep = 0.1f;
// A long discard pile closes its fan up so that its top card, the one to play onto, stands no
// further right than the last of the seven golf columns (the discard lies at x -375, the last
// column at x 190): 44 cards keep the full step, a whole deck stands about 11 units apart.
constexpr float kDiscardFanSpan = 565;
// The full x step between discard cards.
constexpr float kDiscardStep = 13;

// The x step of a discard pile of `cards` cards, before any small-pile scaling.
float discardStep(int32_t cards) {
    // Zero or one card gives the full step, which also avoids a division by zero. 10 cards give
    // 13; 60 cards give 565/59, about 9.58.
    return cards > 1 ? std::min(kDiscardStep, kDiscardFanSpan / static_cast<float>(cards - 1))
                     : kDiscardStep;
}

// Left squared because it is only compared.
float squaredDistance(const qv::Vec3& a, const qv::Vec3& b) {
    const qv::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

// A y of 1 lifts each card above the one below. Column types step further along -z over a face-up
// card than over a face-down one, and waste cards step 15 in x only when fanned. The discard's x
// is replaced in getCardPosition.
qv::Vec3 cardOffsetFor(int32_t pileType, bool belowFaceUp, bool fannedWasteCard) {
    switch (pileType) {
        case ePileColumn:
        case ePileGolfColumn:
        case ePileFrogColumn:
            return belowFaceUp ? qv::Vec3{0, 1, -15.2f} : qv::Vec3{0, 1, -5};
        case ePileWaste:
            return fannedWasteCard ? qv::Vec3{15, 1, 0} : qv::Vec3{0, 1, 0};
        case ePileThirteen:
            return {0, 1, -3};
        case ePileDiscard:
            return {13, 1, 0};
        case ePileFrogMiddle:
            return belowFaceUp ? qv::Vec3{0, 1, 0} : qv::Vec3{20, 1, 0};
        default:
            return {0, 1, 0};
    }
}

// Moves along the ray from eye through point to where y equals height. With eye (0,1000,0) and
// point (10,0,10), a height of 500 gives t = 0.5 and (5,500,5). A point level with the eye is
// simply moved to that height.
qv::Vec3 projectToHeight(const qv::Vec3& eye, const qv::Vec3& point, float height) {
    if (point.y == eye.y) {
        return {point.x, height, point.z};
    }
    const float t = (height - eye.y) / (point.y - eye.y);
    return eye + (point - eye) * t;
}

CLICardStack::CLICardStack() {
    objectType = kObjectCardStack;
}

CLICardStack::~CLICardStack() {
    netMoveIds.clear();
}

CardTableHost* CLICardStack::table() const {
    return dynamic_cast<CardTableHost*>(CMNPile::game);
}

CLICard* CLICardStack::cardAt(int32_t index) const {
    return static_cast<CLICard*>(getCardAt(index));
}

CLICardStack* CLICardStack::sourceStack() const {
    return dynamic_cast<CLICardStack*>(sourcePile);
}

void CLICardStack::setGame(CMNGameInstance* g) {
    CMNPile::setGame(g);
    CLIObject3D::game = dynamic_cast<SceneHost*>(g);
}

void CLICardStack::setId(int32_t newId) {
    CMNPile::setId(newId);
    objectId = newId;
}

// The card argument is ignored. The factor depends only on the pile type, and only while the base
// card is at kSmallScale; otherwise it is 1.
float CLICardStack::getOffsetScale(const CMNCard*) const {
    const auto* base = static_cast<const CLICard*>(baseCard);
    if (base == nullptr || base->scale != kSmallScale) {
        return 1.0f;
    }
    switch (type) {
        case ePileColumn:
        case ePileThirteen:
        case ePileGolfColumn:
        case ePileFrogColumn:
            return 0.4f;
        case ePileWaste:
        case ePileDiscard:
        case ePileFrogMiddle:
            return 0.2f;
        default:
            return 0.1f;
    }
}

// The bottom card sits one unit above the pile's position, scaled by the same factor.
qv::Vec3 CLICardStack::getNextCardPosition() const {
    return position + qv::Vec3{0, 1, 0} * getOffsetScale(nullptr);
}

// Gives the offset of the card at index from the card below it, for a pile of count cards, rather
// than an absolute position. An index or count of -1 means the current size, so (-1, -1) asks for
// the offset of a card still to be pushed.
void CLICardStack::getCardPosition(qv::Vec3& out, int32_t index, int32_t count,
                                   bool accumulate) const {
    const int32_t n = getNumCards();
    const int32_t a = index == -1 ? n : index;
    const int32_t b = count == -1 ? n : count;
    qv::Vec3 before;
    // With accumulate and an index past the end, the offsets of every position from n up to index
    // are added together, so the result is measured from the current top card.
    if (accumulate && a > n) {
        getCardPosition(before, a - 1, b, true);
    }
    // A count of zero or less gives only the accumulated part.
    if (b <= 0) {
        out = before;
        return;
    }
    const CMNCard* below = a - 1 < n ? getCardAt(a - 1) : topCard();
    // A missing card below counts as face up.
    const bool belowFaceUp = below == nullptr || below->faceUp;
    bool fanned = false;
    if (type == ePileWaste) {
        // extra counts the incoming cards, capped at kMaxFanned. With fannedCount 3 and count
        // equal to the pile's 10 cards, index 8 is fanned (10 - 8 = 2 < 3) and index 6 is not.
        const int32_t extra = b > n ? std::min(kMaxFanned, fannedCount + b - n) : 0;
        fanned = b - a < fannedCount + extra;
    }
    const float factor = getOffsetScale(below);
    qv::Vec3 offset = cardOffsetFor(type, belowFaceUp, fanned);
    // For example, with n = 44, the pile including the new card spans 44 × 565/44 = 565, while the
    // current top card lies at 43 × 13 = 559, so the new card lands 6 to its right. Other indices
    // take the step of the larger of the count and index + 1.
    if (type == ePileDiscard) {
        // A card still to come lands where the pile laid out with it will hold it: the fan
        // closes up around it afterwards instead of the card jumping back.
        offset.x = a == n && n > 0 ? static_cast<float>(a) * discardStep(a + 1) -
                                         static_cast<float>(a - 1) * discardStep(n)
                                   : discardStep(std::max(b, a + 1));
    }
    // Scaled first, so the small-scale y set just after replaces the scaled y.
    offset = offset * factor;
    // A flat pile keeps only the vertical step.
    if (flat) {
        offset.x = 0;
        offset.z = 0;
    }
    if (baseCard != nullptr && static_cast<CLICard*>(baseCard)->scale == kSmallScale) {
        offset.y = kSmallHeightStep;
    }
    out = offset + before;
}

// Moves only the card's scene position; its offsets and slide state stay as they are.
void CLICardStack::placeCard(CLICard* card, const qv::Vec3& at) {
    card->CLIObject3D::setPosition(at.x, at.y, at.z);
}

// Placed bottom up because each card's position is taken from the card below, which has just been
// placed. With animation, cards are only attached here and their updates slide them into place.
void CLICardStack::layoutCards(bool animated) {
    if (baseCard != nullptr) {
        placeCard(static_cast<CLICard*>(baseCard), position);
    }
    const int32_t n = getNumCards();
    if (n == 0) {
        return;
    }
    CLICard* bottom = cardAt(0);
    bottom->detach();
    placeCard(bottom, getNextCardPosition());
    for (int32_t i = 1; i < n; ++i) {
        CLICard* card = cardAt(i);
        CLICard* below = cardAt(i - 1);
        qv::Vec3 offset;
        getCardPosition(offset, i, n);
        if (animated && slideDuration > 0) {
            card->attachTo(below, offset, slideDuration);
        } else {
            card->currentOffset = offset;
            card->restOffset = offset;
            card->cardBelow = below;
            card->sliding = false;
            placeCard(card, below->position + offset);
        }
    }
}

// The offset is taken before CMNPile::pushCard, while getNumCards still excludes the new card, so
// index -1 means the new card's slot.
void CLICardStack::pushCard(CMNCard* c) {
    auto* card = static_cast<CLICard*>(c);
    if (card == nullptr) {
        return;
    }
    qv::Vec3 at = getNextCardPosition();
    if (CLICard* top = cardAt(getNumCards() - 1)) {
        qv::Vec3 offset;
        getCardPosition(offset, -1, -1, true);
        at = top->position + offset;
        card->cardBelow = top;
        card->currentOffset = offset;
        card->restOffset = offset;
        card->sliding = false;
    } else {
        card->detach();
    }
    // Sets the card's own value again, so its roll matches faceUp whatever pile it came from.
    card->setFaceUp(card->faceUp);
    CMNPile::pushCard(card);
    if (type == ePileWaste) {
        ++fannedCount;
        clampFannedCount();
    }
    // The scale is set before the final placement, because setScale can reposition a small card
    // relative to its card below.
    card->setScale(CLIObject3D::scale);
    placeCard(card, at);
}

CMNCard* CLICardStack::popCard(bool adjustFan) {
    auto* card = static_cast<CLICard*>(CMNPile::popCard(adjustFan));
    if (card != nullptr) {
        card->detach();
        // The fan count shrinks only when the caller asks for it.
        if (type == ePileWaste && adjustFan) {
            --fannedCount;
            clampFannedCount();
        }
    }
    return card;
}

std::unique_ptr<CMNPile> CLICardStack::takeCards(int32_t start) {
    // An out-of-range start returns null and leaves the pile unchanged.
    if (start < 0 || start >= getNumCards()) {
        return nullptr;
    }
    // The moving stack starts where its bottom card lies, not at the pile's foot.
    std::unique_ptr<CMNPile> stack = createEmptyCopy(start);
    if (!stack) {
        return nullptr;
    }
    // A stack taken from index 0 is hit-tested only by its top and bottom cards in
    // onLeftButtonDown.
    stack->wholePile = start == 0;
    // The moving cards are copied out before the pile is cut, then pushed bottom first, so they
    // keep their order in the new stack.
    const std::vector<CMNCard*> moving(cards.begin() + start, cards.end());
    cards.resize(static_cast<size_t>(start));
    for (CMNCard* c : moving) {
        static_cast<CLICard*>(c)->detach();
        stack->pushCard(c);
    }
    if (CMNCard* top = cards.empty() ? baseCard : cards.back()) {
        top->invalidateCache();
    }
    // The waste's fan count drops by one however many cards were taken.
    if (type == ePileWaste) {
        --fannedCount;
        clampFannedCount();
    }
    return stack;
}

// Clamped to between 0 and kMaxFanned, then to no more than the cards in the pile.
void CLICardStack::clampFannedCount() {
    fannedCount = std::clamp(fannedCount, 0, kMaxFanned);
    fannedCount = std::min(fannedCount, getNumCards());
}

bool CLICardStack::canAcceptStack(const CMNPile* stack, bool& foundationFlag) const {
    // A stack can always be dropped back on the pile it came from; any other pile follows the
    // model's rules.
    if (stack != nullptr && stack->sourcePile == this) {
        return true;
    }
    return CMNPile::canAcceptStack(stack, foundationFlag);
}

bool CLICardStack::leavesEmptySpace() const {
    CardTableHost* host = table();
    const CLICardStack* source = sourceStack();
    if (host == nullptr || source == nullptr || host->getDraggedObject() != this) {
        return false;
    }
    // True only while this stack is the one being dragged and it left its free cell or column
    // empty.
    return (source->type == ePileFreeCell || source->type == ePileColumn) && source->isEmpty();
}

void CLICardStack::linkCard(CLICard* card) {
    card->CLIObject3D::device = device;
    card->camera = camera;
    card->particles = particles;
}

// A card from the model is given this pile's device, camera, particles and scale.
CMNCard* CLICardStack::createCard() {
    auto* card = static_cast<CLICard*>(CMNPile::createCard());
    if (card == nullptr) {
        return nullptr;
    }
    linkCard(card);
    card->setScale(CLIObject3D::scale);
    return card;
}

// Returns null without a game or when the game's new pile is not a CLICardStack. The copy has id
// -1 and this pile's type, scene links and slide time; it starts at the position of the card at
// index, or at this pile's position when there is none, and gets its own base card.
std::unique_ptr<CMNPile> CLICardStack::createEmptyCopy(int32_t index) {
    if (CMNPile::game == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CMNPile> copy = CMNPile::game->createPile();
    auto* stack = dynamic_cast<CLICardStack*>(copy.get());
    if (stack == nullptr) {
        return nullptr;
    }
    stack->setId(-1);
    stack->type = type;
    stack->sourcePile = this;
    stack->setGame(CMNPile::game);
    stack->CLIObject3D::device = device;
    stack->camera = camera;
    stack->particles = particles;
    stack->slideDuration = slideDuration;
    const CLICard* at = cardAt(index);
    const qv::Vec3 p = at != nullptr ? at->position : position;
    stack->setPosition(p.x, p.y, p.z);
    stack->restoreDeviceObjects();
    stack->getBaseCard();
    return copy;
}

// Made on first request. The rank is set before reloadTextures, so restoreDeviceObjects chooses
// kSlotTexture as its back, which is all render draws for this rank.
CMNCard* CLICardStack::getBaseCard() {
    if (baseCard == nullptr && CMNPile::game != nullptr) {
        auto* card = static_cast<CLICard*>(createCard());
        if (card != nullptr) {
            baseCard = card;
            placeCard(card, position);
            card->rank = kRankBase;
            card->suit = 4;
            card->setGame(CMNPile::game);
            card->setId(CMNPile::game->nextObjectId());
            card->reloadTextures();
        }
    }
    return baseCard;
}

// Only the pile's cards are updated, not the base card.
void CLICardStack::update(float dt) {
    for (CMNCard* c : cards) {
        static_cast<CLICard*>(c)->update(dt);
    }
}

// The base card shows only while the pile is empty. Cards are drawn bottom to top, so later cards
// cover earlier ones.
void CLICardStack::render(qv::gfx::Device* target) {
    if (cards.empty()) {
        if (baseCard != nullptr) {
            static_cast<CLICard*>(baseCard)->render(target);
        }
        return;
    }
    for (CMNCard* c : cards) {
        static_cast<CLICard*>(c)->render(target);
    }
}

void CLICardStack::setVisible(bool v) {
    CLIObject3D::setVisible(v);
    // Only the first value is kept in visibleAfterMove; later calls change the visibility but not
    // that value.
    if (!visibleAfterMoveStored) {
        visibleAfterMoveStored = true;
        visibleAfterMove = v;
    }
}

void CLICardStack::restoreDeviceObjects() {
    if (auto* base = static_cast<CLICard*>(baseCard)) {
        base->CLIObject3D::device = device;
        base->restoreDeviceObjects();
    }
    for (CMNCard* c : cards) {
        auto* card = static_cast<CLICard*>(c);
        card->CLIObject3D::device = device;
        card->restoreDeviceObjects();
    }
}

void CLICardStack::releaseMesh() {
    if (auto* base = static_cast<CLICard*>(baseCard)) {
        base->deleteDeviceObjects();
    }
    for (CMNCard* c : cards) {
        static_cast<CLICard*>(c)->deleteDeviceObjects();
    }
}

// Cards are placed from their currentOffset rather than restOffset, so a card in mid-slide keeps
// its point along the slide when the pile moves.
void CLICardStack::setPosition(float x, float y, float z) {
    if (position == qv::Vec3{x, y, z}) {
        return;
    }
    CLIObject3D::setPosition(x, y, z);
    if (baseCard != nullptr) {
        placeCard(static_cast<CLICard*>(baseCard), position);
    }
    CLICard* below = nullptr;
    for (CMNCard* c : cards) {
        auto* card = static_cast<CLICard*>(c);
        placeCard(card,
                  below == nullptr ? getNextCardPosition() : below->position + card->currentOffset);
        below = card;
    }
}

// The base card is scaled first because each card's setScale reads getOffsetScale, which checks
// the base card's scale.
void CLICardStack::setScale(float s) {
    if (s == CLIObject3D::scale) {
        return;
    }
    CLIObject3D::setScale(s);
    if (baseCard != nullptr) {
        static_cast<CLICard*>(baseCard)->setScale(s);
    }
    for (CMNCard* c : cards) {
        static_cast<CLICard*>(c)->setScale(s);
    }
}

bool CLICardStack::cardBox(CLICard* card, qv::Vec3& outMin, qv::Vec3& outMax) {
    // Without a card, the box collapses to the pile's position and false is returned.
    if (card == nullptr) {
        outMin = outMax = position;
        return false;
    }
    card->getWorldBounds(outMin, outMax);
    return true;
}

void CLICardStack::getWorldBounds(qv::Vec3& outMin, qv::Vec3& outMax) {
    if (cards.empty()) {
        cardBox(static_cast<CLICard*>(baseCard), outMin, outMax);
        return;
    }
    qv::Vec3 bottomMin, bottomMax, topMin, topMax;
    cardBox(cardAt(0), bottomMin, bottomMax);
    cardBox(cardAt(getNumCards() - 1), topMin, topMax);
    // x and y come from the bottom card; z runs from the top card's minimum to the bottom card's
    // maximum.
    outMin = {bottomMin.x, bottomMin.y, topMin.z};
    outMax = {topMax.x, topMax.y, bottomMax.z};
}

void CLICardStack::computeBounds() {
    qv::Vec3 lo, hi;
    getWorldBounds(lo, hi);
    boundsMin = lo - position;
    boundsMax = hi - position;
}

// Turning the flag on marks only the top card; turning it off clears every card but not the base.
void CLICardStack::setAuxFlag(bool on) {
    if (on) {
        if (CLICard* top = cardAt(getNumCards() - 1)) {
            top->auxFlag = true;
        }
        return;
    }
    for (CMNCard* c : cards) {
        static_cast<CLICard*>(c)->auxFlag = false;
    }
}

bool CLICardStack::getDropOverlap(CLICardStack* stack, float& area) {
    area = 0;
    if (stack == nullptr) {
        return false;
    }
    qv::Vec3 lo, hi;
    // This pile's box covers its bottom and top cards, or just the base card when the pile is
    // empty.
    if (cards.empty()) {
        cardBox(static_cast<CLICard*>(baseCard), lo, hi);
    } else {
        qv::Vec3 bLo, bHi, tLo, tHi;
        cardBox(cardAt(0), bLo, bHi);
        cardBox(cardAt(getNumCards() - 1), tLo, tHi);
        lo = {std::min(bLo.x, tLo.x), std::min(bLo.y, tLo.y), std::min(bLo.z, tLo.z)};
        hi = {std::max(bHi.x, tHi.x), std::max(bHi.y, tHi.y), std::max(bHi.z, tHi.z)};
    }
    qv::Vec3 sLo, sHi;
    stack->getWorldBounds(sLo, sHi);
    // Without a camera, the eye is taken to be straight above at y 1000.
    const qv::Vec3 eye = camera != nullptr ? camera->current().eye : qv::Vec3{0, 1000, 0};
    const float h = position.y;
    float minX = std::numeric_limits<float>::max(), minZ = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxZ = maxX;
    // The dragged stack's top face corners are projected from the eye onto this pile's height, so
    // the overlap is measured as the player sees it.
    for (const qv::Vec3& corner : {qv::Vec3{sLo.x, sHi.y, sLo.z}, qv::Vec3{sHi.x, sHi.y, sLo.z},
                                   qv::Vec3{sLo.x, sHi.y, sHi.z}, qv::Vec3{sHi.x, sHi.y, sHi.z}}) {
        const qv::Vec3 p = projectToHeight(eye, corner, h);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    const float x0 = std::max(minX, lo.x), x1 = std::min(maxX, hi.x);
    const float z0 = std::max(minZ, lo.z), z1 = std::min(maxZ, hi.z);
    // The area is the xz rectangle the two boxes share; with no overlap it stays 0 and false is
    // returned.
    if (x0 < x1 && z0 < z1) {
        area = (x1 - x0) * (z1 - z0);
        return true;
    }
    return false;
}

void CLICardStack::clearMarker(qv::Vec3, qv::Vec3, qv::Vec3) {
    if (marker != nullptr) {
        marker->dead = true;
        marker = nullptr;
    }
}

// Read by onLeftButtonUp to tell a click from a drag.
void CLICardStack::stampPress() {
    dragMoved = false;
    pressTime = gCurrentTime.load();
}

void CLICardStack::popNetMoveId() {
    if (!netMoveIds.empty()) {
        netMoveIds.pop_front();
    }
}

void CLICardStack::pauseTimer() {
    savedStamp = lastTouched;
    timerPaused = true;
    pauseTime = gCurrentTime.load();
}

void CLICardStack::resumeTimer(double pausedSeconds) {
    // For example, a stamp of 100 with 20 paused seconds gives 120.
    lastTouched = savedStamp + pausedSeconds;
    savedStamp = 0;
    timerPaused = false;
}

void CLICardStack::restartTimer() {
    lastTouched = gCurrentTime.load() - savedStamp;
    savedStamp = 0;
}

void CLICardStack::onLeftButtonDown(qv::Vec3 origin, qv::Vec3 direction, qv::Vec3) {
    CardTableHost* host = table();
    if (host == nullptr) {
        return;
    }
    const int32_t n = getNumCards();
    int32_t picked = -1;
    qv::Vec3 hit;
    auto hits = [&](CLICard* card, qv::Vec3& point) {
        return card != nullptr && card->intersectRay(origin.x, origin.y, origin.z, direction.x,
                                                     direction.y, direction.z, point);
    };
    // A whole-pile stack is tested at its top card first, then at its bottom card.
    if (wholePile) {
        if (hits(cardAt(n - 1), hit)) {
            picked = n - 1;
        } else if (hits(cardAt(0), hit)) {
            picked = 0;
        }
    } else {
        float best = std::numeric_limits<float>::max();
        for (int32_t i = 0; i < n; ++i) {
            qv::Vec3 point;
            if (hits(cardAt(i), point)) {
                const float d = squaredDistance(point, origin);
                // When two hits are at the same distance, the later card lies on top, so the test
                // keeps it.
                if (d <= best) {  // a later card at an equal distance lies on top
                    best = d;
                    picked = i;
                    hit = point;
                }
            }
        }
    }
    bool drag = false;
    switch (type) {
        case ePileStock: {
            CMNPlayer* local = host->getLocalPlayer();
            if (local == nullptr) {
                return;
            }
            auto* feed = dynamic_cast<CLICardStack*>(local->waste.get());
            // No deal while the local waste awaits the network or the host refuses the stock
            // click.
            if ((feed != nullptr && feed->netLocked) || !host->allowStockClick(local)) {
                return;
            }
            CMNPile::game->dealFromStock(local, false);
            return;
        }
        case ePileColumn:
        case ePileFreeCell:
        case ePileFrogColumn:
            // Any face-up card can be dragged, together with everything above it.
            drag = picked >= 0 && cardAt(picked)->faceUp;
            break;
        case ePileFoundation:
        case ePileWaste:
        case ePileThirteen:
            // Only the top card can be dragged.
            drag = picked >= 0 && picked == n - 1;
            break;
        case ePileGolfColumn:
            // The top card is moved by the host; these piles never start a drag.
            if (picked >= 0 && picked == n - 1) {
                host->autoMoveTopCard(this);
            }
            return;
        default:
            return;
    }
    if (!drag) {
        return;
    }
    // takeCards removes the cards from this pile before the drag starts.
    CLICardStack* stack = host->adoptStack(takeCards(picked));
    if (stack == nullptr) {
        return;
    }
    stack->stampPress();
    host->beginDrag(stack, hit, origin, direction);
}

void CLICardStack::onLeftButtonUp(qv::Vec3, qv::Vec3, qv::Vec3) {
    CardTableHost* host = table();
    CLICardStack* source = sourceStack();
    if (host == nullptr || source == nullptr) {
        return;
    }
    // Runs on the dragged stack. It counts as a click only when released within the double-click
    // time and never moved.
    const bool click =
        gCurrentTime.load() - pressTime < host->getDoubleClickSeconds() && !dragMoved;
    setAuxFlag(false);
    bool recentlyTouched = false;
    CLICardStack* target = host->getDropTarget(this, recentlyTouched);
    // A drop on any other pile becomes a move request.
    if (target != nullptr && target != source) {
        host->requestMove(host->getLocalPlayer(), source, target, this, host->isNetworkGame());
        return;
    }
    host->playSound(kReturnSound);
    // A click that never moved the cards puts them straight back, wherever it was let go: a
    // flight back would leave the second press of a double click nothing to land on.
    if ((target == source || target == nullptr) && click) {
        source->moveAllFrom(*this);
        source->layoutCards(true);
        layoutCards(true);
        dead = true;
        return;
    }
    // Otherwise the cards fly back to their source.
    host->startAnimatedMove(source, source, this, target == nullptr);
}

void CLICardStack::onLeftDoubleClick(qv::Vec3, qv::Vec3, qv::Vec3) {
    setAuxFlag(false);
    // Deck, stock and foundation stacks ignore double clicks.
    if (type == ePileDeck || type == ePileStock || type == ePileFoundation) {
        return;
    }
    CardTableHost* host = table();
    CLICardStack* source = sourceStack();
    if (host == nullptr || source == nullptr) {
        return;
    }
    if (CLICardStack* target = host->findSharedTarget(this)) {
        host->requestMove(host->getLocalPlayer(), source, target, this, host->isNetworkGame());
        // The stack is only marked finished when a target was found.
        finished = true;
    }
}
