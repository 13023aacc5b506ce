// Client game, set-up: new games with their players, characters and names, the render list
// and the objects the instance owns, the clear, the removal of a player, the table's
// resources and the device life cycle of the scenery and scene objects.
#include <algorithm>

#include "ai/solver_manager.h"
#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_host.h"
#include "client/client_player.h"
#include "client/hud_resources.h"
#include "client/unlit_object.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "platform/random.h"
#include "platform/replay_seed.h"
#include "resources/resource_manager.h"
#include "scene/avatar.h"
#include "scene/camera_controller.h"
#include "scene/card_plane.h"
#include "scene/d3d_font.h"
#include "scene/particle_manager.h"
#include "scene/shot_clock.h"
#include "scene/sky_box.h"
#include "scene/terrain.h"

namespace {

// Both name tables hold exactly this many keys; the pick functions index them modulo this count.
constexpr int32_t kNameCount = 14;
constexpr const char16_t* kMaleNames[kNameCount] = {
    u"cliGame.maleNameMark",    u"cliGame.maleNameJim",   u"cliGame.maleNameSam",
    u"cliGame.maleNameFrank",   u"cliGame.maleNameTom",   u"cliGame.maleNameJames",
    u"cliGame.maleNameMichael", u"cliGame.maleNameJacob", u"cliGame.maleNameDavid",
    u"cliGame.maleNameDimitri", u"cliGame.maleNameJoe",   u"cliGame.maleNameZachary",
    u"cliGame.maleNameWilliam", u"cliGame.maleNameBob"};
constexpr const char16_t* kFemaleNames[kNameCount] = {
    u"cliGame.femaleNameMary",    u"cliGame.femaleNameKate",    u"cliGame.femaleNameAna",
    u"cliGame.femaleNameBeth",    u"cliGame.femaleNameElena",   u"cliGame.femaleNameNikki",
    u"cliGame.femaleNameAmalia",  u"cliGame.femaleNameCorinne", u"cliGame.femaleNameMadison",
    u"cliGame.femaleNameAlexis",  u"cliGame.femaleNameAmber",   u"cliGame.femaleNameHaley",
    u"cliGame.femaleNameJasmine", u"cliGame.femaleNameHannah"};
// Number of random swaps used to shuffle the three non-local characters.
constexpr int32_t kCharacterShuffles = 200;
constexpr char16_t kPlayerOneKey[] = u"cliGame.playerOne";

// Maps the setting values "1", "2" and "3" to characters 2, 3 and 4. Anything else, including the
// default "0", gives character 1.
int32_t localCharacterFromSetting() {
    const std::u16string value = gConfig.getString(u"localCharacter", u"0");
    if (value == u"1") {
        return 2;
    }
    if (value == u"2") {
        return 3;
    }
    if (value == u"3") {
        return 4;
    }
    return 1;
}

// Appends a space and the number, for example ("Bob", 3) gives "Bob 3".
std::u16string numbered(const std::u16string& name, int32_t n) {
    std::u16string out = name + u" ";
    for (char c : std::to_string(n)) {
        out.push_back(static_cast<char16_t>(c));
    }
    return out;
}

}  // namespace

std::u16string CLIGameInstance::pickMaleName() {
    return gResourceManager.getText(kMaleNames[qv::wfRand() % kNameCount]);
}

std::u16string CLIGameInstance::pickFemaleName() {
    return gResourceManager.getText(kFemaleNames[qv::wfRand() % kNameCount]);
}

void CLIGameInstance::newGame(int32_t n, int32_t gameType, int32_t difficulty, int32_t optionValue,
                              bool replay) {
    // Fewer than 1 or more than 4 players, or a type whose options fail to initialize, is logged
    // and leaves the game untouched.
    if (n < 1 || n > 4 || !initGameOptions(gameType, options)) {
        gLog.log(3, u"CLIGameInstance::newGame refused %d players of type %d", n, gameType);
        return;
    }
    const int32_t local = localCharacterFromSetting();
    std::array<int32_t, 3> others{};
    // others holds the three characters other than the local one, in ascending order. For local 2
    // it holds {1, 3, 4}.
    for (int32_t c = 1, k = 0; c <= 4; ++c) {
        if (c != local) {
            others[static_cast<size_t>(k++)] = c;
        }
    }
    for (int32_t i = 0; i < kCharacterShuffles; ++i) {
        const int32_t a = qv::wfRand() % 3;
        int32_t b = qv::wfRand() % 3;
        // Forces two distinct indices: (a + 1 + r) % 3 with r in {0, 1} picks one of the other
        // two. For example, a = 2 and r = 1 give b = 1.
        if (a == b) {
            b = (a + 1 + qv::wfRand() % 2) % 3;
        }
        std::swap(others[static_cast<size_t>(a)], others[static_cast<size_t>(b)]);
    }
    // The layout follows the variant drawn for a random request.
    const int32_t drawn = gameType == eGameRandom ? randomGameType() : gameType;
    if (drawn != gameType) {
        initGameOptions(drawn, options);
    }
    options.type = drawn;
    options.players = n;
    options.requestedType = gameType;
    options.opponents = n - 1;
    options.seriesMode = optionValue;
    options.difficulty = difficulty;
    applyDifficulty();
    // Characters are forgotten only for a fresh series; a replay reuses them seat by seat.
    if (!replay) {
        seriesCharacters.clear();
    }
    std::u16string localName =
        gConfig.getString(u"playername", gResourceManager.getText(kPlayerOneKey));
    // An empty configured name falls back to the player-one text.
    if (localName.empty()) {
        localName = gResourceManager.getText(kPlayerOneKey);
    }
    std::vector<std::u16string> taken;
    for (int32_t i = 0; i < n; ++i) {
        int32_t id = 0;
        std::u16string name;
        int32_t character = 0;
        const size_t seat = static_cast<size_t>(i);
        // A seat gets a new id and name unless this is a replay with a recorded id and name for
        // it.
        if (!replay || seat >= series.playerIds.size() || seat >= series.names.size()) {
            id = nextObjectId();
            if (i == 0) {
                name = localName;
                character = local;
            } else {
                character = others[static_cast<size_t>(i - 1)];
                // Characters 1 and 3 draw male names; 2 and 4 draw female names.
                const bool male = character == 1 || character == 3;
                // Draws until the name is not taken. After kNameDraws attempts the drawn name gets
                // the seat number appended, for example "Sam 3" for the third seat.
                for (int32_t draw = 0;; ++draw) {
                    name = male ? pickMaleName() : pickFemaleName();
                    if (draw >= kNameDraws) {
                        name = numbered(name, i + 1);  // no fresh name left to draw
                    }
                    if (std::find(taken.begin(), taken.end(), name) == taken.end()) {
                        break;
                    }
                }
            }
            // Only freshly made seats append a character. Replayed seats read theirs by seat index
            // from the list.
            seriesCharacters.push_back(character);
        } else {
            id = series.playerIds[seat];
            name = series.names[seat];
            // Without a recorded character, seat 0 takes the local character and other seats take
            // others[(i - 1) % 3].
            character = seat < seriesCharacters.size()
                            ? seriesCharacters[seat]
                            : (i == 0 ? local : others[static_cast<size_t>(i - 1) % 3]);
        }
        taken.push_back(name);
        // The last argument is true for every seat except the first.
        addPlayer(id, name, character, i != 0);
    }
    setupFrogPiles();
    renumberPlayers();
    // Only easy and normal difficulty scatter each player's low cards.
    if (difficulty == eDifficultyEasy || difficulty == eDifficultyNormal) {
        for (const auto& p : players) {
            p->scatterLowCards(p->index);
        }
    }
    if (!replay) {
        startSeries(optionValue, n);
    }
    if (presetStep) {
        presetStep();
    }
    requestLoad();
    presentationStep = 0;
    undoEnabled = true;
    // Counts replays within a series: 0 for a fresh series, plus 1 for each replay.
    seriesGameCount = replay ? seriesGameCount + 1 : 0;
}

void CLIGameInstance::restartGame(bool replay) {
    if (host_ != nullptr) {
        host_->toggleMusicVariant();
        host_->setMusicTempo(1.0f);
    }
    if (camera_ != nullptr) {
        camera_->initViews();
    }
    if (isSinglePlayer()) {
        // Options are copied before clear() and the new game is built from the copy. It uses
        // requestedType, so a random request is drawn again.
        const CMNGameOptions kept = options;
        clear();
        qv::wfReseedForDeal();
        newGame(kept.players, kept.requestedType, kept.difficulty, kept.seriesMode, replay);
    } else {
        restartNetworkGame();
    }
}

void CLIGameInstance::clear() {
    previousShotClock_ = 0;
    // A table read back for an undo or a taken-back hint, or the same game's table sent anew,
    // plays on at its level.
    if (!undoPromptOpen && !keepMusicThroughClear_) {
        if (host_ != nullptr) {
            host_->stopAllMusic();
        }
        setMusicLevel(1);
        grooveAfterLoad_ = false;
    }
    if (particles_ != nullptr) {
        particles_->removeAllEmitters();
    }
    waveSize = wavesExpired = wavesHit = 0;
    hintsUsed = undosUsed = 0;
    goingOut = endRunning = false;
    if (isSinglePlayer() && solver_ != nullptr) {
        solver_->stopGame();
    }
    dragged_ = nullptr;
    // The own clicks whose echoes wait in the queue were dealt before the server sent the table
    // that comes now, which holds their cards: they await nothing more. Likewise a hit that the
    // echo of an own move sent after it covers, waiting in the queue: the table's totals are
    // those of that echo or later ones, so the hit is in them, or never will be. A table cleared
    // for anything but that game's set-up ends what the game's own messages left open: an echo
    // that comes later is no click of the next game's, and no hit stays on top.
    if (readingSetUpOf_) {
        // Clamped at zero. For example, 2 clicks awaiting with 3 own echoes queued leaves 0.
        ownGame_.clicksAwaiting = std::max(0, ownGame_.clicksAwaiting - ownClickEchoesQueued());
        const int32_t echoed = newestOwnEchoQueued();
        // Only hits tagged before the newest queued own echo are dropped; later ones stay open.
        std::erase_if(ownGame_.bonusHits,
                      [echoed](const BonusHit& hit) { return hit.after < echoed; });
    } else {
        ownGame_ = {};
    }
    localPlayer_ = nullptr;
    // Flights hold cards of the model's piles: they go before the piles do.
    clearAnimatedMoves();
    clearNetState();
    twinMarked_.clear();
    twinCombo = false;
    twinCard = nullptr;
    thirteenRun = 0;
    thirteenLowMark = 13;
    foundationPlays = 0;
    zoomed = false;
    // The model's piles come back through deletePile and join the objects to release.
    CMNGameInstance::clear();
    gameState = eGameStateNone;
    // Listed objects lose their device objects first. clearRenderList then deletes the device
    // objects and releases each one through releaseObject.
    for (CLIObject3D* object : renderList_) {
        object->invalidateDeviceObjects();
    }
    clearRenderList();
    {
        // The camera forgets every owned object before owned_ destroys them, so it keeps no
        // pointer to any of them.
        std::lock_guard guard(ownedLock_);
        for (const auto& object : owned_) {
            if (camera_ != nullptr) {
                camera_->forgetObject(object.get());
            }
        }
        owned_.clear();
    }
    if (camera_ != nullptr) {
        camera_->initViews();
    }
    frogTrack_.clear();
    presentationStep = 0;
    announcedStep_ = -1;
    waitingForKey = highScoreEntryPending = highScoreNameEntered = false;
    highScoreBlink = false;
    // The blink timer restarts from the current time.
    blinkTime = gCurrentTime.load();
}

void CLIGameInstance::removePlayer(int32_t playerId) {
    auto* player = static_cast<CLIPlayer*>(getPlayerById(playerId));
    // An unknown id changes nothing.
    if (player == nullptr) {
        return;
    }
    // No flight may hold a pile that goes now.
    dropFlightsOf(player);
    // Off the list now; the model's deletion below hands the piles to deletePile, which
    // keeps them for the sweep, and marks the character dead: each is released once.
    std::vector<CLIObject3D*> leaving;
    for (CMNPile* pile : player->allPiles()) {
        if (CLICardStack* s = stackOf(pile)) {
            leaving.push_back(s);
        }
    }
    if (player->getAvatar() != nullptr) {
        leaving.push_back(player->getAvatar());
    }
    std::erase_if(renderList_, [&](CLIObject3D* o) {
        return std::find(leaving.begin(), leaving.end(), o) != leaving.end();
    });
    // Clears the local player pointer if it refers to the player being deleted.
    if (localPlayer_ == player) {
        localPlayer_ = nullptr;
    }
    CMNGameInstance::removePlayer(playerId);
}

void CLIGameInstance::addRenderObject(CLIObject3D* object) {
    // Null objects are ignored; nothing else is checked.
    if (object != nullptr) {
        renderList_.push_back(object);
    }
}

// Ownership goes to owned_ under ownedLock_ before the object is listed. The returned pointer
// stays valid until releaseObject or clear removes it. A null object returns null and is not
// listed.
CLIObject3D* CLIGameInstance::adoptObject(std::unique_ptr<CLIObject3D> object) {
    CLIObject3D* raw = object.get();
    if (raw == nullptr) {
        return nullptr;
    }
    {
        std::lock_guard guard(ownedLock_);
        owned_.push_back(std::move(object));
    }
    addRenderObject(raw);
    return raw;
}

CLICardStack* CLIGameInstance::adoptStack(std::unique_ptr<CMNPile> stack) {
    // A pile that is not a CLICardStack yields nullptr and is destroyed when the parameter goes
    // out of scope.
    auto* s = dynamic_cast<CLICardStack*>(stack.get());
    if (s == nullptr) {
        return nullptr;
    }
    // Ownership passes from the pile pointer to a CLIObject3D pointer; release comes first so that
    // only one owner deletes the stack.
    stack.release();
    adoptObject(std::unique_ptr<CLIObject3D>(s));
    return s;
}

void CLIGameInstance::removeRenderObject(CLIObject3D* object) {
    // Every occurrence is removed from the list. A non-null object then drops its mesh and is
    // released.
    std::erase(renderList_, object);
    if (object != nullptr) {
        object->releaseMesh();
        releaseObject(object);
    }
}

void CLIGameInstance::clearRenderList() {
    std::vector<CLIObject3D*> listed;
    // The list is emptied before any release, so renderList_ never holds a released pointer while
    // the loop runs.
    listed.swap(renderList_);
    for (CLIObject3D* object : listed) {
        object->deleteDeviceObjects();
        releaseObject(object);
    }
}

void CLIGameInstance::addSceneObject(std::unique_ptr<CLIObject3D> object) {
    if (object != nullptr) {
        sceneObjects_.push_back(std::move(object));
    }
}

void CLIGameInstance::clearSceneObjects() {
    for (const auto& object : sceneObjects_) {
        if (camera_ != nullptr) {
            camera_->forgetObject(object.get());
        }
    }
    sceneObjects_.clear();
}

// Null is ignored. The camera and the drag state forget the object before anything else happens.
void CLIGameInstance::releaseObject(CLIObject3D* object) {
    if (object == nullptr) {
        return;
    }
    if (camera_ != nullptr) {
        camera_->forgetObject(object);
    }
    if (dragged_ == object) {
        dragged_ = nullptr;
    }
    // Cards go back to pool_ rather than being destroyed through owned_.
    if (object->objectType == kObjectCard) {
        auto* card = static_cast<CLICard*>(object);
        pool_.release(card);
        return;
    }
    std::lock_guard guard(ownedLock_);
    auto it = std::find_if(owned_.begin(), owned_.end(),
                           [object](const auto& o) { return o.get() == object; });
    // An owned object is erased from owned_, which destroys it.
    if (it != owned_.end()) {
        owned_.erase(it);
    }
    // Otherwise the model still owns the pile and deletes it through deletePile.
}

void CLIGameInstance::restoreRenderObjects() {
    for (CLIObject3D* object : renderList_) {
        // Each listed object gets the current device, rebuilds its device objects and is enabled
        // again.
        object->device = device_;
        object->restoreDeviceObjects();
        object->setEnabled(true);
    }
}

void CLIGameInstance::invalidateRenderObjects() {
    for (CLIObject3D* object : renderList_) {
        object->invalidateDeviceObjects();
    }
}

void CLIGameInstance::setupTableForGameType() {
    if (hud_) {
        hud_->setScoreboardRows(getPlayerCount());
    }
    // RuvodAdad uses terrain type 1; every other game type uses 0.
    terrain_->setTerrainType(options.type == eGameRuvodAdad ? 1 : 0);
}

void CLIGameInstance::loadTableResources() {
    gResourceManager.loadXMeshResource(u"terrain.x");
    gResourceManager.loadXMeshResource(u"terrainSF.x");
    // The faces of the set the cards themselves take.
    const std::u16string set = intToWString(CLICard::cardSetFromSettings());
    // Four suits times 13 ranks fetches 52 face textures.
    for (int32_t suit = 1; suit <= 4; ++suit) {
        for (int32_t rank = 1; rank <= 13; ++rank) {
            gResourceManager.fetchTextureIndex(cardFaceFileName(set, suit, rank));
        }
    }
    for (const char16_t* file :
         {u"cardColorRed.png", u"cardColorBlue.png", u"cardColorDealer.png", u"cardColorGreen.png",
          u"cardColorYellow.png", u"cardSlotGeneric.png", u"PlayerBoxYellow.png",
          u"PlayerBoxGreen.png", u"PlayerBoxBlue.png", u"cardSlotGeneric.png", u"Particle.bmp",
          u"smoke.particle.bmp"}) {
        gResourceManager.fetchTextureIndex(file);
    }
    gResourceManager.createCardVertexBuffer();
    gResourceManager.createLargeQuadVertexBuffer();
}

void CLIGameInstance::oneTimeInit() {
    for (CLIObject3D* object :
         {static_cast<CLIObject3D*>(cardPlane_.get()), static_cast<CLIObject3D*>(terrain_.get())}) {
        linkObject(object);
        // The card plane and the terrain both start at y = -1 with zero velocity.
        object->setPosition(0, -1, 0);
        object->velocity = {};
    }
    terrain_->rotation = {};
    terrain_->setDefaults();
    auto light = std::make_unique<CLIUnlitObject>();
    // The light's index is the slot it takes in sceneObjects_, because it is added right after.
    // The first scene object gets 0.
    light->lightIndex = static_cast<int32_t>(sceneObjects_.size());
    linkObject(light.get());
    light->setPosition(0, 250, 0);
    light->direction = {0, 10, 1};
    light->colour = {1, 1, 1, 0};
    light->setupLight();
    addSceneObject(std::move(light));
    dragged_ = nullptr;
    linkObject(shotClock_.get());
    linkObject(skyBox_.get());
    skyBox_->initDefaults();
}

void CLIGameInstance::initDeviceObjects() {
    // The font and the HUD are created once, on first use. Their device objects are initialized on
    // every call.
    if (!nameFont_) {
        const std::u16string folder = gResourceManager.getTexturesFolder();
        nameFont_ = std::make_unique<CD3DFont>(u"fontBauhaus.png", folder + u"/fontBauhaus.txt");
    }
    nameFont_->InitDeviceObjects(device_);
    if (!hud_) {
        hud_ = std::make_unique<HudResources>();
        hud_->oneTimeInit();
    }
    hud_->initDeviceObjects(device_);
    for (CLIObject3D* object :
         {static_cast<CLIObject3D*>(skyBox_.get()), static_cast<CLIObject3D*>(terrain_.get()),
          static_cast<CLIObject3D*>(cardPlane_.get()),
          static_cast<CLIObject3D*>(shotClock_.get())}) {
        object->device = device_;
        object->initDeviceObjects();
    }
    cardPlane_->create(device_);
    shotClock_->create(device_);
    for (const auto& object : sceneObjects_) {
        object->device = device_;
        object->initDeviceObjects();
        object->setEnabled(true);
    }
}

void CLIGameInstance::restoreDeviceObjects() {
    // A second restore invalidates first, so restored_ keeps restores and invalidations paired.
    if (restored_) {
        invalidateDeviceObjects();
    }
    loadTableResources();
    restoreRenderObjects();
    if (nameFont_) {
        nameFont_->RestoreDeviceObjects();
    }
    if (hud_) {
        hud_->restoreDeviceObjects(device_, getBackBufferWidth());
        hud_->setScoreboardRows(getPlayerCount());
        layoutHighScorePanel();
    }
    cardPlane_->device = device_;
    cardPlane_->restoreDeviceObjects();
    terrain_->device = device_;
    terrain_->setTerrainType(options.type == eGameRuvodAdad ? 1 : 0);
    terrain_->restoreDeviceObjects();
    for (const auto& object : sceneObjects_) {
        object->device = device_;
        object->restoreDeviceObjects();
    }
    shotClock_->device = device_;
    shotClock_->restoreDeviceObjects();
    skyBox_->device = device_;
    skyBox_->restoreDeviceObjects();
    restored_ = true;
}

int32_t CLIGameInstance::invalidateDeviceObjects() {
    // Without a prior restore this does nothing. It returns 0 in every case.
    if (!restored_) {
        return 0;
    }
    invalidateRenderObjects();
    if (nameFont_) {
        nameFont_->InvalidateDeviceObjects();
    }
    if (hud_) {
        hud_->invalidateDeviceObjects();
    }
    terrain_->invalidateDeviceObjects();
    cardPlane_->invalidateDeviceObjects();
    for (const auto& object : sceneObjects_) {
        object->invalidateDeviceObjects();
    }
    shotClock_->invalidateDeviceObjects();
    skyBox_->invalidateDeviceObjects();
    restored_ = false;
    return 0;
}

void CLIGameInstance::deleteDeviceObjects() {
    // No restored_ check is made and the flag is not changed; render-list objects and all fixed
    // objects delete their device objects.
    for (CLIObject3D* object : renderList_) {
        object->deleteDeviceObjects();
    }
    if (nameFont_) {
        nameFont_->DeleteDeviceObjects();
    }
    if (hud_) {
        hud_->deleteDeviceObjects();
    }
    cardPlane_->deleteDeviceObjects();
    terrain_->deleteDeviceObjects();
    skyBox_->deleteDeviceObjects();
    shotClock_->deleteDeviceObjects();
    for (const auto& object : sceneObjects_) {
        object->deleteDeviceObjects();
    }
}
