// OptionsDlg: the main menu's options panel. The card back, the card-front set, the player's
// character (with a live preview walking in place), the two volumes and full-screen mode; each
// change takes effect and is saved at once. It sweeps open from its left edge and owns its
// preview character, which is not part of the control tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/gfx_types.h"
#include "ui/control.h"

class CLIAvatar;
class ScreenHost;
class WFCheckBox;
class WFComboBox;
class WFLabel;
class WFPanel;
class WFPicture;
class WFSlider;

// What the dialog asks of the sound system: the program's goes to the audio manager.
class OptionsAudio {
public:
    virtual ~OptionsAudio() = default;
    virtual void setMusicVolume(int32_t hundredthsOfDb) = 0;
    virtual void setSfxVolume(int32_t hundredthsOfDb) = 0;
    virtual void playMusic(int32_t id, int32_t repeats, int32_t boundary) = 0;
    virtual void playSound(int32_t id) = 0;
};

class OptionsDlg : public WFControl {
public:
    static constexpr int32_t kLeft = 324;
    static constexpr int32_t kTop = 200;
    static constexpr int32_t kBottom = 600;
    static constexpr int32_t kRightMargin = 20;  // from the back buffer's right edge
    static constexpr int32_t kBandHeight = 26;
    static constexpr double kSweepPixelsPerSecond = 4000.0;
    static constexpr uint32_t kFrameVertexCount = 8;
    static constexpr uint32_t kBandColour = 0xFF004966u;
    static constexpr uint32_t kBodyColour = 0xFFC1C1C1u;
    static constexpr int32_t kBoxWidth = 19;
    static constexpr int32_t kBoxHeight = 20;
    static constexpr int32_t kMusicSample = 0;
    static constexpr int32_t kSoundSample = 12;
    static constexpr int32_t kWalkInPlaceState = 3;
    static constexpr float kPreviewScale = 0.4f;
    static constexpr float kPreviewDepth = 2.0f;
    static constexpr float kFullScreenX = 240.0f;
    static constexpr float kFullScreenY = 70.0f;

    explicit OptionsDlg(const std::u16string& title);
    ~OptionsDlg() override;

    // The card back a list key stands for ("cardBack06.png" outside 0..6), and the key of a
    // texture name (0 for a name outside the table).
    static std::u16string cardBackTextureName(int32_t key);
    static int32_t cardBackKey(const std::u16string& texture);
    // The king of clubs of a card-front set ("cardCK.png" outside 1..3).
    static std::u16string cardFrontTextureName(int32_t set);

    void startOpening();
    // Puts the preview character in place for the current window and display mode.
    void placeCharacter();
    // The full-screen box shows the presentation in use, however it changed (F8 leaves full
    // screen without the box), and the preview is placed for it again.
    void followPresentation();
    // Before each draw: moves the preview so that it stands in the character panel, where the
    // window-size rule puts it in the game's smallest window (the rule alone leaves it beside
    // the panel in a larger one). Needs the device's view and projection.
    void standPreviewInPanel();
    // The point at depth z (scene units) that the view and projection show at pixel (px, py);
    // false when no such point is found.
    static bool worldPointAt(const qv::gfx::Matrix4& viewProjection,
                             const qv::gfx::Viewport& viewport, float px, float py, float z,
                             float& x, float& y);
    // The preview's feet, left of and above the character panel's bottom-right corner.
    static constexpr int32_t kPreviewInsetX = 43;
    static constexpr int32_t kPreviewInsetY = 9;

    void onCardBackChanged();
    void onCardFrontChanged();
    void onCharacterChanged();
    void onSoundVolumeChanged();
    void onMusicVolumeChanged();
    void onToggleFullscreen();

    void onHide() override;
    void onShow() override;
    void onRectChanged() override;
    void frameMove(float seconds) override;
    void render() override;
    void renderAfterChildren() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void invalidateDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeInit() override;

    std::u16string titleText() const override { return title; }

    std::u16string title;
    qv::gfx::VertexBufferId frameVertices = 0;
    int32_t sweepRight = kLeft + 1;  // the frame's right edge while it sweeps open
    bool opening = false;
    double openingStart = 0;

    // Children, in creation (Tab) order; the tree owns them.
    WFPanel* cardBackPanel = nullptr;
    WFLabel* cardBackLabel = nullptr;
    WFComboBox* cardBackList = nullptr;
    WFPanel* soundPanel = nullptr;
    WFSlider* soundSlider = nullptr;
    WFPanel* musicPanel = nullptr;
    WFSlider* musicSlider = nullptr;
    WFPicture* cardBackPicture = nullptr;
    WFPanel* cardFrontPanel = nullptr;
    WFLabel* cardFrontLabel = nullptr;
    WFComboBox* cardFrontList = nullptr;
    WFPicture* cardFrontPicture = nullptr;
    WFPanel* characterPanel = nullptr;
    WFLabel* characterLabel = nullptr;
    WFComboBox* characterList = nullptr;
    WFCheckBox* fullscreenBox = nullptr;
    WFLabel* fullscreenLabel = nullptr;

    std::unique_ptr<CLIAvatar> preview;
    // The sound system the sliders set and sample; the audio manager unless a test swaps it.
    OptionsAudio* audio;

private:
    ScreenHost* host() const;
    void writeFrame(int32_t right);
    void layoutChildren();
    void showFullscreenOnlyBox();
    bool switchingBack_ = false;  // the one retry after a refused switch to a window
};
