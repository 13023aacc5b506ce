// Client game, short-lived objects over the table: score and text pop-ups, bonus-ball waves
// and the tutorial's hint pointers; and the music level.
#include "client/client_game.h"
#include "client/client_host.h"
#include "client/tutorial_hooks.h"
#include "resources/resource_manager.h"
#include "scene/bonus_ball.h"
#include "scene/floating_text.h"
#include "scene/hint_pointer.h"

namespace {

// Height added to the y coordinate in showTextPopup, so every text or points pop-up appears 20
// units above the point the caller passes.
constexpr float kPopupRise = 20;

// Widens each char of std::to_string one by one, which is exact because the output holds only
// ASCII digits and a leading '-'. For example, -30 becomes u"-30".
std::u16string decimal(int32_t value) {
    std::u16string out;
    for (char c : std::to_string(value)) {
        out.push_back(static_cast<char16_t>(c));
    }
    return out;
}

}  // namespace

void CLIGameInstance::showPointsPopup(int32_t points, float x, float y, float z,
                                      const std::u16string& extraText) {
    // Only non-negative points get the localized plus sign in front; negative values already carry
    // the '-' from decimal. So 50 shows as the plus text followed by "50", 0 also gets the plus
    // text, and -30 shows as "-30".
    std::u16string text = points >= 0 ? gResourceManager.getText(u"cliGame.plusSign") : u"";
    text += decimal(points);
    if (!extraText.empty()) {
        text += u" " + extraText;
    }
    // A negative score is the only case this overload turns red.
    showTextPopup(x, y, z, text, points < 0);
}

void CLIGameInstance::showPointsPopup(int32_t points, const std::u16string& label,
                                      const qv::Vec3& position) {
    showPointsPopup(points, position.x, position.y, position.z, label);
}

void CLIGameInstance::showTextPopup(float x, float y, float z, const std::u16string& text,
                                    bool red) {
    // The pop-up is set up while the unique_ptr still owns it. adoptObject then moves it into
    // owned_ and puts it on the render list, so the caller keeps nothing.
    auto popup = std::make_unique<CLIFloatingText>();
    linkObject(popup.get());
    popup->setText(text);
    popup->setPosition(x, y + kPopupRise, z);
    if (red) {
        // The red colour is applied together with useOwnMaterial; non-red pop-ups keep the default
        // material.
        popup->useOwnMaterial = true;
        popup->setMaterialColor(1, 0, 0, 1);
    }
    adoptObject(std::move(popup));
}

void CLIGameInstance::spawnBonusBalls(int32_t n) {
    // In tutorial mode, while a running lesson forbids bonus balls, nothing spawns and the wave
    // counters keep their previous values.
    if (tutorialMode && tutorial::running(tutorial_) && !tutorial::allowBonusBalls(tutorial_)) {
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        auto ball = std::make_unique<CLIBonusBall>();
        linkObject(ball.get());
        ball->restoreDeviceObjects();  // creates the ball (suit, start, shadow, trail)
        adoptObject(std::move(ball));
    }
    // The counters restart for the new wave. onBonusBallHit compares wavesHit with waveSize to
    // award one extra ball. With n = 3, the third regular hit makes wavesHit 3 and spawns the
    // extra ball. With n = 0, the first hit makes wavesHit 1, which never equals 0.
    waveSize = n;
    wavesExpired = 0;
    wavesHit = 0;
}

void CLIGameInstance::spawnExtraBonusBalls(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        auto ball = std::make_unique<CLIBonusBall>();
        // Extra balls are flagged so that onBonusBallExpired and onBonusBallHit leave the wave
        // counters alone.
        ball->extraBall = true;
        linkObject(ball.get());
        ball->restoreDeviceObjects();  // creates the ball (suit, start, shadow, trail)
        adoptObject(std::move(ball));
    }
}

void CLIGameInstance::onBonusBallExpired(bool extraBall) {
    // Expirations are counted only for regular balls; an extra ball's expiry changes nothing.
    if (!extraBall) {
        ++wavesExpired;
    }
}

void CLIGameInstance::onBonusBallHit(bool extraBall) {
    // The ball has counted the hit on the local player: the counter is past it already.
    if (isNetworkGame() && localPlayer_ != nullptr) {
        // The ball has already advanced bonusCount, so the points are computed for the count
        // before this hit. For a regular ball with bonusCount now 4, the step is 1 and the points
        // are those for 3. An extra ball steps back kExtraCounterStep instead.
        const int32_t step = extraBall ? CLIBonusBall::kExtraCounterStep : 1;
        ownGame_.gameId = gameId;
        // Each hit is tagged with lastSentSequence_ as its 'after' value. clear() drops a hit once
        // a queued own echo newer than that sequence exists.
        ownGame_.bonusHits.push_back({lastSentSequence_,
                                      bonusBallPoints(localPlayer_->bonusCount - step, extraBall),
                                      extraBall ? CLIBonusBall::kExtraProgress : 1});
    }
    if (extraBall) {
        return;
    }
    ++wavesHit;
    // The test is equality, so the extra ball comes only once per wave, on the hit that completes
    // it.
    if (wavesHit == waveSize) {
        spawnExtraBonusBalls(1);
    }
}

void CLIGameInstance::tutorialBonusBallHit() {
    // Forwarded only while a lesson runs; otherwise the hit is ignored here.
    if (tutorial::running(tutorial_)) {
        tutorial_->onBonusBallHit();
    }
}

void CLIGameInstance::tutorialBonusBallExpired() {
    if (tutorial::running(tutorial_)) {
        tutorial_->onBonusBallExpired();
    }
}

CLIHintPointer* CLIGameInstance::createHintPointer(const std::u16string& text,
                                                   const qv::Vec3& position,
                                                   const qv::Vec3& target) {
    auto hint = std::make_unique<CLIHintPointer>();
    linkObject(hint.get());
    hint->setText(text);
    hint->setPosition(position.x, position.y, position.z);
    hint->setTargetPosition(target);
    hint->aimArrow();
    hint->initDeviceObjects();
    hint->restoreDeviceObjects();
    // The cast holds because adoptObject returns the same pointer it was given. The hint stays
    // owned by owned_, so the returned pointer lives until releaseObject or clear.
    return static_cast<CLIHintPointer*>(adoptObject(std::move(hint)));
}

void CLIGameInstance::setMusicLevel(int32_t level) {
    // Setting the current level again neither stores anything nor calls the host.
    if (level == musicLevel_) {
        return;
    }
    musicLevel_ = level;
    if (host_ != nullptr) {
        host_->setVelocityLevel(options.type, level);
    }
}

void CLIGameInstance::raiseMusicLevel(int32_t progress) {
    int32_t next = musicLevel_;
    // Moves up at most one level per call. From level 1, progress that already passes
    // kProgressMusicSteps[1] still only reaches 2, and a later call is needed to reach 3. Level 4,
    // or any level outside 1 to 3, stays where it is.
    if (musicLevel_ == 1 && progress >= kProgressMusicSteps[0]) {
        next = 2;
    } else if (musicLevel_ == 2 && progress >= kProgressMusicSteps[1]) {
        next = 3;
    } else if (musicLevel_ == 3 && progress >= kProgressMusicSteps[2]) {
        next = 4;
    }
    if (next == musicLevel_) {
        return;
    }
    // The level is stored and sent to the host first, then the groove for the new level is
    // started.
    setMusicLevel(next);
    if (host_ != nullptr) {
        host_->playMusic(host_->getGrooveId(next), -1, 2);
    }
}

int32_t CLIGameInstance::getMaxFoundationCards() const {
    // Starting at 0 means an empty player list yields 0.
    int32_t most = 0;
    for (const auto& p : players) {
        most = std::max(most, p->foundationCards);
    }
    return most;
}
