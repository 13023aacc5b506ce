/*
 * Checks the draws a card issues on the recording device: how many, from which vertex of the
 * shared card vertex buffer, and with which texture, blend and ambient states. A flat face-up card
 * draws its face from vertex 0; a face-down card adds its back from vertex 4; a placeholder draws
 * only the slot picture; a touched card adds an owner-colour layer over the face. The device's own
 * states must be back as before after render. A card set with no faces falls back to set 2 and is
 * logged once per bad value.
 */
#include <gtest/gtest.h>

#include "client/card.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "model/game_types.h"
#include "resources/resource_manager.h"
#include "scene/mesh_drawing.h"
#include "support/recording_table.h"

namespace {

using qv::gfx::Blend;
using qv::gfx::RenderState;

class CardRenderTest : public qvtest::RecordingTableTest {
protected:
    // render draws from the card vertex buffer, so it must exist before any test renders; time 50
    // is the base for touch().
    void SetUp() override {
        RecordingTableTest::SetUp();
        gResourceManager.createCardVertexBuffer();
        gCurrentTime = 50.0;
    }
    CLICard card;

    // Read the states and first vertex that the recording device kept for each draw call.
    uint32_t state(const qv::gfx::RecordedDraw& d, RenderState s) { return d.state.get(s); }
    uint32_t firstVertex(const qv::gfx::RecordedDraw& d) { return d.call.startVertex; }
};

TEST_F(CardRenderTest, FaceUpFlatCardDrawsOnlyItsFace) {
    card.rank = 1;
    card.suit = 2;
    card.setFaceUp(true);
    card.restoreDeviceObjects();
    ASSERT_GE(card.faceTexture, 0);
    card.render(device.get());
    auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(firstVertex(draws[0]), 0u);
    EXPECT_EQ(draws[0].state.texture[0], cachedTexture(card.faceTexture));
}

// A hand-edited set with no faces would leave every card blank: the default set's faces load,
// and the log names the value once, however many cards ask.
TEST_F(CardRenderTest, ASetWithoutFacesShowsTheDefaultSet) {
    // "99" comes twice to show the fallback notice is logged once per value; "abc" is not a number
    // and takes the same fallback.
    for (const char16_t* setting : {u"99", u"99", u"abc"}) {
        gConfig.setValue(u"cfgCardSet", setting);
        card.rank = 12;
        card.suit = 3;
        card.restoreDeviceObjects();
        ASSERT_GE(card.faceTexture, 0);
        // Rank 12 of suit 3 resolves to the set-2 file card2CQ.png.
        EXPECT_EQ(gResourceManager.textureAt(size_t(card.faceTexture)).fileName, u"card2CQ.png");
    }
    // gConfig is global, so the card set is cleared here to keep it from leaking into later tests.
    gConfig.setValue(u"cfgCardSet", u"");
    const std::string log = qvtest::readFile(home.file("Log1.txt"));
    auto count = [&log](const std::string& text) {
        size_t n = 0;
        // Searching again from at + 1 counts every occurrence, including overlapping ones.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("no card set [99]; set 2 is used"), 1u);
    EXPECT_EQ(count("no card set [abc]; set 2 is used"), 1u);
    EXPECT_EQ(count("missing"), 0u) << log;
}

TEST_F(CardRenderTest, FaceDownCardDrawsFaceAndBackInWhiteAmbientLight) {
    card.rank = 10;
    card.suit = 4;
    card.restoreDeviceObjects();
    card.render(device.get());
    auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(firstVertex(draws[0]), 0u);
    EXPECT_EQ(firstVertex(draws[1]), 4u);
    EXPECT_EQ(draws[1].state.texture[0], cachedTexture(card.backTexture));
    EXPECT_EQ(state(draws[1], RenderState::Ambient), 0xffffffffu);
    // The back is drawn under white ambient, yet the device reads 0 after render, so the card
    // restores the ambient it changed.
    EXPECT_EQ(device->renderState(RenderState::Ambient), 0u);
}

TEST_F(CardRenderTest, PlaceholderAddsTheSlotPictureAndNothingElse) {
    card.rank = kRankBase;
    // kRankBase marks the placeholder; it draws only the slot picture, even after touch().
    card.suit = 4;
    card.touch();
    card.restoreDeviceObjects();
    card.render(device.get());
    auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(firstVertex(draws[0]), 4u);
    EXPECT_EQ(state(draws[0], RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(state(draws[0], RenderState::SrcBlend), qv::gfx::v(Blend::One));
    EXPECT_EQ(state(draws[0], RenderState::DestBlend), qv::gfx::v(Blend::InvSrcColor));
    EXPECT_EQ(draws[0].state.texture[0],
              cachedTexture(gResourceManager.fetchTextureIndex(u"cardSlotGeneric.png")));
    // SrcBlend is back to SrcAlpha after the placeholder's One / InvSrcColor draw.
    EXPECT_EQ(device->renderState(RenderState::SrcBlend), qv::gfx::v(Blend::SrcAlpha));
}

TEST_F(CardRenderTest, HighlightLaysTheOwnersColourOverTheFace) {
    card.rank = 5;
    card.suit = 1;
    card.setFaceUp(true);
    card.restoreDeviceObjects();
    card.touch();
    // One second after touch(), the overlay's diffuse alpha is 0.5.
    gCurrentTime = 51.0;
    card.render(device.get());
    auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(firstVertex(draws[1]), 0u);
    // The card has no lastPlayer, so entry 4 of colourTextures is used.
    EXPECT_EQ(draws[1].state.texture[0], cachedTexture(card.colourTextures[4]));  // dealer
    EXPECT_FLOAT_EQ(draws[1].state.material.diffuse.a, 0.5f);
    EXPECT_EQ(state(draws[1], RenderState::AlphaBlendEnable), 1u);
}

}  // namespace
