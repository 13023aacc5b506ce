/*
 * Gives each table card its client side: it picks the face, back and owner-colour texture files,
 * slides the card after the card it lies on, flies it along a timed straight path and draws it as
 * textured quads. restoreDeviceObjects resolves the texture indices that render looks up, so it
 * has to run again whenever suit, rank or the card set changes; onValueChanged does this. Each
 * update reads gCurrentTime once and then advances, in this order, the flight, the highlight
 * timeout and the slide. The settings' card set is read through cardSetFromSettings, which guards
 * its logging with a lock so that any thread may call it.
 */
#include "client/card.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "client/card_stack.h"
#include "client/card_table_host.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "model/game_instance.h"
#include "model/player.h"
#include "platform/gfx/device.h"
#include "resources/resource_manager.h"
#include "scene/mesh_drawing.h"
#include "scene/scene_host.h"

namespace {

// Half extents of the card's local box at scale 1; restoreDeviceObjects multiplies them by the
// current scale.
constexpr float kHalfWidth = 25;
constexpr float kHalfLength = 40;
// The highlight's opacity just after a touch, and the lowest it fades to; highlightAlpha uses
// both.
constexpr float kHighlightStart = 0.9f;
constexpr float kHighlightFloor = 0.2f;
constexpr uint32_t kCardStride = sizeof(CardVertex);
// First vertices of the face quad and the back quad in the card vertex buffer; each quad is four
// vertices drawn as a two-triangle strip.
constexpr uint32_t kFaceFirstVertex = 0;
constexpr uint32_t kBackFirstVertex = 4;
// Index into kColourFiles and colourTextures used when the card has no last player.
constexpr int32_t kDealerSlot = 4;
constexpr char16_t kSlotTexture[] = u"cardSlotGeneric.png";
constexpr char16_t kDefaultBack[] = u"cardBack01.png";
// This order must match colourTextures and ownerColourSlot: slots 0 to 3 are the player colours
// and slot 4 is the dealer's.
constexpr const char16_t* kColourFiles[] = {u"cardColorRed.png", u"cardColorBlue.png",
                                            u"cardColorYellow.png", u"cardColorGreen.png",
                                            u"cardColorDealer.png"};
// Longer set names than this are not ours.
constexpr size_t kMaxCardSetLength = 8;
// The card-front sets there are faces for are 1 to kCardSetCount; set 1 has the plain names.
constexpr int32_t kCardSetCount = 3;
constexpr int32_t kPlainCardSet = 1;

// The set number a setting names when we have faces for it, else 0.
int32_t knownCardSet(const std::u16string& value) {
    // Only a single character from '1' to '0' + kCardSetCount passes, so "2" gives 2, while "4",
    // "12" and "" give 0.
    if (value.size() == 1 && value[0] >= u'1' && value[0] < u'1' + kCardSetCount) {
        return value[0] - u'0';
    }
    return 0;
}

// Suits outside 1 to 4 give an empty letter, and the file name is then built without one.
std::u16string suitLetter(int32_t suit) {
    switch (suit) {
        case 1:
            return u"D";
        case 2:
            return u"H";
        case 3:
            return u"C";
        case 4:
            return u"S";
        default:
            return {};
    }
}

// Ranks 2 to 10 are written as decimal digits, each char widened to char16_t. placeholderIsKing
// lets kRankBase share the king's letter, which is how cardFaceFileName gives the placeholder a
// face. Any other rank gives an empty string.
std::u16string rankText(int32_t rank, bool placeholderIsKing) {
    if (rank == 1) {
        return u"A";
    }
    if (rank >= 2 && rank <= 10) {
        std::u16string out;
        for (char c : std::to_string(rank)) {
            out.push_back(static_cast<char16_t>(c));
        }
        return out;
    }
    if (rank == 11) {
        return u"J";
    }
    if (rank == 12) {
        return u"Q";
    }
    if (rank == 13 || (rank == kRankBase && placeholderIsKing)) {
        return u"K";
    }
    return {};
}

// The setting names a file in the textures folder: only short letter-and-digit names are
// taken, so that it can never lead out of that folder.
bool isPlainSetName(const std::u16string& set) {
    // The length is checked before the scan. Each code unit must be below 128 before isalnum sees
    // it, so a wide character is never narrowed into a byte that passes. An empty name passes and
    // appends nothing.
    return set.size() <= kMaxCardSetLength && std::all_of(set.begin(), set.end(), [](char16_t c) {
               return c < 128 && std::isalnum(static_cast<unsigned char>(c));
           });
}

// Two triangles of a strip starting at firstVertex, which is one four-vertex quad.
void drawQuad(qv::gfx::Device& device, uint32_t firstVertex) {
    device.drawPrimitive(qv::gfx::PrimitiveType::TriangleStrip, firstVertex, 2);
}

// Alpha goes into both diffuse and ambient, so the highlight pass can fade the lit colour through
// this material alone.
qv::gfx::Material whiteMaterial(float alpha) {
    qv::gfx::Material m;
    m.diffuse = {1, 1, 1, alpha};
    m.ambient = {1, 1, 1, alpha};
    return m;
}

}  // namespace

// Unlike cardFaceFileName, the placeholder rank gets no letter here. For example, suit 2, rank 12
// and prefix u"card" give "cardHQ.png".
std::u16string getCardTextureName(int32_t suit, int32_t rank, const std::u16string& prefix) {
    return prefix + suitLetter(suit) + rankText(rank, false) + u".png";
}

std::u16string cardFaceFileName(const std::u16string& cardSet, int32_t suit, int32_t rank) {
    // Checked first, so a wild card ignores both the set and the rank.
    if (suit == kSuitWild) {
        return u"cardWC.png";
    }
    std::u16string name = u"card";
    // Set "1" keeps the bare "card" prefix; any other accepted set is appended, so set "2", suit
    // 4, rank 1 gives "card2SA.png".
    if (cardSet != u"1") {
        if (isPlainSetName(cardSet)) {
            name += cardSet;
        } else {
            // A rejected name is dropped, and the plain set's face is loaded instead.
            gLog.log(3, u"CLICard: card set setting ignored, not a set name");
        }
    }
    return name + suitLetter(suit) + rankText(rank, true) + u".png";
}

// Falls by 0.4 per second: 0 s gives 0.9, 1 s gives 0.5, and 2 s would give 0.1 but is held at
// 0.2. A negative time gives more than 0.9.
float highlightAlpha(double secondsSinceTouch) {
    const float a = kHighlightStart - static_cast<float>(secondsSinceTouch / 2.5);
    return std::max(a, kHighlightFloor);
}

// Calls CLICard::reset by name, so a new card gets its start values through the same path a
// released card takes.
CLICard::CLICard() {
    CLICard::reset();
}

// Null when no game is set or the game is not a CardTableHost.
CardTableHost* CLICard::table() const {
    return dynamic_cast<CardTableHost*>(CMNCard::game);
}

// Keeps the model's and the scene's game pointers in step; the scene pointer is null when g is not
// a SceneHost.
void CLICard::setGame(CMNGameInstance* g) {
    CMNCard::setGame(g);
    CLIObject3D::game = dynamic_cast<SceneHost*>(g);
}

// The scene object's id follows the model's card id.
void CLICard::setId(int32_t id) {
    CMNCard::setId(id);
    objectId = id;
}

// Face up means a roll of 0. Any other roll makes render treat the card as tilted and draw its
// back as well.
void CLICard::setFaceUp(bool up) {
    CMNCard::setFaceUp(up);
    rotation.roll = up ? 0.0f : kFaceDownRoll;
}

void CLICard::stampTouchTime() {
    CMNCard::stampTouchTime();
    highlight = true;
}

// Goes through the virtual stampTouchTime, so the model's touch time and the highlight start
// together; update ends the highlight kHighlightSeconds later.
void CLICard::touch() {
    stampTouchTime();
    highlight = true;
}

// Returns the card to its unlent state: no game, no texture indices, no card below, no flight or
// slide, face down, scale 1 and visible. The pool calls this on release, so every per-game field
// has to be cleared here.
void CLICard::reset() {
    CMNCard::reset();
    CLIObject3D::game = nullptr;
    faceTexture = -1;
    backTexture = -1;
    colourTextures.fill(-1);
    objectType = kObjectCard;
    inFlight = flightStarted = highlight = attached = sliding = false;
    cardBelow = nullptr;
    currentOffset = slideStartOffset = restOffset = {};
    slideDuration = slideStartTime = 0;
    countOffPoints = 0;
    position = velocity = acceleration = {};
    rotation = {0, 0, kFaceDownRoll};
    scale = 1.0f;
    boundsMin = {-kHalfWidth, 0, -kHalfLength};
    boundsMax = {kHalfWidth, 0, kHalfLength};
    dead = false;
    auxFlag = false;
    visible = true;
}

// Rescales the bounds and refetches every texture index for the current suit, rank and settings.
void CLICard::restoreDeviceObjects() {
    boundsMin = qv::Vec3{-kHalfWidth, 0, -kHalfLength} * scale;
    boundsMax = qv::Vec3{kHalfWidth, 0, kHalfLength} * scale;
    loadFaceTexture();
    std::u16string back = kSlotTexture;
    // The placeholder's back is always the slot image. Other cards take the table's back, or
    // kDefaultBack when the game is not a CardTableHost.
    if (rank != kRankBase) {
        CardTableHost* host = table();
        back = host != nullptr ? host->getCardBackTexture() : kDefaultBack;
    }
    backTexture = gResourceManager.fetchTextureIndex(back);
    for (size_t i = 0; i < colourTextures.size(); ++i) {
        colourTextures[i] = gResourceManager.fetchTextureIndex(kColourFiles[i]);
    }
}

void CLICard::loadFaceTexture() {
    // The set number, always from 1 to kCardSetCount, is turned into text for cardFaceFileName.
    const std::u16string set = intToWString(cardSetFromSettings());
    faceTexture = gResourceManager.fetchTextureIndex(cardFaceFileName(set, suit, rank));
}

int32_t CLICard::cardSetFromSettings() {
    const std::u16string value = gConfig.getString(u"cfgCardSet", u"");
    if (value.empty()) {
        return kPlainCardSet;
    }
    // A valid setting wins over the default.
    if (const int32_t set = knownCardSet(value); set != 0) {
        return set;
    }
    // A bad value takes the set the settings hold when the player never chose one.
    const int32_t defaultSet = knownCardSet(WFConfig::defaultValue(u"cfgCardSet"));
    // When the default is not a known set either, the plain set is used.
    const int32_t used = defaultSet != 0 ? defaultSet : kPlainCardSet;
    // Every card asks as its faces load, on the loading threads too: one line per bad value.
    static std::mutex reportedLock;
    static std::u16string reported;
    // The lock is held across the compare and the write of reported, so two threads reading the
    // same bad value log it only once.
    std::lock_guard guard(reportedLock);
    // Only a change of bad value is logged, so a setting that alternates between two bad values
    // logs at every switch.
    if (value != reported) {
        reported = value;
        gLog.log(1, u"CLICard::cardSetFromSettings--> no card set [%s]; set %d is used", value,
                 used);
    }
    return used;
}

void CLICard::setScale(float s) {
    // The early return matters: applying the pile's factor to an offset that is already small
    // would shrink it again.
    if (s == scale) {
        return;
    }
    CLIObject3D::setScale(s);
    auto* pile = dynamic_cast<CLICardStack*>(holder);
    // Only when shrinking to kSmallScale on top of another card in a CLICardStack. The offset is
    // scaled at once, with no slide: in a column whose base card is already small, {0, 1, -15.2}
    // becomes {0, 0.4, -6.08}.
    if (cardBelow != nullptr && s == CLICardStack::kSmallScale && pile != nullptr) {
        restOffset = currentOffset * pile->getOffsetScale(cardBelow);
        currentOffset = restOffset;
        const qv::Vec3 p = cardBelow->position + restOffset;
        setPosition(p.x, p.y, p.z);
    }
}

void CLICard::attachTo(CLICard* below, const qv::Vec3& offset, double duration) {
    attached = true;
    sliding = true;
    cardBelow = below;
    // The slide starts from where the card now lies relative to below, so a card that is away from
    // the pile glides back. Without a card below, the start offset is zero.
    slideStartOffset = below != nullptr ? position - below->position : qv::Vec3{};
    restOffset = offset;
    // A negative duration becomes 0, which stepSlide treats as an immediate jump.
    slideDuration = std::max(duration, 0.0);
    slideStartTime = gCurrentTime.load();
    // Exact equality of start and rest offsets skips the slide entirely.
    if (slideStartOffset == restOffset) {
        sliding = false;
    }
}

void CLICard::detach() {
    cardBelow = nullptr;
    attached = false;
    sliding = false;
    currentOffset = restOffset = slideStartOffset = {};
}

// Walks down the cardBelow chain, adding each rest offset to the bottom card's actual position, so
// a card in mid-slide reports where it will settle. A bottom card at (0,0,0) with two offsets of
// {0,1,-5} gives (0,2,-10) for the third card.
qv::Vec3 CLICard::getRestPosition() const {
    if (cardBelow != nullptr) {
        return cardBelow->getRestPosition() + restOffset;
    }
    return position;
}

// Only records the flight. stepFlight begins it at the first update after startTime, a
// gCurrentTime value stored here as float, and takes the start position at that moment.
void CLICard::startFlight(float x, float y, float z, float pitch, float duration, float startTime) {
    inFlight = true;
    flightStarted = false;
    flightTarget = {x, y, z};
    flightTargetPitch = pitch;
    flightDuration = duration;
    flightStartTime = startTime;
}

// Only a card that is face up with no pitch or roll skips drawing its back.
bool CLICard::isFaceUpAndFlat() const {
    return faceUp && rotation.pitch == 0 && rotation.roll == 0;
}

int32_t CLICard::ownerColourSlot() const {
    if (lastPlayer == nullptr) {
        return kDealerSlot;
    }
    const int32_t seat = lastPlayer->index;
    // Seats 0 to 2 keep their own slot; any other index, negative ones included, gets slot 3.
    return seat >= 0 && seat <= 2 ? seat : 3;
}

void CLICard::update(float) {
    const double now = gCurrentTime.load();
    stepFlight(now);
    // highlightAlpha reaches its floor 1.75 s after the touch, so the last 0.75 s of the highlight
    // are drawn at 0.2.
    if (highlight && touchTime + kHighlightSeconds < now) {
        highlight = false;
    }
    stepSlide(now);
}

void CLICard::stepFlight(double now) {
    // The flight begins at the first update strictly after the start time, and flightStartTime is
    // reset to now, so a late update does not make the card jump part of the way.
    if (inFlight && !flightStarted && now > flightStartTime) {
        flightStarted = true;
        flightStartTime = static_cast<float>(now);
        flightStartPosition = position;
        flightStartPitch = rotation.pitch;
    }
    if (!flightStarted) {
        return;
    }
    // Once the time is past, the card snaps to the target. Both flags are cleared before the
    // points are changed, so countOffPoints is taken from the player only once.
    if (flightStartTime + flightDuration < now) {
        position = flightTarget;
        rotation.pitch = flightTargetPitch;
        inFlight = flightStarted = false;
        // A card counted off without an owner has nobody to take the points from.
        if (lastPlayer != nullptr) {
            lastPlayer->setPoints(lastPlayer->points - countOffPoints);
        }
        return;
    }
    // Zero duration gives t = 1. With a duration of 0.5, an update 0.2 s in gives t = 0.4, so
    // position and pitch are 40% of the way.
    float t = flightDuration > 0 ? static_cast<float>((now - flightStartTime) / flightDuration) : 1;
    t = std::min(t, 1.0f);
    position = flightStartPosition + (flightTarget - flightStartPosition) * t;
    rotation.pitch = flightStartPitch + t * (flightTargetPitch - flightStartPitch);
}

void CLICard::stepSlide(double now) {
    if (cardBelow == nullptr) {
        return;
    }
    if (sliding) {
        // For example, from {0,1,0} to {0,1,-15.2} over 0.2 s, an update 0.1 s in gives t = 0.5
        // and the offset {0,1,-7.6}.
        double t = 1;
        if (slideDuration > 0) {
            t = (now - slideStartTime) / slideDuration;
        }
        // Reaching t = 1 or a zero duration ends the slide exactly on restOffset.
        if (t >= 1 || slideDuration <= 0) {
            t = 1;
            sliding = false;
        }
        currentOffset = slideStartOffset + (restOffset - slideStartOffset) * static_cast<float>(t);
        // Positioned from the card below's current position on every call, so a card resting on a
        // sliding card moves along with it.
        const qv::Vec3 p = cardBelow->position + currentOffset;
        setPosition(p.x, p.y, p.z);
    } else if (attached && !(position - cardBelow->position == restOffset)) {
        auto* pile = dynamic_cast<CLICardStack*>(holder);
        attachTo(cardBelow, restOffset, pile != nullptr ? pile->slideDuration : 0.0);
    }
}

void CLICard::render(qv::gfx::Device* target) {
    const qv::gfx::VertexBufferId buffer = gResourceManager.cardVertexBuffer();
    // Nothing is drawn without a device or before the card vertex buffer exists.
    if (target == nullptr || buffer == 0) {
        return;
    }
    using qv::gfx::Blend;
    using qv::gfx::RenderState;
    target->setTransform(qv::gfx::TransformKind::World, worldMatrix());
    target->setVertexFormat(kCardVertexFormat);
    target->setStreamSource(buffer, kCardStride);
    // A tilted card raises the ambient to full white for this draw, and the last step sets it back
    // to 0.
    const bool tilted = rotation.pitch != 0 || rotation.roll != 0;
    if (tilted) {
        target->setRenderState(RenderState::Ambient, 0xffffffffu);
    }
    // The placeholder draws only its back quad, blended One / InvSrcColor. Afterwards the blend
    // factors are set to SrcAlpha / InvSrcAlpha with blending off, the same states the highlight
    // pass leaves.
    if (rank == kRankBase) {
        target->setRenderState(RenderState::AlphaBlendEnable, 1);
        target->setRenderState(RenderState::SrcBlend, qv::gfx::v(Blend::One));
        target->setRenderState(RenderState::DestBlend, qv::gfx::v(Blend::InvSrcColor));
        target->setMaterial(whiteMaterial(1));
        target->setTexture(0, cachedTexture(backTexture));
        drawQuad(*target, kBackFirstVertex);
        target->setRenderState(RenderState::SrcBlend, qv::gfx::v(Blend::SrcAlpha));
        target->setRenderState(RenderState::DestBlend, qv::gfx::v(Blend::InvSrcAlpha));
        target->setRenderState(RenderState::AlphaBlendEnable, 0);
    } else {
        target->setMaterial(whiteMaterial(1));
        target->setRenderState(RenderState::Lighting, 1);
        target->setTexture(0, cachedTexture(faceTexture));
        drawQuad(*target, kFaceFirstVertex);
        // The overlay is drawn over the same face quad with alpha blending, using the colour of
        // the card's owner.
        if (highlight) {
            target->setRenderState(RenderState::AlphaBlendEnable, 1);
            target->setRenderState(RenderState::SrcBlend, qv::gfx::v(Blend::SrcAlpha));
            target->setRenderState(RenderState::DestBlend, qv::gfx::v(Blend::InvSrcAlpha));
            target->setMaterial(whiteMaterial(highlightAlpha(gCurrentTime.load() - touchTime)));
            target->setTexture(0, cachedTexture(colourTextures[ownerColourSlot()]));
            // The overlay's opacity is the material's: the texture alpha is taken times the
            // lit colour's, so the colour fades.
            using qv::gfx::TextureStageState;
            // Stage 0's alpha op and second argument are saved so that they can be restored once
            // the overlay is drawn.
            const uint32_t alphaOp = target->textureStageState(0, TextureStageState::AlphaOp);
            const uint32_t alphaArg2 = target->textureStageState(0, TextureStageState::AlphaArg2);
            target->setTextureStageState(0, TextureStageState::AlphaOp,
                                         qv::gfx::v(qv::gfx::TextureOp::Modulate));
            target->setTextureStageState(0, TextureStageState::AlphaArg2,
                                         qv::gfx::texarg::kDiffuse);
            drawQuad(*target, kFaceFirstVertex);
            target->setTextureStageState(0, TextureStageState::AlphaOp, alphaOp);
            target->setTextureStageState(0, TextureStageState::AlphaArg2, alphaArg2);
            target->setRenderState(RenderState::AlphaBlendEnable, 0);
        }
        // A face-down or tilted card also draws its back quad after the face.
        if (!isFaceUpAndFlat()) {
            target->setMaterial(whiteMaterial(1));
            target->setTexture(0, cachedTexture(backTexture));
            drawQuad(*target, kBackFirstVertex);
        }
    }
    if (tilted) {
        target->setRenderState(RenderState::Ambient, 0);
    }
}
