/*
 * Implements the options panel: oneTimeInit builds every child once, gives each its stored or
 * current state, and only then wires the change callbacks. frameMove widens the frame by the clock
 * until the sweep reaches the right edge, keeping the children inactive until then, and afterwards
 * animates the preview character. Each change handler applies its value through the screen host or
 * the OptionsAudio pointer and writes the setting straight to the config. The preview is outside
 * the control tree, so the dialog passes the device life cycle on to it by hand. Before each draw
 * it moves the preview into the character panel through worldPointAt.
 */
#include "screens/options_dlg.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/screen_host.h"
#include "client/card.h"
#include "client/client_game.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "platform/gfx/device.h"
#include "resources/audio_manager.h"
#include "resources/resource_manager.h"
#include "scene/avatar.h"
#include "scene/d3d_font.h"
#include "screens/message_dlg.h"
#include "ui/check_box.h"
#include "ui/colour_vertex.h"
#include "ui/combo_box.h"
#include "ui/control_builders.h"
#include "ui/label.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/slider.h"

namespace {

// Pairs a resource text key with a texture file; the list key of an entry is its index in
// kCardBacks.
struct CardBack {
    const char16_t* textKey;
    const char16_t* texture;
};

// By list key.
constexpr std::array<CardBack, 7> kCardBacks = {{
    {u"optionsDlg.blue", u"cardBack01.png"},
    {u"optionsDlg.orange", u"cardBack03.png"},
    {u"optionsDlg.green", u"cardBack04.png"},
    {u"optionsDlg.pink", u"cardBack07.png"},
    {u"optionsDlg.yellow", u"cardBack08.png"},
    {u"optionsDlg.park", u"cardBack06.png"},
    {u"optionsDlg.abstractArt", u"cardBack02.png"},
}};
// The fallback for keys outside 0..6 and when there is no host; it is the same file as the "park"
// entry, key 5.
constexpr const char16_t* kOtherCardBack = u"cardBack06.png";

// List keys 1 to 3.
constexpr std::array<const char16_t*, 3> kCardSets = {u"optionsDlg.suit1", u"optionsDlg.suit2",
                                                      u"optionsDlg.suit3"};
// Indexed by set - 1; cardFrontTextureName appends "CK.png", so set 2 gives "card2CK.png".
constexpr std::array<const char16_t*, 3> kCardSetPrefixes = {u"card", u"card2", u"card3"};

// List keys 1 to 4: the character types of the models.
constexpr std::array<const char16_t*, 4> kCharacters = {
    u"optionsDlg.lizard", u"optionsDlg.guitarGirl", u"optionsDlg.surfer", u"optionsDlg.skaterCat"};

// Without a stored value the sliders show what the audio manager plays at.
constexpr int32_t kDefaultMusicVolume = 90;
constexpr int32_t kDefaultSfxVolume = 100;

// Passed as the first and third images of setImages, with empty names in the other two places.
constexpr const char16_t* kUncheckedImage = u"checkboxNotCheckedN.jpg";
constexpr const char16_t* kCheckedImage = u"checkboxCheckedN.jpg";

// Forwards each OptionsAudio call to gAudioManager unchanged.
class AudioManagerSound : public OptionsAudio {
public:
    void setMusicVolume(int32_t value) override { gAudioManager.setMusicVolume(value); }
    void setSfxVolume(int32_t value) override { gAudioManager.setSfxVolume(value); }
    void playMusic(int32_t id, int32_t repeats, int32_t boundary) override {
        gAudioManager.playMusic(id, repeats, boundary);
    }
    void playSound(int32_t id) override { gAudioManager.playSound(id); }
};

// Holds no state, so one instance serves every OptionsDlg.
AudioManagerSound gProgramSound;

std::u16string text(const char16_t* key) {
    return gResourceManager.getText(key);
}

// Reads an integer setting, clamped to 0..100: a stored 130 gives 100 and -5 gives 0; an absent
// key gives the fallback.
float storedVolume(const char16_t* key, int32_t fallback) {
    return static_cast<float>(std::clamp(gConfig.getInt(key, fallback), 0, 100));
}

// Saves only this key, right after setting it, so each change is written at once.
void saveSetting(const char16_t* key, const std::u16string& value) {
    gConfig.setValue(key, value);
    gConfig.saveValue(key);
}

}  // namespace

// The dialog does not own or delete `audio`, so any replacement must outlive it.
OptionsDlg::OptionsDlg(const std::u16string& title) : title(title), audio(&gProgramSound) {}

OptionsDlg::~OptionsDlg() = default;

std::u16string OptionsDlg::cardBackTextureName(int32_t key) {
    // Both ends are checked before indexing: -1 and 7 both give "cardBack06.png".
    if (key < 0 || key >= static_cast<int32_t>(kCardBacks.size())) {
        return kOtherCardBack;
    }
    return kCardBacks[static_cast<size_t>(key)].texture;
}

// An exact, first-match comparison. An unknown name gives 0, the same key as "blue", so callers
// cannot tell the two apart.
int32_t OptionsDlg::cardBackKey(const std::u16string& texture) {
    for (size_t key = 0; key < kCardBacks.size(); ++key) {
        if (texture == kCardBacks[key].texture) {
            return static_cast<int32_t>(key);
        }
    }
    return 0;
}

std::u16string OptionsDlg::cardFrontTextureName(int32_t set) {
    // A set outside 1..3 uses index 0, giving "cardCK.png"; set 3 uses index 2, giving
    // "card3CK.png".
    const size_t index = set >= 1 && set <= 3 ? static_cast<size_t>(set - 1) : 0;
    return std::u16string(kCardSetPrefixes[index]) + u"CK.png";
}

ScreenHost* OptionsDlg::host() const {
    // May return null; every caller here checks before use.
    return screenHostOf(app);
}

// Children and the preview character.

void OptionsDlg::oneTimeInit() {
    // Without a host the full-screen box starts unchecked and the preview gets no game or particle
    // manager.
    ScreenHost* screens = host();

    cardBackPanel = new WFPanel();
    addChild(cardBackPanel);
    cardBackLabel = new WFLabel(0);
    addChild(cardBackLabel);
    cardBackLabel->setText(text(u"optionsDlg.cardBack"));
    cardBackList = new WFComboBox(static_cast<int32_t>(kCardBacks.size()));
    cardBackList->labelKey = u"optionsDlg.cardBack";
    addChild(cardBackList);
    cardBackList->oneTimeInitTree();
    // Keys 0..6 are kCardBacks indexes, the same numbering that cardBackTextureName and
    // cardBackKey use.
    for (size_t key = 0; key < kCardBacks.size(); ++key) {
        cardBackList->addItem(text(kCardBacks[key].textKey), static_cast<int32_t>(key));
    }

    soundPanel = new WFPanel();
    addChild(soundPanel);
    soundSlider = new WFSlider(text(u"optionsDlg.soundVolume"));
    soundSlider->labelKey = u"optionsDlg.soundVolume";
    // The slider starts at the stored volume, or at the audio manager's default when none is
    // stored.
    soundSlider->value = storedVolume(u"sfxVolumeP", kDefaultSfxVolume);
    addChild(soundSlider);
    musicPanel = new WFPanel();
    addChild(musicPanel);
    musicSlider = new WFSlider(text(u"optionsDlg.musicVolume"));
    musicSlider->labelKey = u"optionsDlg.musicVolume";
    musicSlider->value = storedVolume(u"musicVolumeP", kDefaultMusicVolume);
    addChild(musicSlider);

    // Gets its image in onShow, not here.
    cardBackPicture = new WFPicture(false);
    addChild(cardBackPicture);

    cardFrontPanel = new WFPanel();
    addChild(cardFrontPanel);
    cardFrontLabel = new WFLabel(0);
    addChild(cardFrontLabel);
    cardFrontLabel->setText(text(u"optionsDlg.cardFront"));
    cardFrontList = new WFComboBox(static_cast<int32_t>(kCardSets.size()));
    cardFrontList->labelKey = u"optionsDlg.cardFront";
    addChild(cardFrontList);
    cardFrontList->oneTimeInitTree();
    for (size_t i = 0; i < kCardSets.size(); ++i) {
        // Keys start at 1, matching the set numbers cardFrontTextureName accepts and
        // onCardFrontChanged saves.
        cardFrontList->addItem(text(kCardSets[i]), static_cast<int32_t>(i + 1));
    }
    // The list and the picture show the set the table's cards take.
    cardFrontList->select(CLICard::cardSetFromSettings());
    cardFrontPicture = new WFPicture(false);
    addChild(cardFrontPicture);

    characterPanel = new WFPanel();
    addChild(characterPanel);
    characterLabel = new WFLabel(0);
    addChild(characterLabel);
    characterLabel->setText(text(u"optionsDlg.character"));
    characterList = new WFComboBox(static_cast<int32_t>(kCharacters.size()));
    characterList->labelKey = u"optionsDlg.character";
    addChild(characterList);
    characterList->oneTimeInitTree();
    for (size_t i = 0; i < kCharacters.size(); ++i) {
        characterList->addItem(text(kCharacters[i]), static_cast<int32_t>(i + 1));
    }
    // The stored value is 0-based. Only a single digit from 0 to 3 is used: "2" selects key 3,
    // while "12", "" or "7" leave the list's default selection.
    const std::u16string character = gConfig.getString(u"localCharacter", u"0");
    if (character.size() == 1 && character[0] >= u'0' && character[0] <= u'3') {
        characterList->select(character[0] - u'0' + 1);
    }

    // Unchecked when the host is missing or windowed.
    const bool fullscreen = screens != nullptr && !screens->isWindowed();
    fullscreenBox = new WFCheckBox(fullscreen);
    fullscreenBox->labelKey = u"optionsDlg.fullscreen";
    addChild(fullscreenBox);
    fullscreenBox->oneTimeInitTree();
    fullscreenBox->setImages(kUncheckedImage, u"", kCheckedImage, u"");
    fullscreenBox->setChecked(fullscreen, true);
    fullscreenLabel = new WFLabel(0);
    addChild(fullscreenLabel);
    fullscreenLabel->setText(text(u"optionsDlg.fullscreen"));

    // Only now, so that setting the first states above calls nothing back.
    // A stored card back or set we have no picture for shows as the one the cards use, and
    // picking that one must still replace the stored value: every pick is saved.
    cardBackList->reportsEveryPick = true;
    cardFrontList->reportsEveryPick = true;
    cardBackList->setCallback(memberCall(this, &OptionsDlg::onCardBackChanged));
    soundSlider->setCallback(memberCall(this, &OptionsDlg::onSoundVolumeChanged));
    musicSlider->setCallback(memberCall(this, &OptionsDlg::onMusicVolumeChanged));
    cardFrontList->setCallback(memberCall(this, &OptionsDlg::onCardFrontChanged));
    characterList->setCallback(memberCall(this, &OptionsDlg::onCharacterChanged));
    fullscreenBox->setCallback(memberCall(this, &OptionsDlg::onToggleFullscreen));

    // The preview walks in place: no velocity, no acceleration.
    preview = std::make_unique<CLIAvatar>();
    // Device and camera are copied again in initDeviceObjects and restoreDeviceObjects.
    preview->device = device;
    preview->camera = camera;
    if (screens != nullptr) {
        // Null when the client game is not a SceneHost.
        preview->game = dynamic_cast<SceneHost*>(screens->getClientGame());
        preview->particles = screens->getParticleManager();
    }
    preview->velocity = {};
    preview->acceleration = {};
}

// Opening sweep, frame and drawing.

void OptionsDlg::startOpening() {
    // The frame starts one pixel wide. The children stay inactive until frameMove sees the sweep
    // reach rect.right.
    sweepRight = kLeft + 1;
    opening = true;
    openingStart = gCurrentTime.load();
    childrenActive = false;
    writeFrame(sweepRight);
}

void OptionsDlg::frameMove(float seconds) {
    // Runs every frame, so a mode change made outside the dialog updates the box.
    followPresentation();
    if (opening) {
        const double elapsed = gCurrentTime.load() - openingStart;
        // Width grows at 4000 pixels per second: with rect {324, 200, 1004, 600}, 0.1 s gives 325
        // + 400 = 725, and the sweep ends after about (1004 - 325) / 4000 = 0.17 s. The min stops
        // it at the edge.
        sweepRight =
            std::min(static_cast<int32_t>(elapsed * kSweepPixelsPerSecond + kLeft + 1), rect.right);
        if (sweepRight >= rect.right) {
            opening = false;
            childrenActive = true;
        }
        writeFrame(sweepRight);
        // The preview is not animated while the frame sweeps.
        return;
    }
    if (preview) {
        preview->update(seconds);
    }
}

// Fills two strips of four vertices in the order bottom-left, top-left, bottom-right, top-right,
// each drawn as two triangles. The band lies kBandHeight above rect.top and the body runs from top
// to bottom; both end at `right`.
void OptionsDlg::writeFrame(int32_t right) {
    ColourVertex v[kFrameVertexCount];
    const auto strip = [](ColourVertex* out, int32_t l, int32_t t, int32_t r, int32_t b,
                          uint32_t colour) {
        out[0] = colourVertex(l, b, colour);
        out[1] = colourVertex(l, t, colour);
        out[2] = colourVertex(r, b, colour);
        out[3] = colourVertex(r, t, colour);
    };
    strip(v, rect.left, rect.top - kBandHeight, right, rect.top, kBandColour);
    strip(v + 4, rect.left, rect.top, right, rect.bottom, kBodyColour);
    writeColourVertices(device, frameVertices, 0, v, kFrameVertexCount);
}

void OptionsDlg::render() {
    // Nothing is drawn until initDeviceObjects has made the buffer.
    if (device == nullptr || frameVertices == 0) {
        return;
    }
    beginColourDrawing(*device, frameVertices);
    // The band starts at vertex 0 and the body at vertex 4, two triangles each.
    device->drawPrimitive(qv::gfx::PrimitiveType::TriangleStrip, 0, 2);
    device->drawPrimitive(qv::gfx::PrimitiveType::TriangleStrip, 4, 2);
    endColourDrawing(*device);
    // The title appears only once the sweep has finished.
    if (opening || title.empty() || smallBoldFont == nullptr) {
        return;
    }
    int32_t w = 0, h = 0;
    smallBoldFont->GetTextExtent(title, w, h);
    // Centred in the band's upper 25 rows.
    const int32_t y = rect.top - kBandHeight + (kBandHeight - 1 - h) / 2;
    smallBoldFont->DrawText(static_cast<float>(rect.left + 5), static_cast<float>(y), 0xFFFFFFFFu,
                            title, 0);
}

void OptionsDlg::renderAfterChildren() {
    // Drawn after the children, at the place standPreviewInPanel finds for this frame.
    if (preview && device != nullptr) {
        standPreviewInPanel();
        preview->render(device);
    }
}

// Device objects and layout.

void OptionsDlg::initDeviceObjects() {
    // Sized for both strips, 8 vertices.
    frameVertices = createColourBuffer(device, kFrameVertexCount);
    if (preview) {
        preview->device = device;
        preview->camera = camera;
        preview->create(device);
        preview->initDeviceObjects();
    }
}

void OptionsDlg::restoreDeviceObjects() {
    // Without an app the width is 1024, giving rect {324, 200, 1004, 600}.
    const int32_t width = app != nullptr ? static_cast<int32_t>(app->backBufferWidth()) : 1024;
    // Set directly: a rectangle change would run this restore again.
    rect = WFRect{kLeft, kTop, width - kRightMargin, kBottom};
    // During the sweep the current width is kept, so a restore does not jump the frame to full
    // width.
    writeFrame(opening ? sweepRight : rect.right);
    layoutChildren();
    if (preview) {
        preview->device = device;
        preview->restoreDeviceObjects();
        placeCharacter();
    }
}

void OptionsDlg::layoutChildren() {
    // Returns until oneTimeInit has made the children.
    if (cardBackLabel == nullptr) {
        return;
    }
    const int32_t l = rect.left, t = rect.top;
    for (WFLabel* label : {cardBackLabel, cardFrontLabel, characterLabel, fullscreenLabel}) {
        label->autoSize();  // labels made before the device have no size yet
    }
    // Every child below is placed from the rect of one placed before it, so this label anchors the
    // whole layout: with rect.left 324 and top 200 it sits at (344, 220).
    cardBackLabel->moveTo(l + 20, t + 20);
    const WFRect backLabel = cardBackLabel->rect;
    cardBackList->moveTo(backLabel.left, backLabel.bottom + 5);
    const WFRect backList = cardBackList->rect;
    // A 70 x 100 picture, 20 pixels right of the list and level with the label.
    cardBackPicture->setBounds(
        WFRect{backList.right + 20, backLabel.top, backList.right + 90, backLabel.top + 100});
    const WFRect backPicture = cardBackPicture->rect;
    // A 6-pixel margin around the list and the picture.
    cardBackPanel->setBounds(WFRect{backList.left - 6, backLabel.top - 6, backPicture.right + 6,
                                    backPicture.bottom + 6});
    const WFRect backPanel = cardBackPanel->rect;

    // The front column begins 30 pixels right of the back panel.
    cardFrontLabel->moveTo(backPanel.right + 30, backLabel.top);
    const WFRect frontLabel = cardFrontLabel->rect;
    cardFrontList->moveTo(frontLabel.left, frontLabel.top + 20);
    const WFRect frontList = cardFrontList->rect;
    cardFrontPicture->setBounds(
        WFRect{frontList.right + 20, frontLabel.top, frontList.right + 90, frontLabel.top + 100});
    const WFRect frontPicture = cardFrontPicture->rect;
    cardFrontPanel->setBounds(WFRect{frontList.left - 6, frontLabel.top - 6, frontPicture.right + 6,
                                     frontPicture.bottom + 6});
    const WFRect frontPanel = cardFrontPanel->rect;

    // A panel 111 pixels tall, 40 below the front panel and as wide as it.
    characterPanel->setBounds(
        WFRect{frontPanel.left, frontPanel.bottom + 40, frontPanel.right, frontPanel.bottom + 151});
    characterLabel->moveTo(frontLabel.left, characterPanel->rect.top + 5);
    characterList->moveTo(characterLabel->rect.left, characterLabel->rect.top + 20);

    // The box goes under the back panel, aligned with the back list.
    const int32_t boxLeft = backList.left, boxTop = backPanel.bottom + 20;
    fullscreenBox->setBounds(WFRect{boxLeft, boxTop, boxLeft + kBoxWidth, boxTop + kBoxHeight});
    const WFRect box = fullscreenBox->rect;
    fullscreenLabel->moveTo(box.right + 10, box.top);

    const auto placeSlider = [](WFSlider* slider, WFPanel* panel, int32_t x, int32_t y) {
        slider->moveTo(x, y);
        // Frames the slider 6 pixels above and left of it, 147 x 76 in all.
        panel->setBounds(WFRect{x - 6, y - 6, x + 141, y + 70});
    };
    placeSlider(soundSlider, soundPanel, box.left, box.bottom + 20);
    placeSlider(musicSlider, musicPanel, box.left, soundPanel->rect.bottom + 20);
}

void OptionsDlg::onRectChanged() {
    // Any outside move is undone: the restore puts rect back to the fixed place.
    restoreDeviceObjectsTree();
}

void OptionsDlg::invalidateDeviceObjects() {
    // The preview is outside the tree, so each device stage is passed on to it here.
    if (preview) {
        preview->invalidateDeviceObjects();
    }
}

void OptionsDlg::deleteDeviceObjects() {
    releaseColourBuffer(device, frameVertices);
    if (preview) {
        preview->deleteDeviceObjects();
    }
}

// Showing, hiding and the preview.

void OptionsDlg::followPresentation() {
    ScreenHost* screens = host();
    if (screens == nullptr || fullscreenBox == nullptr) {
        return;
    }
    // Acts only on a mismatch, so a frame without a change costs one query.
    const bool fullscreen = !screens->isWindowed();
    if (fullscreenBox->checked != fullscreen) {
        fullscreenBox->setChecked(fullscreen, true);
        placeCharacter();
    }
}

void OptionsDlg::onShow() {
    followPresentation();
    placeCharacter();
    if (preview) {
        preview->setState(kWalkInPlaceState, 0);
    }
    ScreenHost* screens = host();
    // The picture shows the host's current texture, while the list selects that texture's key, or
    // 0 for an unknown name.
    const std::u16string back = screens != nullptr ? screens->getCardBackTexture() : kOtherCardBack;
    // The front picture and the back list are made in the same oneTimeInit, so this one check
    // covers them.
    if (cardBackPicture != nullptr) {
        cardBackPicture->setImage(back);
        cardFrontPicture->setImage(cardFrontTextureName(CLICard::cardSetFromSettings()));
        cardBackList->select(cardBackKey(back));
    }
    if (app != nullptr && cardBackList != nullptr) {
        app->setFocus(cardBackList, false, false);
    }
}

void OptionsDlg::onHide() {
    if (preview) {
        // The next show sets the character type again through placeCharacter.
        preview->releaseModel();
    }
}

bool OptionsDlg::worldPointAt(const qv::gfx::Matrix4& viewProjection,
                              const qv::gfx::Viewport& viewport, float px, float py, float z,
                              float& x, float& y) {
    // An empty viewport cannot be mapped.
    if (viewport.width == 0 || viewport.height == 0) {
        return false;
    }
    const auto& m = viewProjection.m;
    // Maps the pixel to device coordinates: with viewport {0, 0, 1024, 768}, px 512 gives nx 0; py
    // is flipped, so the top row gives 1.
    const float nx = 2.0f * (px - float(viewport.x)) / float(viewport.width) - 1.0f;
    const float ny = 1.0f - 2.0f * (py - float(viewport.y)) / float(viewport.height);
    // clip.x = nx * clip.w and clip.y = ny * clip.w, both linear in x and y at depth z.
    const float w = m[2][3] * z + m[3][3];
    // With row vectors, (x, y, z, 1) times M gives the clip coordinates; moving the x and y terms
    // of clip.w across leaves a*x + b*y = e and c*x + d*y = f.
    const float a = m[0][0] - nx * m[0][3], b = m[1][0] - nx * m[1][3];
    const float c = m[0][1] - ny * m[0][3], d = m[1][1] - ny * m[1][3];
    const float e = nx * w - (m[2][0] * z + m[3][0]);
    const float f = ny * w - (m[2][1] * z + m[3][1]);
    const float det = a * d - b * c;
    // A near-zero determinant (the plane seen edge-on) has no single solution.
    if (std::fabs(det) < 1e-12f) {
        return false;
    }
    // Cramer's rule for the 2 x 2 system.
    x = (e * d - b * f) / det;
    y = (a * f - e * c) / det;
    return true;
}

void OptionsDlg::standPreviewInPanel() {
    if (!preview || device == nullptr || characterPanel == nullptr) {
        return;
    }
    // View before projection, the row-vector order that worldPointAt expects.
    const qv::gfx::Matrix4 viewProjection = device->transform(qv::gfx::TransformKind::View) *
                                            device->transform(qv::gfx::TransformKind::Projection);
    const WFRect& panel = characterPanel->rect;
    float x = 0, y = 0;
    // Aims 43 pixels left of and 9 above the panel's bottom-right corner; if no point is found,
    // the preview keeps its place.
    if (worldPointAt(viewProjection, device->viewport(), float(panel.right - kPreviewInsetX),
                     float(panel.bottom - kPreviewInsetY), kPreviewDepth, x, y)) {
        preview->setPosition(x, y, kPreviewDepth);
    }
}

void OptionsDlg::placeCharacter() {
    if (!preview || characterList == nullptr) {
        return;
    }
    ScreenHost* screens = host();
    // Without a host the current position is kept.
    float x = preview->position.x;
    float y = preview->position.y;
    if (screens != nullptr && !screens->isWindowed()) {
        x = kFullScreenX;
        y = kFullScreenY;
    } else {
        int32_t w = 0, h = 0;
        if (screens != nullptr) {
            screens->getWindowOuterSize(w, h);
        }
        // A minimised window reports no height: the character stays where it was.
        if (h > 0) {
            // For a 1024 x 768 window: x = -204.8 + 6.51 + 454 ≈ 255.7 and y = 153.6 - 90 = 63.6.
            x = static_cast<float>(-0.2 * w + 5000.0 / h + 454.0);
            y = static_cast<float>(0.2 * h - 90.0);
        }
    }
    // List keys 1..4 are passed on as the character type.
    preview->setCharacterType(characterList->selectedKey);
    preview->followGround = false;
    preview->setModelScale(kPreviewScale);
    preview->rotation = {};
    preview->setPosition(x, y, kPreviewDepth);
}

// Changes, each applied and saved at once.

void OptionsDlg::onCardBackChanged() {
    const std::u16string texture = cardBackTextureName(cardBackList->selectedKey);
    cardBackPicture->setImage(texture);
    // With a host the texture goes through setCardBackTexture; without one it goes straight to the
    // config. In both cases "cbtexture" is then saved.
    if (ScreenHost* screens = host()) {
        screens->setCardBackTexture(texture);
    } else {
        gConfig.setValue(u"cbtexture", texture);
    }
    gConfig.saveValue(u"cbtexture");
}

void OptionsDlg::onCardFrontChanged() {
    const int32_t set = cardFrontList->selectedKey;
    cardFrontPicture->setImage(cardFrontTextureName(set));
    // Saved as the 1-based set number, unlike localCharacter.
    saveSetting(u"cfgCardSet", intToWString(set));
}

void OptionsDlg::onCharacterChanged() {
    if (preview) {
        preview->device = device;
    }
    placeCharacter();
    if (preview) {
        preview->setState(kWalkInPlaceState, 0);
    }
    const int32_t key = characterList->selectedKey;
    // Saved 0-based, so key 3 is stored as "2", the form oneTimeInit reads back.
    saveSetting(u"localCharacter", intToWString(key >= 1 && key <= 4 ? key - 1 : 0));
}

void OptionsDlg::onMusicVolumeChanged() {
    const float value = musicSlider->value;
    // The 0..100 slider value becomes an attenuation for the sound system, but the config keeps
    // the slider value.
    const int32_t attenuation = AudioManager::volumeToAttenuation(value);
    audio->setMusicVolume(attenuation);
    saveSetting(u"musicVolumeP", floatToWString(value));
    gLog.log(1, u"OptionsDlg--> music volume %d (%d), sample %d", static_cast<int32_t>(value),
             attenuation, kMusicSample);
    // The sample lets the user hear the new level.
    audio->playMusic(kMusicSample, 0, 0);
}

void OptionsDlg::onSoundVolumeChanged() {
    const float value = soundSlider->value;
    const int32_t attenuation = AudioManager::volumeToAttenuation(value);
    audio->setSfxVolume(attenuation);
    saveSetting(u"sfxVolumeP", floatToWString(value));
    gLog.log(1, u"OptionsDlg--> sound volume %d (%d), sample %d", static_cast<int32_t>(value),
             attenuation, kSoundSample);
    audio->playSound(kSoundSample);
}

// Full screen.

void OptionsDlg::showFullscreenOnlyBox() {
    messageBox(text(u"optionsDlg.fullscreenOnly"), text(u"optionsDlg.fullscreenOnlyResolution"),
               this, nullptr, MessageDlg::kExclamation, nullptr, u"");
}

// Records the choice, then switches. Going to a window is refused while full screen on a display
// the host reports as smaller than 1024 x 768. If a switch still ends windowed on such a display,
// the function calls itself once to go back to full screen.
void OptionsDlg::onToggleFullscreen() {
    ScreenHost* screens = host();
    if (screens == nullptr) {
        return;
    }
    if (screens->isWindowed()) {
        screens->readScreenSize();
        screens->saveWindowPlacement();
        screens->setFullscreenChosen(true);
    } else {
        screens->setFullscreenChosen(false);
    }
    gLog.log(4, u"OptionsDlg::onToggleFullscreen 1");
    // Refused: the message shows, the box is checked again and nothing is toggled.
    if (!screens->isScreenAtLeast1024x768() && !screens->isWindowed()) {
        gLog.log(4, u"OptionsDlg::onToggleFullscreen 2");
        showFullscreenOnlyBox();
        fullscreenBox->setChecked(true, true);
        return;
    }
    gLog.log(4, u"OptionsDlg::onToggleFullscreen 3");
    screens->ToggleFullscreen();
    // Saved from the mode actually reached after the toggle.
    saveSetting(u"cfgIsFullscreen", screens->isWindowed() ? u"0" : u"1");
    if (screens->isWindowed()) {
        screens->readScreenSize();
        if (!screens->isScreenAtLeast1024x768()) {
            if (switchingBack_) {
                // The way back to full screen failed too; asking again could go on for ever.
                gLog.log(1,
                         u"OptionsDlg::onToggleFullscreen--> could not return to full screen "
                         u"on a small screen; staying windowed");
                screens->setFullscreenChosen(false);
                fullscreenBox->setChecked(false, true);
            } else {
                showFullscreenOnlyBox();
                fullscreenBox->setChecked(true, true);
                switchingBack_ = true;
                // The nested call sees a window and asks for full screen; switchingBack_ stops it
                // from retrying again.
                onToggleFullscreen();
                switchingBack_ = false;
                return;
            }
        }
    }
    // The refusal path returns before this line and the retry path returns after its nested call
    // has run it, so the preview is placed again only after a real switch.
    placeCharacter();
}
