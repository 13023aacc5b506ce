// A playing card as the table shows it: the model's card and a scene object in one. It draws
// itself as a flat quad with its face, its back and the translucent colour of the player who
// played it, slides after the card it lies on, and flies along a timed straight path. Cards
// are never freed while the game lives: the card pool keeps them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/card.h"
#include "platform/math/vec.h"
#include "scene/object_3d.h"

class CardTableHost;

// The face file of a card without the card-set setting: prefix, suit letter, rank, ".png".
std::u16string getCardTextureName(int32_t suit, int32_t rank, const std::u16string& prefix);
// The face file of a card of the given card set ("" and "1" are the plain set); a wild card's
// face is "cardWC.png" whatever the set, and the placeholder rank takes the king's face.
std::u16string cardFaceFileName(const std::u16string& cardSet, int32_t suit, int32_t rank);
// The highlight's opacity a given time after the touch.
float highlightAlpha(double secondsSinceTouch);

class CLICard : public CMNCard, public CLIObject3D {
public:
    static constexpr float kFaceDownRoll = 3.14159f;
    static constexpr double kHighlightSeconds = 2.5;

    CLICard();
    ~CLICard() override = default;

    // The model part.
    CMNGameInstance* getGame() const override { return CMNCard::game; }
    void setGame(CMNGameInstance* g) override;
    void setFaceUp(bool up) override;
    int32_t getId() const override { return cardId; }
    void setId(int32_t id) override;
    void onValueChanged() override { reloadTextures(); }
    void stampTouchTime() override;
    void touch() override;
    void reset() override;

    // The scene part.
    void update(float dt) override;
    void render(qv::gfx::Device* target) override;
    void releaseMesh() override {}
    void initDeviceObjects() override {}
    void restoreDeviceObjects() override;
    void setScale(float s) override;

    void reloadTextures() { restoreDeviceObjects(); }
    void loadFaceTexture();
    // The card-front set the settings choose, 1 to 3: the set the table's faces, the menu's
    // cards and the options panel all show. No setting, or an empty one, is the plain set 1;
    // a value that names no set there are faces for (a number out of range, not a number) is
    // read as set 2, the settings' default, and logged once. Any thread.
    static int32_t cardSetFromSettings();
    // Follows `below` at `offset`, sliding there over `duration` seconds.
    void attachTo(CLICard* below, const qv::Vec3& offset, double duration);
    // Forgets the card below: offsets, slide and attachment cleared.
    void detach();
    qv::Vec3 getRestPosition() const;
    void startFlight(float x, float y, float z, float pitch, float duration, float startTime);
    bool isFaceUpAndFlat() const;
    // The colour overlay's texture slot for the card's owner: 4 dealer, else red, blue,
    // yellow for seats 0 to 2 and green for the rest.
    int32_t ownerColourSlot() const;

    int32_t faceTexture = -1;
    int32_t backTexture = -1;
    // Red, blue, yellow, green, dealer.
    std::array<int32_t, 5> colourTextures{-1, -1, -1, -1, -1};
    bool highlight = false;
    bool inFlight = false;
    bool flightStarted = false;
    qv::Vec3 flightTarget;
    float flightTargetPitch = 0;
    float flightDuration = 0;
    float flightStartTime = 0;
    qv::Vec3 flightStartPosition;
    float flightStartPitch = 0;
    CLICard* cardBelow = nullptr;
    qv::Vec3 currentOffset;
    bool attached = false;
    bool sliding = false;
    qv::Vec3 slideStartOffset;
    qv::Vec3 restOffset;
    double slideDuration = 0;
    double slideStartTime = 0;
    int32_t countOffPoints = 0;

private:
    CardTableHost* table() const;
    void stepFlight(double now);
    void stepSlide(double now);
};
