/*
 * Checks the audio manager with no output device: requests are made, frames are rendered into a
 * buffer, and nonzero samples count as heard. The fixture sets both volumes in gConfig and then
 * runs initOffline and loadSounds, so each fixture test starts with every sound loaded from
 * QV_DATA_FOLDER. Most checks render a few frames after a request and only then read the play
 * state. The plain tests cover the static id tables, percentage-to-attenuation conversion,
 * velocity levels, bad data, opening a real driver and loading on a second thread.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "foundation/config.h"
#include "resources/audio_manager.h"
#include "support/temp_home.h"

namespace {

// Four beats at 100 bpm last 2.4 seconds, and 2.4 × 44100 = 105840, so the constant matches a rate
// of 44100 frames a second.
constexpr int kMeasureAt100 = 105840;  // frames of one 4/4 measure of the grooves (100 bpm)

// An audio manager with no device over the generated data folder.
class LoadedAudio : public ::testing::Test {
protected:
    // The volumes are written before init because SettingsAtZeroLoadSilent shows the manager takes
    // its starting volumes from these settings.
    void SetUp() override {
        gConfig.setValue(u"musicVolumeP", u"90");
        gConfig.setValue(u"sfxVolumeP", u"100");
        audio.setFolder(QV_DATA_FOLDER);
        ASSERT_EQ(audio.initOffline(), 0);
        ASSERT_EQ(audio.loadSounds(), 0);
    }

    // Renders and says whether anything was heard.
    bool render(int frames) {
        // Two floats per frame, so frame n starts at index 2n; this is why the offsets below are
        // done * 2.
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        // Renders in pieces of at most 1024 frames: 2500 frames become 1024, 1024 and 452.
        for (int done = 0; done < frames; done += 1024) {
            audio.renderOffline(out.data() + done * 2, std::min(1024, frames - done));
        }
        // Only the whole rendered span is scanned, so a single nonzero sample anywhere counts as
        // heard.
        for (float s : out) {
            if (s != 0.0f) {
                return true;
            }
        }
        return false;
    }

    // The null check lets tests ask about ids whose segment failed to load or is out of range.
    bool playing(int id) const { return audio.segment(id) && audio.segment(id)->isPlaying(); }

    AudioManager audio;
};

}  // namespace

TEST_F(LoadedAudio, EveryIdOfTheTableLoadsFromTheGeneratedData) {
    for (int id = 0; id < AudioManager::kSoundCount; ++id) {
        auto seg = audio.segment(id);
        ASSERT_TRUE(seg) << AudioManager::fileName(id);
        const std::string name = AudioManager::fileName(id);
        // Sequence segments must be exactly the ".sgt" files; every other entry is a wave that
        // must hold frames.
        EXPECT_EQ(seg->isSequence(), name.ends_with(".sgt")) << name;
        if (!seg->isSequence()) {
            EXPECT_GT(seg->waveFrames(), 0u) << name;
        }
    }
    EXPECT_FALSE(audio.segment(-1));
    EXPECT_FALSE(audio.segment(AudioManager::kSoundCount));
    // Only the thirteen-pile track carries the velocity tool, at level 1.
    ASSERT_TRUE(audio.segment(0)->velocityTool());
    // 100 × 0.6 = 60, the same 0.6 that level 1 gives in LevelsOnlyForTheThirteenGame.
    EXPECT_EQ(audio.segment(0)->velocityTool()->processVelocity(100), 60);
    EXPECT_FALSE(audio.segment(1)->velocityTool());
    EXPECT_EQ(audio.segment(6)->velocityTool(), nullptr);
}

TEST_F(LoadedAudio, StingerNeitherStopsTheMusicNorBecomesCurrent) {
    audio.playMusic(1, -1, 0);
    render(1000);
    audio.playMusic(AudioManager::getYouPlayStingerId(), 0, 0);
    // A full measure is rendered so that any change waiting for a measure boundary, as in the
    // carry-over test, would already have happened.
    render(kMeasureAt100);
    EXPECT_TRUE(playing(1));
    EXPECT_TRUE(playing(21));
    EXPECT_EQ(audio.getCurrentMusic(), 1);
}

TEST_F(LoadedAudio, PrimaryInModeZeroStopsEverythingOnBothBuses) {
    audio.playMusic(1, -1, 0);
    audio.playMusic(23, 0, 0);
    audio.playMusic(22, 0, 0);
    ASSERT_EQ(audio.playSound(44), 0);
    // Endless repeats keep the sound alive past the 1000 rendered frames, so its stop can only
    // come from the primary request.
    audio.segment(44)->setRepeats(-1);
    render(1000);
    ASSERT_TRUE(playing(1) && playing(22) && playing(44));
    audio.playMusic(2, -1, 0);
    render(100);
    for (int id : {1, 22, 23, 44}) {
        EXPECT_FALSE(playing(id)) << id;
    }
    EXPECT_TRUE(playing(2));
    EXPECT_EQ(audio.getCurrentMusic(), 2);
    // The menu music plays the same way but is not recorded.
    audio.playMusic(AudioManager::kMenuMusicId, -1, 0);
    render(100);
    EXPECT_FALSE(playing(2));
    EXPECT_TRUE(playing(37));
    // The menu music stops groove 2 but leaves 2 as the recorded current music.
    EXPECT_EQ(audio.getCurrentMusic(), 2);
}

TEST_F(LoadedAudio, MeasureChangeStartsTheCarryOverOnlyWhereNeeded) {
    audio.playMusic(1, -1, 0);
    render(1000);
    // Groove 2 needs a carry-over, so 22 starts at once while 1 keeps playing until the measure
    // ends.
    audio.playMusic(2, -1, 2);  // a carry-over groove
    render(100);
    EXPECT_TRUE(playing(22));
    EXPECT_TRUE(playing(1));
    EXPECT_EQ(audio.segment(2)->repeats(), -1);
    EXPECT_EQ(audio.getCurrentMusic(), 2);
    render(kMeasureAt100);
    EXPECT_FALSE(playing(1));
    EXPECT_TRUE(playing(2));

    // Stopping and rendering a little clears the first case, so 22 cannot still be playing from
    // it.
    audio.stopAllMusic();
    render(10);
    audio.playMusic(2, -1, 0);
    render(1000);
    // needsCarryOver(1) is false in the table test, so no 22 is expected here.
    audio.playMusic(1, -1, 2);  // no carry-over for the first groove
    render(100);
    EXPECT_FALSE(playing(22));
}

TEST_F(LoadedAudio, NothingPlaysForMinusOneOrBeforeLoading) {
    audio.playMusic(-1, -1, 0);
    audio.playMusic(99, -1, 0);
    EXPECT_EQ(audio.getCurrentMusic(), -1);
    EXPECT_FALSE(render(1000));

    // A manager that never ran loadSounds must ignore both kinds of request.
    AudioManager fresh;
    fresh.setFolder(QV_DATA_FOLDER);
    fresh.initOffline();
    fresh.playMusic(1, -1, 0);
    EXPECT_EQ(fresh.getCurrentMusic(), -1);
    EXPECT_EQ(fresh.playSound(6), -1);
}

TEST_F(LoadedAudio, VolumeAtTheMinimumIsSilent) {
    audio.playMusic(1, -1, 0);
    audio.playSound(6);
    EXPECT_TRUE(render(20000));
    // The music goes to −9600, the attenuation that PercentageToAttenuation expects for 0 percent.
    audio.setMusicVolume(AudioManager::volumeToAttenuation(0));
    audio.setSfxVolume(-20000);  // clamped to the minimum
    audio.playSound(12);
    EXPECT_FALSE(render(20000));
    audio.setSfxVolume(500);  // clamped to full
    audio.playSound(12);
    EXPECT_TRUE(render(2000));
}

// Unlike the fixture, the volumes here are set to zero before the manager is made, so the silence
// comes from the loaded settings.
TEST(AudioManagerVolume, SettingsAtZeroLoadSilent) {
    gConfig.setValue(u"musicVolumeP", u"0");
    gConfig.setValue(u"sfxVolumeP", u"0");
    AudioManager audio;
    audio.setFolder(QV_DATA_FOLDER);
    audio.initOffline();
    audio.loadSounds();
    audio.playMusic(1, -1, 0);
    audio.playSound(6);
    std::vector<float> out(2 * 20000);
    audio.renderOffline(out.data(), 20000);
    for (float s : out) {
        ASSERT_EQ(s, 0.0f);
    }
    // gConfig is shared by later tests, so the fixture's values are put back.
    gConfig.setValue(u"musicVolumeP", u"90");
    gConfig.setValue(u"sfxVolumeP", u"100");
}

TEST(AudioManagerVolume, PercentageToAttenuation) {
    // The cases fit 4000·log10(|percent|/100) rounded: 50 gives about −1204, 90 about −183, 1
    // gives −8000; 0 gives −9600, and −50 maps like 50.
    const std::pair<float, int> cases[] = {{0, -9600}, {1, -8000},   {50, -1204}, {90, -183},
                                           {100, 0},   {-50, -1204}, {200, 1204}};
    for (const auto& [percent, hundredths] : cases) {
        EXPECT_EQ(AudioManager::volumeToAttenuation(percent), hundredths) << percent;
    }
}

TEST(AudioManagerTables, IdClassesAndGrooves) {
    for (int id = -1; id <= AudioManager::kSoundCount; ++id) {
        const bool stinger = id == 0 || id == 21 || id == 23 || (id >= 29 && id <= 36);
        const bool looping = (id >= 1 && id <= 3) || (id >= 24 && id <= 28) || id == 37;
        const bool carry = id == 2 || id == 3 || id == 24 || (id >= 26 && id <= 28);
        EXPECT_EQ(AudioManager::isStinger(id), stinger) << id;
        EXPECT_EQ(AudioManager::isLoopingMusic(id), looping) << id;
        EXPECT_EQ(AudioManager::needsCarryOver(id), carry) << id;
    }
    const int grooves[2][6] = {{1, 1, 2, 3, 24, 1}, {1, 25, 26, 27, 28, 1}};  // phases 0..5
    for (int variant = 0; variant < 2; ++variant) {
        for (int phase = 0; phase <= 5; ++phase) {
            EXPECT_EQ(AudioManager::getGrooveId(phase, variant), grooves[variant][phase]);
        }
    }
    // A variant outside both tables gives groove 1 here, not 2 or 26.
    EXPECT_EQ(AudioManager::getGrooveId(2, 2), 1);
    AudioManager audio;
    // The instance form reads the variant set here, so phase 1 gives 25 from the second row.
    audio.setMusicVariant(1);
    EXPECT_EQ(audio.getGrooveId(1), 25);
    EXPECT_EQ(AudioManager::getYouPlayStingerId(), 21);
    EXPECT_EQ(AudioManager::getTheyPlayStingerId(), 23);
}

TEST(AudioManagerVelocity, LevelsOnlyForTheThirteenGame) {
    AudioManager audio;
    const float levels[] = {0.6f, 0.65f, 0.75f, 0.85f};
    for (int level = 1; level <= 4; ++level) {
        audio.setVelocityLevel(2, level);
        EXPECT_FLOAT_EQ(audio.velocityScale(0), levels[level - 1]);
    }
    // None of these three calls changes the scale: the first argument is 1, and levels 5 and 0
    // fall outside 1 to 4, so level 4's 0.85 stays.
    audio.setVelocityLevel(1, 1);
    audio.setVelocityLevel(2, 5);
    audio.setVelocityLevel(2, 0);
    EXPECT_FLOAT_EQ(audio.velocityScale(0), 0.85f);
    EXPECT_FLOAT_EQ(audio.velocityScale(1), 1.0f);
}

TEST(AudioManagerBadData, MissingOrMalformedFilesLeaveSilentSlots) {
    qvtest::TempHome home;
    // The files give slots with broken or partial data; only SegMenu.sgt is complete, and segment
    // 0 has no file at all.
    qvtest::writeFile(home.file("seg1groove1.sgt"), "QVSEQ 1\ntempo 104\nend\n");
    qvtest::writeFile(home.file("click.wav"), "RIFF not really");
    qvtest::writeFile(home.file("Audiopath1.aud"), "QVAUDIOPATH 7\n");
    qvtest::writeFile(home.file("SegMenu.sgt"),
                      "QVSEQ 1\ntempo 120\nmetre 4 4\nlength 1\nrepeats -1\nboundary beat\n"
                      "voice a sine 0 0 1 0 1 0\nnote a 0 1 60 100\nend\n");
    AudioManager audio;
    audio.setFolder(home.path());
    audio.initOffline();
    audio.loadSounds();
    EXPECT_FALSE(audio.segment(1));
    EXPECT_FALSE(audio.segment(15));
    EXPECT_FALSE(audio.segment(0));
    ASSERT_TRUE(audio.segment(37));
    audio.playMusic(1, -1, 0);
    EXPECT_EQ(audio.getCurrentMusic(), -1);
    EXPECT_EQ(audio.playSound(15), -1);
    // The existing comment holds for this line: with slot 0 empty, changing the level must not
    // fail.
    audio.setVelocityLevel(2, 3);  // no segment 0: nothing to scale, nothing breaks
    audio.playMusic(37, -1, 0);
    std::vector<float> out(2 * 4000);
    audio.renderOffline(out.data(), 4000);
    EXPECT_TRUE(audio.segment(37)->isPlaying());
}

TEST(AudioManagerDevice, OpensOnTheDummyDriverAndShutsDown) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioManager audio;
    audio.setFolder(QV_DATA_FOLDER);
    ASSERT_EQ(audio.init(), 0);
    EXPECT_TRUE(audio.isEnabled());
    audio.loadSounds();
    audio.playMusic(37, -1, 0);
    audio.playSound(15);
    audio.setMusicTempo(1.2f);
    audio.stopAllMusic();
    audio.stopPerformance();
    audio.shutdown();
    // Shutdown frees the segments, so later requests find nothing to play.
    EXPECT_FALSE(audio.segment(37));
    audio.playMusic(37, -1, 0);  // after shutdown: nothing
    EXPECT_EQ(audio.playSound(15), -1);
}

TEST(AudioManagerDevice, NoOutputLeavesTheGameSilentButRunning) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioManager audio;
    audio.setFolder(QV_DATA_FOLDER);
    EXPECT_LT(audio.init(), 0);
    EXPECT_FALSE(audio.isEnabled());
    audio.loadSounds();
    EXPECT_EQ(audio.playSound(15), -1);
    // A whole run's music requests: nothing renders, so nothing may wait for a render.
    for (int i = 0; i < 100; ++i) {
        audio.playMusic(1 + i % 3, -1, i % 3);
        audio.playMusic(21, 0, 0);
        audio.stopAllMusic();
    }
    audio.playMusic(2, -1, 0);
    EXPECT_EQ(audio.getCurrentMusic(), 2);  // the game's own record is kept
    audio.setMusicTempo(2.0f);
    audio.stopPerformance();
    EXPECT_EQ(audio.queuedRequests(), 0u);
    audio.shutdown();
    // The variable is set back to the dummy driver for any later test that opens a device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(AudioManagerConcurrent, LoadsWhileTheWindowThreadPlays) {
    AudioManager audio;
    audio.setFolder(QV_DATA_FOLDER);
    audio.initOffline();
    std::atomic<bool> loaded{false};
    std::thread loader([&] {
        audio.loadSounds();
        loaded = true;
    });
    std::vector<float> out(2 * 256);
    int i = 0;
    // The main thread keeps issuing requests and rendering until the loader sets the flag, so the
    // two threads overlap for the whole load.
    while (!loaded) {
        audio.playSound(i % AudioManager::kSoundCount);
        audio.playMusic(i % AudioManager::kSoundCount, -1, i % 3);
        audio.setVelocityLevel(2, 1 + i % 4);
        audio.renderOffline(out.data(), 256);
        ++i;
    }
    loader.join();
    // After the join every sound is loaded, so this request must take effect.
    audio.playMusic(1, -1, 0);
    audio.renderOffline(out.data(), 256);
    EXPECT_TRUE(audio.segment(1)->isPlaying());
}
