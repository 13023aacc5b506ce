// The options dialog over the recording device, a screen host with a settable window, display
// and mode, a real preview character with the generated models, and a settings file that each
// test reads back: the card backs and sets, the character, the volumes, the preview's place,
// the full-screen switch with its small-screen guard, and the opening sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/pick_ray.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "platform/settings_file.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/avatar.h"
#include "scene/camera_controller.h"
#include "scene/skinned_mesh_model.h"
#include "screens/message_dlg.h"
#include "screens/options_dlg.h"
#include "support/fake_screen_host.h"
#include "support/recording_device.h"
#include "support/recording_font.h"
#include "support/temp_home.h"
#include "ui/check_box.h"
#include "ui/colour_vertex.h"
#include "ui/combo_box.h"
#include "ui/list_box.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/slider.h"
#include "ui/ui_keys.h"

namespace {

// Records every audio call as one string with its arguments, so a test can compare both the order
// and the values with a single vector comparison.
struct SoundLog : OptionsAudio {
    void setMusicVolume(int32_t value) override {
        calls.push_back("music " + std::to_string(value));
    }
    void setSfxVolume(int32_t value) override { calls.push_back("sfx " + std::to_string(value)); }
    void playMusic(int32_t id, int32_t repeats, int32_t boundary) override {
        calls.push_back("playMusic " + std::to_string(id) + " " + std::to_string(repeats) + " " +
                        std::to_string(boundary));
    }
    void playSound(int32_t id) override { calls.push_back("playSound " + std::to_string(id)); }
    std::vector<std::string> calls;
};

class OptionsDlgTest : public RecordingDeviceTest {
protected:
    // Each test starts with an empty config whose settings path is a file in its own temporary
    // home, so `saved()` reads exactly what the dialog wrote. Each test also starts with a 50 s
    // clock, 20 ms frames and a 1024 x 768 root (rect bounds are inclusive: 0..1023).
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        ASSERT_TRUE(gLog.openAt(home.file("Log")));
        gResourceManager.setXFilesFolder(qv::utf8ToUtf16(QV_DATA_FOLDER "/"));
        gResourceManager.setModelFactory(qv::scene::makeSkinnedModelFactory(gResourceManager));
        // Models pooled by an earlier test were made on its device: made again on this one.
        gResourceManager.restoreModels();
        // The config is cleared before the path is set, and nothing writes to it yet, so the file
        // does not exist until the dialog stores something; BuildingAndShowingChangeNoSetting
        // relies on that.
        gConfig.clear();
        gConfig.setSettingsPath(home.file("settings"));
        gCurrentTime = 50.0;
        gFrameTime = 0.02;
        root.rect = WFRect{0, 0, 1023, 767};
        host.attachRoot(&root);
        root.setDevice(device.get());
        root.setSmallBoldFont(&smallBold);
        root.setSmallFont(&small);
        root.setMediumBoldFont(&mediumBold);
        root.setLargeFont(&large);
    }
    // Closed message boxes are deleted before the device objects of the tree go, and pooled models
    // are invalidated so the next test's `SetUp` can restore them on its own device.
    void TearDown() override {
        MessageDlg::deleteClosedBoxes();
        root.deleteDeviceObjectsTree();
        gResourceManager.invalidateModels();
        gConfig.clear();
        gConfig.setSettingsPath({});
        RecordingDeviceTest::TearDown();
    }

    // As the main menu does: built hidden, its device objects made, then shown and swept open.
    OptionsDlg* build() {
        // The root takes the dialog as a child; the looping tests take it back with `removeChild`
        // and delete it themselves before building the next one.
        dialog = new OptionsDlg(u"Options");
        root.addChild(dialog);
        dialog->hide();
        dialog->audio = &sound;
        dialog->oneTimeInitTree();
        dialog->initDeviceObjectsTree();
        dialog->restoreDeviceObjectsTree();
        return dialog;
    }
    // The sweep is finished by 0.17 s (see SweepShowsContentsAndCharacterOnlyWhenOpen), so 0.2 s
    // leaves the dialog fully open with its children active.
    void open() {
        dialog->show();
        dialog->startOpening();
        advance(0.2);
    }
    // The global clock and the per-frame delta move by the same amount, so code reading either one
    // sees the same elapsed time.
    void advance(double seconds) {
        gCurrentTime = gCurrentTime.load() + seconds;
        root.frameMoveTree(static_cast<float>(seconds));
    }
    // The settings as the file holds them now.
    std::u16string saved(const std::u16string& key) {
        qv::SettingsFile::Values values;
        qv::SettingsFile(home.file("settings")).read(values);
        const auto found = values.find(key);
        return found == values.end() ? u"<none>" : found->second;
    }
    // Null while no character is chosen or while the dialog is hidden.
    qv::scene::SkinnedMeshModel* model() { return dialog->preview->getModel(); }

    qvtest::TempHome home;
    WFControl root;
    FakeScreenHost host;
    RecordingFont smallBold{6};
    RecordingFont small{5};
    RecordingFont mediumBold{7};
    RecordingFont large{30};
    SoundLog sound;
    OptionsDlg* dialog = nullptr;
};

// The seven keys map to textures out of numeric order, and each mapping inverts the other. A key
// outside 0..6 gives cardBack06.png (key 5), and an unknown or empty name gives key 0. Fronts 2
// and 3 have their own textures; any other set, 0 and 4 included, gives cardCK.png.
TEST(OptionsCardBacks, KeysAndTexturesMapBothWays) {
    const std::u16string textures[] = {u"cardBack01.png", u"cardBack03.png", u"cardBack04.png",
                                       u"cardBack07.png", u"cardBack08.png", u"cardBack06.png",
                                       u"cardBack02.png"};
    for (int32_t key = 0; key < 7; ++key) {
        EXPECT_EQ(OptionsDlg::cardBackTextureName(key), textures[key]) << key;
        EXPECT_EQ(OptionsDlg::cardBackKey(textures[key]), key) << key;
    }
    EXPECT_EQ(OptionsDlg::cardBackTextureName(-1), u"cardBack06.png");
    EXPECT_EQ(OptionsDlg::cardBackTextureName(7), u"cardBack06.png");
    EXPECT_EQ(OptionsDlg::cardBackKey(u"cardBack05.png"), 0);
    EXPECT_EQ(OptionsDlg::cardBackKey(u""), 0);
    EXPECT_EQ(OptionsDlg::cardFrontTextureName(1), u"cardCK.png");
    EXPECT_EQ(OptionsDlg::cardFrontTextureName(2), u"card2CK.png");
    EXPECT_EQ(OptionsDlg::cardFrontTextureName(3), u"card3CK.png");
    EXPECT_EQ(OptionsDlg::cardFrontTextureName(0), u"cardCK.png");
    EXPECT_EQ(OptionsDlg::cardFrontTextureName(4), u"cardCK.png");
}

// Opening with a stored character changes nothing: no mode switch, no sound, no settings file, and
// focus starts on the card-back list.
TEST_F(OptionsDlgTest, BuildingAndShowingChangeNoSetting) {
    gConfig.setValue(u"localCharacter", u"1");
    build();
    open();
    EXPECT_EQ(host.toggles, 0);
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_FALSE(qv::SettingsFile(home.file("settings")).exists());
    EXPECT_FALSE(dialog->fullscreenBox->checked);
    EXPECT_EQ(host.focusControl(), dialog->cardBackList);
}

// The host's current back picks the row: cardBack02.png is key 6. After hiding, a back with no key
// (cardBack05.png) selects key 0, and opening still leaves the host's back as it was and writes
// nothing.
TEST_F(OptionsDlgTest, ShownCardBackIsSelectedAndAnUnknownOneSelectsBlue) {
    host.cardBack = u"cardBack02.png";
    build();
    open();
    EXPECT_EQ(dialog->cardBackList->selectedKey, 6);
    EXPECT_EQ(dialog->cardBackPicture->imageName, u"cardBack02.png");

    dialog->hide();
    host.cardBack = u"cardBack05.png";
    open();
    EXPECT_EQ(dialog->cardBackList->selectedKey, 0);
    EXPECT_EQ(host.cardBack, u"cardBack05.png");
    EXPECT_EQ(saved(u"cbtexture"), u"<none>");
}

// A single key press moves the list from 4 to 5. That updates the picture, the host's back, the
// config and the file, with no separate save step.
TEST_F(OptionsDlgTest, PickedCardBackIsStoredEverywhereAtOnce) {
    host.cardBack = u"cardBack08.png";  // key 4: the next one down is the park
    build();
    open();
    host.key(kKeyDown, false);
    EXPECT_EQ(dialog->cardBackList->selectedKey, 5);
    EXPECT_EQ(dialog->cardBackPicture->imageName, u"cardBack06.png");
    EXPECT_EQ(host.cardBack, u"cardBack06.png");
    EXPECT_EQ(gConfig.getString(u"cbtexture", u""), u"cardBack06.png");
    EXPECT_EQ(saved(u"cbtexture"), u"cardBack06.png");
}

// The stored card set 1 shows cardCK.png, and one Down stores "2". For characters the list key is
// one above the stored value: stored 0 shows key 1 and skin 1, and three Downs reach key 4, which
// stores "3" and loads skin 4, walking at scale 0.4.
TEST_F(OptionsDlgTest, CardSetAndCharacterAreShownAndSaved) {
    gConfig.setValue(u"cfgCardSet", u"1");
    gConfig.setValue(u"localCharacter", u"0");
    build();
    open();
    EXPECT_EQ(dialog->cardFrontPicture->imageName, u"cardCK.png");
    host.setFocus(dialog->cardFrontList, false, false);
    host.key(kKeyDown, false);
    EXPECT_EQ(dialog->cardFrontPicture->imageName, u"card2CK.png");
    EXPECT_EQ(saved(u"cfgCardSet"), u"2");

    ASSERT_NE(model(), nullptr);
    EXPECT_EQ(model()->skinType(), 1);
    host.setFocus(dialog->characterList, false, false);
    host.key(kKeyDown, false);
    host.key(kKeyDown, false);
    host.key(kKeyDown, false);
    EXPECT_EQ(dialog->characterList->selectedKey, 4);
    EXPECT_EQ(saved(u"localCharacter"), u"3");
    ASSERT_NE(model(), nullptr);
    EXPECT_EQ(model()->skinType(), 4);
    EXPECT_EQ(dialog->preview->state, kAvatarWalk);
    EXPECT_EQ(model()->currentAnimation(), qv::scene::kAnimWalk);
    EXPECT_FLOAT_EQ(model()->modelScale(), 0.4f);
}

// A stored card set or back the program has no picture for shows as the one the cards use;
// picking that very row stores it, so the bad value is gone from the file (a control with a
// good value stored shows the same pick is written the same way).
TEST_F(OptionsDlgTest, PickingTheShownFallbackStoresIt) {
    struct Case {
        const char* what;
        const char16_t* setting;
        const char16_t* stored;
        bool front;
        int32_t shownKey;
        const char16_t* written;
    };
    // A bad card set shows as key 2. An unknown back shows as key 5, the same key as
    // cardBack06.png, which the host is set to below.
    const Case cases[] = {
        {"set out of range", u"cfgCardSet", u"99", true, 2, u"2"},
        {"set not a number", u"cfgCardSet", u"abc", true, 2, u"2"},
        {"good set", u"cfgCardSet", u"3", true, 3, u"3"},
        // The program draws the park back for a name it has no texture for.
        {"unknown back", u"cbtexture", u"cardBack99.png", false, 5, u"cardBack06.png"},
        {"good back", u"cbtexture", u"cardBack06.png", false, 5, u"cardBack06.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bad value goes into both the file and the config, so finding the good value in both
        // afterwards proves that the pick wrote it.
        gConfig.clear();
        qv::SettingsFile settings(home.file("settings"));
        ASSERT_TRUE(settings.writeValue(c.setting, c.stored));
        gConfig.setValue(c.setting, c.stored);
        host.cardBack = u"cardBack06.png";
        build();
        open();
        WFComboBox* list = c.front ? dialog->cardFrontList : dialog->cardBackList;
        ASSERT_EQ(list->selectedKey, c.shownKey);
        // Open the list, then press the row that is already chosen.
        const WFRect field = list->rect;
        // A move, a press and a release on the field open the list. The host clock moves on a
        // second after each click, so the two clicks are a second apart.
        host.moveMouse(field.left + 20, field.top + 10);
        host.pressLeft(field.left + 20, field.top + 10);
        host.releaseLeft(field.left + 20, field.top + 10);
        host.nowMilliseconds += 1000;
        ASSERT_TRUE(list->isOpen());
        // Front keys start at 1 on the first row and back keys at 0, so the unknown-set case (key
        // 2) presses row 1.
        const int32_t row = c.front ? c.shownKey - 1 : c.shownKey;
        // Rows are taken 17 pixels apart from 2 pixels below the list's top, plus 8 to land inside
        // the row; row 1 is pressed at top + 27.
        const int32_t y = list->list->rect.top + 2 + 17 * row + 8;
        host.moveMouse(field.left + 20, y);
        host.pressLeft(field.left + 20, y);
        host.releaseLeft(field.left + 20, y);
        host.nowMilliseconds += 1000;
        EXPECT_FALSE(list->isOpen());
        EXPECT_EQ(list->selectedKey, c.shownKey);
        EXPECT_EQ(saved(c.setting), c.written);
        EXPECT_EQ(gConfig.getString(c.setting, u""), c.written);
        // Each case tears the dialog down and deletes it, so the next case builds one from its own
        // settings.
        dialog->deleteDeviceObjectsTree();
        delete root.removeChild(dialog);
    }
}

// Missing settings show what the program then uses; hand-edited ones fall back.
TEST_F(OptionsDlgTest, MissingOrBadSettingsFallBack) {
    struct Case {
        const char16_t *cardSet, *character, *sfx, *music;
        int32_t setKey, characterKey;
        const char16_t* picture;
        float sfxShown, musicShown;
    };
    // Traced cases: no settings show set 1, character key 1, sfx 100 and music 90. "60.000000"
    // reads as 60. A volume of 250 shows 100 and -3 shows 0. An out-of-range character such as
    // "7", or an empty one, leaves no selection (-1). An empty card set shows 1, while "abc" or
    // "99" shows 2.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, 1, 1, u"cardCK.png", 100, 90},
        {u"3", u"2", u"40", u"60.000000", 3, 3, u"card3CK.png", 40, 60},
        // A card set with no faces shows the set the table then uses.
        {u"abc", u"7", u"250", u"-3", 2, -1, u"card2CK.png", 100, 0},
        {u"99", u"", u"5", u"95", 2, -1, u"card2CK.png", 5, 95},
        {u"", u"3", u"5", u"95", 1, 4, u"cardCK.png", 5, 95},
    };
    for (const Case& c : cases) {
        gConfig.clear();
        const std::pair<const char16_t*, const char16_t*> values[] = {
            {u"cfgCardSet", c.cardSet},
            {u"localCharacter", c.character},
            {u"sfxVolumeP", c.sfx},
            {u"musicVolumeP", c.music}};
        // A null value leaves the key absent, so the missing-value default is tested apart from an
        // empty string.
        for (const auto& [key, value] : values) {
            if (value != nullptr) {
                gConfig.setValue(key, value);
            }
        }
        build();
        open();
        EXPECT_EQ(dialog->cardFrontList->selectedKey, c.setKey) << c.setKey;
        EXPECT_EQ(dialog->cardFrontPicture->imageName, c.picture);
        EXPECT_EQ(dialog->characterList->selectedKey, c.characterKey);
        EXPECT_EQ(dialog->soundSlider->value, c.sfxShown);
        EXPECT_EQ(dialog->musicSlider->value, c.musicShown);
        // No character chosen: no model, nothing drawn.
        EXPECT_EQ(model() == nullptr, c.characterKey == -1);
        // Showing the stored volumes on the sliders must not set a volume or play a sample.
        EXPECT_TRUE(sound.calls.empty());
        dialog->deleteDeviceObjectsTree();
        delete root.removeChild(dialog);
    }
}

TEST_F(OptionsDlgTest, SlidersSetTheVolumeSaveItAndPlayTheirSample) {
    build();
    open();
    struct Case {
        float value;
        int32_t attenuation;
        const char16_t* text;
    };
    // Slider values map to attenuations 0 → -9600, 50 → -1204 and 100 → 0. The stored text keeps
    // the slider value with six decimals.
    const Case cases[] = {
        {0, -9600, u"0.000000"}, {50, -1204, u"50.000000"}, {100, 0, u"100.000000"}};
    for (const Case& c : cases) {
        sound.calls.clear();
        // Setting the value and then firing the callback runs the same path a finished drag would.
        // Music is set before sfx, so the expected calls are in that order.
        dialog->musicSlider->value = c.value;
        dialog->musicSlider->fireCallback();
        dialog->soundSlider->value = c.value;
        dialog->soundSlider->fireCallback();
        const std::vector<std::string> expected = {
            "music " + std::to_string(c.attenuation), "playMusic 0 0 0",
            "sfx " + std::to_string(c.attenuation), "playSound 12"};
        EXPECT_EQ(sound.calls, expected);
        EXPECT_EQ(saved(u"musicVolumeP"), c.text);
        EXPECT_EQ(saved(u"sfxVolumeP"), c.text);
    }
}

// The stored character "2" gives character type 3. In a 1024 x 768 window it is placed by the
// window-size rule at depth 2, without following the ground or turning.
TEST_F(OptionsDlgTest, PreviewStandsByTheWindowOrAtTheFullScreenPlace) {
    gConfig.setValue(u"localCharacter", u"2");
    host.windowWidth = 1024;
    host.windowHeight = 768;
    build();
    open();
    CLIAvatar& preview = *dialog->preview;
    EXPECT_NEAR(preview.position.x, 255.71f, 0.01f);
    EXPECT_NEAR(preview.position.y, 63.6f, 0.01f);
    EXPECT_EQ(preview.position.z, 2.0f);
    EXPECT_FALSE(preview.followGround);
    EXPECT_EQ(preview.rotation, Rotation3{});
    EXPECT_EQ(preview.characterType, 3);

    // Minimised: no height to divide by; the character stays.
    host.windowHeight = 0;
    dialog->placeCharacter();
    EXPECT_NEAR(preview.position.x, 255.71f, 0.01f);
    EXPECT_NEAR(preview.position.y, 63.6f, 0.01f);

    // Full screen ignores the window size and uses the fixed place (240, 70, 2).
    host.windowed = false;
    dialog->placeCharacter();
    EXPECT_EQ(preview.position, (qv::Vec3{240, 70, 2}));

    // The walk in place: time passes, the character stays put.
    const float before = model()->animationTime();
    advance(0.5);
    EXPECT_GT(model()->animationTime(), before);
    EXPECT_EQ(preview.position, (qv::Vec3{240, 70, 2}));

    // Hiding drops the preview's model and showing loads it again, so a hidden dialog holds no
    // model.
    dialog->hide();
    EXPECT_EQ(model(), nullptr);
    dialog->show();
    EXPECT_NE(model(), nullptr);
}

// Space on the focused box makes exactly one switch, with the full-screen choice already true when
// the host toggles. It also saves the window placement once, stores "1" and moves the preview to
// the full-screen place.
TEST_F(OptionsDlgTest, CheckingTheBoxGoesFullScreen) {
    build();
    open();
    host.setFocus(dialog->fullscreenBox, false, false);
    host.key(' ', true);
    EXPECT_EQ(host.toggles, 1);
    EXPECT_EQ(host.chosenAtToggle, std::vector<bool>{true});
    EXPECT_EQ(host.placementSaves, 1);
    EXPECT_FALSE(host.windowed);
    EXPECT_TRUE(dialog->fullscreenBox->checked);
    EXPECT_EQ(saved(u"cfgIsFullscreen"), u"1");
    EXPECT_EQ(dialog->preview->position, (qv::Vec3{240, 70, 2}));

    // And back to a window on a large screen: the flag is cleared before the switch.
    host.key(' ', true);
    EXPECT_EQ(host.chosenAtToggle, (std::vector<bool>{true, false}));
    EXPECT_TRUE(host.windowed);
    EXPECT_FALSE(dialog->fullscreenBox->checked);
    EXPECT_EQ(saved(u"cfgIsFullscreen"), u"0");
}

// On an 800 x 600 screen the box starts checked, and unchecking is refused: no toggle, no write.
// An exclamation message box is shown on top instead.
TEST_F(OptionsDlgTest, SmallScreenKeepsFullScreenWithoutWritingAnything) {
    host.windowed = false;
    host.screenWidth = 800;
    host.screenHeight = 600;
    build();
    open();
    EXPECT_TRUE(dialog->fullscreenBox->checked);
    host.setFocus(dialog->fullscreenBox, false, false);
    host.key(' ', true);
    EXPECT_EQ(host.toggles, 0);
    EXPECT_FALSE(host.windowed);
    EXPECT_TRUE(dialog->fullscreenBox->checked);
    EXPECT_EQ(saved(u"cfgIsFullscreen"), u"<none>");
    ASSERT_NE(dynamic_cast<MessageDlg*>(host.modalTop()), nullptr);
    EXPECT_EQ(dynamic_cast<MessageDlg*>(host.modalTop())->kind, MessageDlg::kExclamation);
}

TEST_F(OptionsDlgTest, WindowFoundTooSmallSwitchesBackOnceAndStaysWhenThatFails) {
    struct Case {
        bool failBack;
        bool windowedAfter;
        const char16_t* setting;
    };
    // If switching back succeeds, full screen stays and "1" is stored. If switching back fails,
    // the window stays and "0" is stored. Either way the host toggled twice.
    for (const Case& c : {Case{false, false, u"1"}, Case{true, true, u"0"}}) {
        gConfig.clear();
        host.windowed = false;
        // The host lives across cases, so its toggle count and recorded choices are reset by hand.
        host.toggles = 0;
        host.chosenAtToggle.clear();
        host.screenWidth = 1024;  // the stored size passes; the display read afterwards does not
        host.screenHeight = 768;
        host.displayWidth = 800;
        host.displayHeight = 600;
        host.failToFullscreen = c.failBack;
        build();
        open();
        host.setFocus(dialog->fullscreenBox, false, false);
        host.key(' ', true);
        EXPECT_EQ(host.toggles, 2);
        EXPECT_EQ(host.windowed, c.windowedAfter);
        EXPECT_EQ(dialog->fullscreenBox->checked, !c.windowedAfter);
        EXPECT_EQ(host.fullscreenChosen, !c.windowedAfter);
        EXPECT_EQ(saved(u"cfgIsFullscreen"), c.setting);
        // Message boxes closed in this case are deleted before the dialog goes.
        MessageDlg::deleteClosedBoxes();
        dialog->deleteDeviceObjectsTree();
        delete root.removeChild(dialog);
    }
}

TEST_F(OptionsDlgTest, SweepShowsContentsAndCharacterOnlyWhenOpen) {
    gConfig.setValue(u"localCharacter", u"0");
    build();
    dialog->show();
    dialog->startOpening();
    // Draws recorded before the sweep are dropped, so the later checks see only draws made during
    // it.
    smallBold.takeDraws();
    const float before = model()->animationTime();
    // The frame's left (324) and its band top (174) stay fixed while its right edge grows.
    const auto frameRight = [&] {
        ColourVertex v[8];
        std::memcpy(v, device->bufferData(dialog->frameVertices), sizeof v);
        EXPECT_EQ(v[0].x, 324.0f);
        EXPECT_EQ(v[1].y, 174.0f);
        EXPECT_EQ(v[7].y, 200.0f);
        return int32_t(v[3].x);
    };
    // The right edge grows 400 pixels in 0.1 s (325 to 725), that is 4000 pixels a second. At 0.17
    // s that gives 325 + 680 = 1005, held at the dialog's right, 1004.
    EXPECT_EQ(frameRight(), 325);
    advance(0.1);
    EXPECT_EQ(frameRight(), 725);
    EXPECT_TRUE(dialog->opening);
    EXPECT_FALSE(dialog->childrenActive);
    // Earlier events are emptied so `draws()` counts only this render.
    backend().takeEvents();
    root.renderTree();
    EXPECT_EQ(backend().draws().size(), 2u);  // the band and the body
    EXPECT_TRUE(smallBold.takeDraws().empty());
    // The preview does not animate while the sweep runs.
    EXPECT_EQ(model()->animationTime(), before);

    advance(0.07);  // 0.17 s: past 1004 on a 1024-pixel back buffer
    EXPECT_EQ(frameRight(), 1004);
    EXPECT_FALSE(dialog->opening);
    EXPECT_TRUE(dialog->childrenActive);
    // On the frame the sweep ends, the children become active but the preview has not moved on
    // yet; it animates from the next frame.
    EXPECT_EQ(model()->animationTime(), before);
    advance(0.02);
    EXPECT_GT(model()->animationTime(), before);
    backend().takeEvents();
    root.renderTree();
    EXPECT_GT(backend().draws().size(), 2u);
    bool titleDrawn = false;
    for (const RecordingFont::Draw& d : smallBold.takeDraws()) {
        if (d.text == u"Options") {
            titleDrawn = true;
            // The title sits 5 pixels in from the frame's left (324 + 5) and is centred in the
            // 25-pixel band that starts at 174.
            EXPECT_EQ(d.x, 329);
            EXPECT_EQ(d.y, 174 + (25 - RecordingFont::kLineHeight) / 2);
        }
    }
    EXPECT_TRUE(titleDrawn);
}

// Within the dialog (324, 200)-(1004, 600), controls sit 20 pixels in from the left and top edges.
// The back picture is 20 pixels right of its list and 70 x 100. The box is 20 pixels square
// (bounds are inclusive). The music slider sits 90 below the sound slider, and the character panel
// 40 below the front panel.
TEST_F(OptionsDlgTest, LayoutFollowsTheTable) {
    build();
    open();
    const WFRect& r = dialog->rect;
    EXPECT_EQ(r, (WFRect{324, 200, 1004, 600}));
    const WFRect& backList = dialog->cardBackList->rect;
    EXPECT_EQ(backList.left, 344);
    const WFRect& picture = dialog->cardBackPicture->rect;
    EXPECT_EQ(picture, (WFRect{backList.right + 20, 220, backList.right + 90, 320}));
    const WFRect& box = dialog->fullscreenBox->rect;
    EXPECT_EQ(box, (WFRect{344, 346, 363, 366}));
    EXPECT_EQ(dialog->soundSlider->rect.left, 344);
    EXPECT_EQ(dialog->soundSlider->rect.top, 386);
    EXPECT_EQ(dialog->musicSlider->rect.top, 386 + 70 + 20);
    EXPECT_EQ(dialog->characterPanel->rect.top, dialog->cardFrontPanel->rect.bottom + 40);
}

}  // namespace

// Drawn under the main menu's camera, the preview stands inside its panel in every window: in
// the smallest where the window-size rule puts it, in larger ones at the same corner of the
// panel (the rule alone moves it onto the panel's right edge at 1024 x 768 and past it in
// larger windows).
TEST_F(OptionsDlgTest, PreviewStandsInItsPanelInEveryWindow) {
    constexpr int32_t kMenuCameraView = 8;
    CameraController camera;
    camera.device = device.get();
    camera.currentView = kMenuCameraView;
    // The first size is built and opened once. Later sizes reuse the dialog and only restore its
    // device objects and place the preview again.
    for (const auto& [w, h] : {std::pair{935, 690}, {1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The host's size, its window size, the root rect, the viewport and the projection all
        // change together for each size, so the placement and the check below use the same screen.
        host.width = uint32_t(w);
        host.height = uint32_t(h);
        host.windowWidth = w;
        host.windowHeight = h;
        root.rect = WFRect{0, 0, w - 1, h - 1};
        qv::gfx::Viewport viewport;
        viewport.width = uint32_t(w);
        viewport.height = uint32_t(h);
        ASSERT_TRUE(device->setViewport(viewport));
        device->setTransform(qv::gfx::TransformKind::Projection, gameProjection(w, h));
        camera.update();
        if (dialog == nullptr) {
            build();
            open();
        }
        dialog->restoreDeviceObjectsTree();
        dialog->placeCharacter();
        // Kept so the smallest window can check that standing in the panel agrees with the rule.
        const qv::Vec3 byRule = dialog->preview->position;
        dialog->standPreviewInPanel();
        const qv::Vec3 p = dialog->preview->position;
        EXPECT_EQ(p.z, OptionsDlg::kPreviewDepth);
        // The point is transformed as a row vector by view then projection. Dividing by w maps x
        // from -1..1 to 0..w pixels, and y is flipped so that 1 is the top; a clip x/w of 0 lands
        // at w / 2.
        const qv::gfx::Matrix4 m = device->transform(qv::gfx::TransformKind::View) *
                                   device->transform(qv::gfx::TransformKind::Projection);
        float clip[4];
        for (int i = 0; i < 4; ++i) {
            clip[i] = p.x * m.m[0][i] + p.y * m.m[1][i] + p.z * m.m[2][i] + m.m[3][i];
        }
        const float px = (clip[0] / clip[3] + 1) * 0.5f * float(w);
        const float py = (1 - clip[1] / clip[3]) * 0.5f * float(h);
        const WFRect& panel = dialog->characterPanel->rect;
        // The projected feet must fall within half a pixel of the panel's bottom-right corner,
        // less the two insets.
        EXPECT_NEAR(px, float(panel.right - OptionsDlg::kPreviewInsetX), 0.5f);
        EXPECT_NEAR(py, float(panel.bottom - OptionsDlg::kPreviewInsetY), 0.5f);
        // Only at 935 x 690 do the rule and the panel place agree to within a unit.
        if (w == 935) {
            EXPECT_NEAR(p.x, byRule.x, 1.0f);
            EXPECT_NEAR(p.y, byRule.y, 1.0f);
        }
    }
}
