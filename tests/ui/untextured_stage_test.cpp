// The toolkit's untextured draws (panels, borders, boxes, frames, fills, fades) take colour and
// alpha from their vertices whatever a textured draw left in the texture stages, and leave the
// stages as they found them.
#include <functional>

#include "support/controls_fixture.h"
#include "ui/label.h"
#include "ui/menu_button.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/slider.h"
#include "ui/text_box.h"
#include "ui/ui_fader.h"

namespace {

using namespace qv::gfx;

// One texture-stage setting that is applied before each draw under test and read again afterwards.
struct StageValue {
    uint32_t stage;
    TextureStageState state;
    uint32_t value;
};

// What a textured draw may leave behind: colour and alpha taken from the (absent) texture, and
// a second stage still on.
const StageValue kLeftBehind[] = {
    {0, TextureStageState::ColorOp, v(TextureOp::SelectArg1)},
    {0, TextureStageState::ColorArg1, texarg::kTexture},
    {0, TextureStageState::AlphaOp, v(TextureOp::SelectArg1)},
    {0, TextureStageState::AlphaArg1, texarg::kTexture},
    {1, TextureStageState::ColorOp, v(TextureOp::Modulate)},
};

using UntexturedStageTest = ControlsTest;

TEST_F(UntexturedStageTest, UntexturedDrawsUseTheVertexColourAndRestoreTheStages) {
    UIFader fader;
    fader.app = &host;
    fader.device = device.get();
    ASSERT_EQ(fader.initDeviceObjects(), kOk);
    ASSERT_EQ(fader.restoreDeviceObjects(), kOk);

    struct Case {
        const char* name;
        std::function<void()> render;
        // Draws on this buffer are the untextured ones under test. Other draws from the same
        // control are not checked.
        VertexBufferId colourBuffer;
        bool lastDrawIsUntextured;  // the picture and the menu entry also draw a textured image
    };
    auto* panel = add(new WFPanel());
    panel->setRect(10, 10, 100, 200);
    auto* picture = add(new WFPicture(true));
    picture->setImage(u"question.png");
    picture->setRect(10, 10, 41, 41);
    auto* label = add(new WFLabel(0));
    label->hasBox = true;
    auto* slider = add(new WFSlider(u"Music"));
    auto* box = add(new WFTextBox());
    box->setRect(10, 10, 300, 200);
    auto* button = add(new WFMenuButton(2));
    button->text = u"Play";
    button->setRect(10, 10, 40, 200);
    makeDeviceObjects(&root);
    label->setText(u"Hello");
    // At 0.5 the fade is part way, so the fade case has a draw to check.
    fader.finish(0.5f);

    const Case cases[] = {
        {"panel", [&] { panel->render(); }, panel->panelVertices, true},
        {"picture border", [&] { picture->render(); }, picture->borderVertices, false},
        {"label box", [&] { label->render(); }, label->boxVertices, true},
        {"slider", [&] { slider->render(); }, slider->sliderVertices, true},
        {"text box", [&] { box->render(); }, box->vertexBuffer, true},
        {"menu entry frame", [&] { button->render(); }, button->frameVertices, false},
        {"fade", [&] { fader.render(); }, fader.vertexBuffer, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The leftover states are set again before every case, so each case starts from the same
        // stage values whatever the case before it restored.
        for (const StageValue& s : kLeftBehind) {
            device->setTextureStageState(s.stage, s.state, s.value);
        }
        // Discards earlier draws so only this case's draws are counted.
        takeDraws();
        c.render();
        const auto draws = takeDraws();
        // A zero buffer id would match no draw, and the loop below would check nothing.
        ASSERT_NE(c.colourBuffer, 0u);
        size_t checked = 0;
        for (size_t i = 0; i < draws.size(); ++i) {
            if (draws[i].call.vertexBuffer != c.colourBuffer) {
                continue;
            }
            ++checked;
            const DeviceState& state = draws[i].state;
            EXPECT_EQ(state.texture[0], 0u) << i;
            EXPECT_EQ(state.get(0, TextureStageState::ColorOp), v(TextureOp::SelectArg1)) << i;
            EXPECT_EQ(state.get(0, TextureStageState::ColorArg1), texarg::kDiffuse) << i;
            EXPECT_EQ(state.get(0, TextureStageState::AlphaOp), v(TextureOp::SelectArg1)) << i;
            EXPECT_EQ(state.get(0, TextureStageState::AlphaArg1), texarg::kDiffuse) << i;
            EXPECT_EQ(state.get(1, TextureStageState::ColorOp), v(TextureOp::Disable)) << i;
        }
        // At least one draw must come from the colour buffer, or the case passed without checking
        // anything.
        EXPECT_GT(checked, 0u);
        // A textured draw coming last sets its own stage values, so the leftover values cannot be
        // expected back after it.
        if (!c.lastDrawIsUntextured) {
            continue;
        }
        for (const StageValue& s : kLeftBehind) {
            EXPECT_EQ(device->textureStageState(s.stage, s.state), s.value)
                << "stage " << s.stage << " state " << v(s.state);
        }
    }
    fader.deleteDeviceObjects();
}

}  // namespace
