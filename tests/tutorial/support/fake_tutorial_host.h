// A tutorial host that records what the tutorial asks: texts are "<key>" unless a test sets
// them, hints are real hint objects it owns, the table is laid out unless a test says not.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene/hint_pointer.h"
#include "tutorial/tutorial_host.h"

// Lookups are answered from public fields a test can set or with fixed values, and requests are
// ignored, counted or logged, so a test reads back what the tutorial asked for.
class FakeTutorialHost : public TutorialHost {
public:
    // An unknown key comes back wrapped in angle brackets, so the text still shows which key was
    // asked for.
    std::u16string text(std::u16string_view key) override {
        auto it = texts.find(std::u16string(key));
        return it != texts.end() ? it->second : u"<" + std::u16string(key) + u">";
    }
    // Uses the rank's last digit and the suit as one character each: rank 12 of suit 3 gives
    // "R2S3".
    std::u16string rankOfSuitText(int32_t rank, int32_t suit) override {
        return u"R" + std::u16string(1, char16_t(u'0' + rank % 10)) + u"S" +
               std::u16string(1, char16_t(u'0' + suit));
    }
    void playCurrentMusic() override { ++musicRestarts; }
    void stopAllMusic() override { ++musicStops; }
    void pauseGame() override { ++pauses; }
    void resumeGame() override { ++resumes; }
    void pauseFrogPileTimers() override { ++frogPauses; }
    // Counts the new game and runs the preset callback at once, inside the call.
    void newPresetGame(int32_t, int32_t, const std::function<void()>& preset) override {
        ++newGames;
        if (preset) {
            preset();
        }
    }
    void swapCardValues(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void fillFoundationsInOrder() override {}
    void layoutPile(CMNPile*, bool) override {}
    void settleTable() override { ++settles; }
    bool tableLoaded() override { return loaded; }
    void startSolver() override {}
    void stopSolver() override {}
    CMNPlayer* player(int32_t index) override {
        return index >= 0 && index < int32_t(players.size()) ? players[size_t(index)] : nullptr;
    }
    int32_t playerCount() override { return int32_t(players.size()); }
    CMNPile* pile(int32_t, int32_t, int32_t) override { return nullptr; }
    bool requestMove(int32_t, CMNPile*, CMNPile*, int32_t) override { return false; }
    void spawnBonusBalls(int32_t) override {}
    bool moveCardsNow(CMNPile*, CMNPile*, int32_t) override { return false; }
    void dealNow(int32_t, int32_t) override {}
    void reloadNow(int32_t) override {}
    void closeFoundationNow(CMNPile*) override {}
    void setProgressNow(int32_t, int32_t) override {}
    // Fixed layout: every pile is at (100, 0, 200), card i sits i units up in y there, and the
    // next card slot is at y 9.
    qv::Vec3 pilePosition(CMNPile*) override { return {100, 0, 200}; }
    qv::Vec3 cardPosition(CMNPile*, int32_t i) override { return {100, float(i), 200}; }
    qv::Vec3 nextCardPosition(CMNPile*) override { return {100, 9, 200}; }
    qv::Vec3 cardOffset(CMNPile*, int32_t, int32_t) override { return {0, 1, -20}; }
    bool frogPosition(int32_t, qv::Vec3& out) override {
        out = frog;
        return hasFrog;
    }
    CLIHintPointer* createHintPointer(const std::u16string& text, const qv::Vec3& position,
                                      const qv::Vec3& target) override {
        // The host keeps ownership of each hint in hints, so the returned pointer stays valid
        // while the vector holds it.
        auto hint = std::make_unique<CLIHintPointer>();
        hint->setText(text);
        hint->setPosition(position.x, position.y, position.z);
        hint->setTargetPosition(target);
        hints.push_back(std::move(hint));
        return hints.back().get();
    }
    void showHoldButtonPrompt(double seconds) override { prompts.push_back(seconds); }
    // A hide is logged as a negative entry in the same list, so the last entry shows whether the
    // prompt was last shown with a positive time or hidden.
    void hideHoldButtonPrompt() override { prompts.push_back(-99); }
    void setLessonPanelHigh(bool) override {}

    // Counts the owned hints not yet marked dead.
    int32_t liveHints() const {
        int32_t n = 0;
        for (const auto& h : hints) {
            n += h->dead ? 0 : 1;
        }
        return n;
    }

    std::map<std::u16string, std::u16string> texts;
    std::vector<CMNPlayer*> players;
    std::vector<std::unique_ptr<CLIHintPointer>> hints;
    std::vector<double> prompts;
    qv::Vec3 frog{10, 20, 30};
    bool hasFrog = true;
    bool loaded = true;
    int musicRestarts = 0, musicStops = 0, pauses = 0, resumes = 0, frogPauses = 0;
    int newGames = 0, settles = 0;
};
