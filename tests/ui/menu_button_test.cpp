// The push button and the text link on the recording device: the event table (states, faces,
// callbacks, click sounds), the fixed-range vertex buffer (frames, fills, focus dots and their
// cap, underlines) and what each style draws.
#include "ui/menu_button.h"

#include <sstream>

#include "support/controls_fixture.h"

namespace {

using namespace qv::gfx;

// Fixture for the button tests; makeButton places a 300-wide button at (100, 100), and the one
// counter is shared by every button it makes.
class ButtonTest : public ControlsTest {
protected:
    // A button at (100, 100)-(399, 145) with a counting callback and device objects.
    WFMenuButton* makeButton(int32_t style = 1) {
        auto* button = add(new WFMenuButton(style));
        button->text = u"Play";
        button->setCallback(counter.callback());
        button->setPosition(100, 100);
        // Device objects are made only after the text and position are set, so the first vertex
        // build already uses them; a later text change alone does not rewrite them (see the
        // underline test).
        makeDeviceObjects(button);
        return button;
    }
    // Shared across cases, so the table test zeroes calls before each one.
    CallCounter counter;
};

// Steps: "in" / "out" move the mouse, "press" / "release" at the mouse, "disable",
// "direct-release" calls the release on the button itself, "char N" types a character.
void run(FakeControlHost& host, WFMenuButton* button, const std::string& script) {
    // Steps are read with >>, so "char" takes the integer that follows it from the same stream.
    std::istringstream steps(script);
    std::string step;
    // The start point lies inside the button, but the host only hears of the mouse at the first
    // "in" or "out".
    WFPoint mouse{150, 120};
    while (steps >> step) {
        if (step == "in") {
            mouse = WFPoint{150, 120};
            host.moveMouse(mouse.x, mouse.y);
        } else if (step == "out") {
            // (600, 500) is outside the button's x 100..399 and y 100..145, and also misses the
            // second button at y 300.
            mouse = WFPoint{600, 500};
            host.moveMouse(mouse.x, mouse.y);
        } else if (step == "press") {
            host.pressLeft(mouse.x, mouse.y);
        } else if (step == "release") {
            host.releaseLeft(mouse.x, mouse.y);
        } else if (step == "disable") {
            button->disable();
        } else if (step == "direct-release") {
            // Skips the host, so capture and hit testing play no part: the handler gets the
            // current mouse point directly.
            button->onLeftButtonUp(&mouse);
        } else if (step == "focus") {
            host.setFocus(button, false, false);
        } else if (step == "char") {
            // If no number follows, extraction fails and code is 0.
            int32_t code = 0;
            steps >> code;
            // The true flag sends a typed character rather than a key; the menu tests show the
            // same code is not treated as an arrow when sent this way.
            host.key(code, true);
        }
    }
}

// Each case builds a fresh button plus a second one as the Tab target, runs the script and checks
// state, face, callbacks, sounds and focus. From the faces, state 1 is normal, 2 highlight, 3
// pressed and 0 disabled. For example, "in press out in release" goes 2, 3 (sound 15), 2, 3 (15
// again), then releases at 3 and fires once, ending at 2 because the mouse is still over the
// button.
TEST_F(ButtonTest, EventSequencesGiveStatesFacesCallbacksAndSounds) {
    struct Case {
        const char* script;
        int32_t state;
        const char16_t* face;
        int callbacks;
        std::vector<int32_t> sounds;
        bool focusMoved;
    };
    const Case cases[] = {
        {"in", 2, u"menubuttonhighlight.png", 0, {}, false},
        {"in press", 3, u"menubuttonpressed.png", 0, {15}, false},
        // Out while pressed shows the highlight face; back in presses again with a click.
        {"in press out", 2, u"menubuttonhighlight.png", 0, {15}, false},
        {"in press out in", 3, u"menubuttonpressed.png", 0, {15, 15}, false},
        {"in press out in release", 2, u"menubuttonhighlight.png", 1, {15, 15}, false},
        {"in press out release", 1, u"menubuttonnormal.png", 0, {15}, false},
        {"in press release out", 1, u"menubuttonnormal.png", 1, {15}, false},
        // A release needs no press on the button, but only state 3 fires.
        {"in release", 1, u"menubuttonnormal.png", 0, {}, false},
        {"disable direct-release", 0, u"menubuttonnormal.png", 0, {}, false},
        {"in press disable direct-release", 0, u"menubuttonnormal.png", 0, {15}, false},
        {"focus char 13", 1, u"menubuttonnormal.png", 1, {}, false},
        {"focus char 32", 1, u"menubuttonnormal.png", 1, {}, false},
        {"focus char 97", 1, u"menubuttonnormal.png", 0, {}, false},
        {"focus char 9", 1, u"menubuttonnormal.png", 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The counter and the host's sound log live in the fixture, so both are reset here.
        counter.calls = 0;
        host.soundLog.clear();
        WFMenuButton* button = makeButton();
        auto* other = add(new WFMenuButton(1));  // where Tab goes
        other->setPosition(100, 300);
        // The disabled face is set to the normal image, which is why the disabled cases expect
        // menubuttonnormal.png.
        button->disabledImage = u"menubuttonnormal.png";
        run(host, button, c.script);
        EXPECT_EQ(button->state, c.state);
        EXPECT_EQ(button->imageQuad.textureName, c.face);
        EXPECT_EQ(counter.calls, c.callbacks);
        EXPECT_EQ(host.soundLog, c.sounds);
        EXPECT_EQ(host.focusControl() == other, c.focusMoved);
        // The press keeps the capture until a release (or disabling) lets it go.
        const std::string script = c.script;
        // Derived from the script text: a press with no later release or disable keeps the
        // capture. "in press out in release" contains a release, so it expects none.
        const bool captured = script.find("press") != std::string::npos &&
                              script.find("release") == std::string::npos &&
                              script.find("disable") == std::string::npos;
        EXPECT_EQ(host.captureControl(), captured ? button : nullptr);
        // Cleanup: let go of the mouse, move it clear, and drop the host's references before the
        // buttons are freed. Device objects are deleted before the children are taken out of root.
        host.releaseLeft(0, 0);
        host.moveMouse(1000, 700);
        host.forgetControl(button);
        host.forgetControl(other);
        root.deleteDeviceObjectsTree();
        delete root.removeChild(button);
        delete root.removeChild(other);
    }
}

// In setImages the first image is the normal face and the fourth is the disabled face, as shown by
// the checks after disable and enable.
TEST_F(ButtonTest, DisabledFaceAndEnableBackToNormal) {
    WFMenuButton* button = makeButton();
    button->setImages(u"a.png", u"b.png", u"c.png", u"d.png");
    button->disable();
    EXPECT_EQ(button->imageQuad.textureName, u"d.png");
    button->enable();
    EXPECT_EQ(button->state, 1);
    EXPECT_EQ(button->imageQuad.textureName, u"a.png");
}

// Built on the stack without a parent. The rect is inclusive, hence the +1: the width is always
// 300, and the height is 30 for style 3 and 46 otherwise.
TEST_F(ButtonTest, SizesFollowTheStyle) {
    for (int32_t style : {1, 2, 3, 4}) {
        WFMenuButton button(style);
        EXPECT_EQ(button.rect.right - button.rect.left + 1, 300);
        EXPECT_EQ(button.rect.bottom - button.rect.top + 1, style == 3 ? 30 : 46) << style;
        EXPECT_TRUE(button.focusable && button.focusReceiver);
    }
}

// Vertices from 408 are the style's frame. Style 2 has two closed 5-vertex line strips (outer
// border and a one-pixel inset), style 3 has a 4-vertex line list of two horizontal lines from x
// 105, and style 4 has no frame. The normal fill is the strip at 418..421, and the highlight fill
// starts at 422.
TEST_F(ButtonTest, FramesAndFillsPerStyle) {
    struct Case {
        int32_t style;
        std::vector<At> frame;  // vertices 408 on, as many as the style uses
        At fillCorners[2];      // (left, bottom) and (right, top) of 418-421
        uint32_t highlightFill;
        std::vector<std::pair<PrimitiveType, uint32_t>> lines;  // (type, first vertex)
    };
    // The button lies at (100, 100)-(399, 145); style 3 at (100, 100)-(399, 129).
    const Case cases[] = {
        {2,
         {{100, 145, 0xff012c3d},
          {100, 100, 0xff012c3d},
          {399, 100, 0xff012c3d},
          {399, 145, 0xff012c3d},
          {100, 145, 0xff012c3d},
          {101, 144, 0xff105e7d},
          {101, 101, 0xff105e7d},
          {398, 101, 0xff105e7d},
          {398, 144, 0xff105e7d},
          {101, 144, 0xff105e7d}},
         {{102, 144, 0xff004966}, {398, 102, 0xff004966}},
         0xff105e7d,
         {{PrimitiveType::LineStrip, 408}, {PrimitiveType::LineStrip, 413}}},
        {3,
         {{105, 100, 0xffbfcace},
          {399, 100, 0xffbfcace},
          {105, 128, 0xffbfcace},
          {399, 128, 0xffbfcace}},
         {{105, 128, 0xff667b85}, {400, 101, 0xff667b85}},
         0xff49acde,
         {{PrimitiveType::LineList, 408}}},
        {4, {}, {{100, 146, 0xff49acde}, {400, 100, 0xff49acde}}, 0xff33ccff, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        WFMenuButton* button = makeButton(c.style);
        // Reads the whole buffer; only the ranges used by the style are checked.
        const auto vx = colourVertices(button->frameVertices, WFMenuButton::kVertexCount);
        for (size_t i = 0; i < c.frame.size(); ++i) {
            EXPECT_EQ(at(vx[408 + i]), c.frame[i]) << i;
        }
        // The fill corners differ by style: style 2 fills inside its frame (102..398, 102..144),
        // while styles 3 and 4 reach x 400, one past the rect's right edge.
        EXPECT_EQ(at(vx[418]), c.fillCorners[0]);
        EXPECT_EQ(at(vx[421]), c.fillCorners[1]);
        EXPECT_EQ(at(vx[422]).colour, c.highlightFill);

        // Draw order is the frame lines, then the fill (418 in state 1, 422 in state 2), then the
        // arrow quad. Labels go to the fonts and do not appear in these device draws.
        for (int32_t state : {1, 2}) {
            button->state = state;
            takeDraws();
            button->render();
            const auto draws = takeDraws();
            ASSERT_GE(draws.size(), c.lines.size() + 2);
            for (size_t i = 0; i < c.lines.size(); ++i) {
                EXPECT_EQ(draws[i].call.type, c.lines[i].first);
                EXPECT_EQ(draws[i].call.startVertex, c.lines[i].second);
                EXPECT_EQ(draws[i].call.vertexBuffer, button->frameVertices);
                // Lines are drawn with alpha blending on and depth testing off.
                EXPECT_EQ(draws[i].state.render[v(RenderState::AlphaBlendEnable)], 1u);
                EXPECT_EQ(draws[i].state.render[v(RenderState::ZEnable)], 0u);
            }
            const auto& fill = draws[c.lines.size()];
            EXPECT_EQ(fill.call.type, PrimitiveType::TriangleStrip);
            EXPECT_EQ(fill.call.startVertex, state == 2 ? 422u : 418u);
            // Then the arrow quad.
            EXPECT_EQ(draws[c.lines.size() + 1].call.vertexBuffer, button->arrowQuad.vertexBuffer);
        }
        // After render, Z and lighting are back on the device, so render puts back the states it
        // changed.
        EXPECT_EQ(device->renderState(RenderState::ZEnable), 1u);
        EXPECT_EQ(device->renderState(RenderState::Lighting), 1u);
        root.deleteDeviceObjectsTree();
        delete root.removeChild(button);
    }
}

// The left edge is always 108. Style 2 uses the 8x16 R1 arrow, and the others use the 4x8 R2. The
// vertical middle is 122 for the 46-high styles ((114 + 130) / 2, (118 + 126) / 2) and 114 for
// style 3, whose rect ends at 129.
TEST_F(ButtonTest, ArrowsSitLeftOfTheLabel) {
    struct Case {
        int32_t style;
        float left, right, top, bottom;  // before the quad's half-pixel shift
    };
    for (const Case& c :
         {Case{2, 108, 116, 114, 130}, Case{3, 108, 112, 110, 118}, Case{4, 108, 112, 118, 126}}) {
        WFMenuButton* button = makeButton(c.style);
        const UIQuadManager& arrow = button->arrowQuad;
        EXPECT_EQ(arrow.textureName, c.style == 2 ? u"buttonArrowR1.png" : u"buttonArrowR2.png");
        EXPECT_EQ(arrow.alpha, 255);
        EXPECT_EQ(arrow.left, c.left) << c.style;
        EXPECT_EQ(arrow.right, c.right) << c.style;
        EXPECT_EQ(arrow.top, c.top) << c.style;
        EXPECT_EQ(arrow.bottom, c.bottom) << c.style;
        root.deleteDeviceObjectsTree();
        delete root.removeChild(button);
    }
}

// Dots are laid every 2 pixels clockwise round an inset rectangle from its top-left, and the
// leftover step carries round each corner. In the first case, top 3, 5, 7; the next step would
// pass x 8, so 1 goes right and 1 goes down to (8, 4). Later (4, 6) becomes (3, 5) the same way,
// and the last dot repeats the first.
TEST_F(ButtonTest, SmallButtonFocusDotsKeepTheirRhythmRoundTheCorners) {
    struct Case {
        int32_t style;
        WFRect rect;
        std::vector<std::pair<int32_t, int32_t>> dots;
    };
    const Case cases[] = {
        // Inset 3: x 3..8, y 3..6.
        {1,
         {0, 0, 11, 9},
         {{3, 3}, {5, 3}, {7, 3}, {8, 4}, {8, 6}, {6, 6}, {4, 6}, {3, 5}, {3, 3}}},
        // Even spans land on the corners and skip them on the next edge: x 3..7, y 3..7.
        {1,
         {0, 0, 10, 10},
         {{3, 3}, {5, 3}, {7, 3}, {7, 5}, {7, 7}, {5, 7}, {3, 7}, {3, 5}, {3, 3}}},
        // Style 3: x 7..(R - 2), y 3..(B - 4).
        {3, {0, 0, 12, 10}, {{7, 3}, {9, 3}, {10, 4}, {10, 6}, {8, 6}, {7, 5}, {7, 3}}},
    };
    for (const Case& c : cases) {
        auto* button = add(new WFMenuButton(c.style));
        // setRect takes top, left, bottom, right, unlike the field order of the WFRect literal.
        button->setRect(c.rect.top, c.rect.left, c.rect.bottom, c.rect.right);
        makeDeviceObjects(button);
        // The count includes the closing dot that repeats the start.
        ASSERT_EQ(button->focusDotCount, int32_t(c.dots.size())) << c.style;
        // Focus dots occupy the vertices from 0.
        const auto v = colourVertices(button->frameVertices, c.dots.size());
        for (size_t i = 0; i < c.dots.size(); ++i) {
            EXPECT_EQ(at(v[i]), (At{c.dots[i].first, c.dots[i].second,
                                    c.style == 3 ? 0xff33ccffu : 0xc8969696u}))
                << c.style << " dot " << i;
        }
        root.deleteDeviceObjectsTree();
        delete root.removeChild(button);
    }
}

// Dots use vertices 0..399 and the underlines start at 400, so capping at 400 keeps a large
// perimeter from overwriting them. This setRect comes after makeDeviceObjects and rewrites both
// ranges.
TEST_F(ButtonTest, FocusDotsStopAtFourHundredAndLeaveTheUnderlinesAlone) {
    auto* button = add(new WFTextLink(true));
    button->text = u"abcd";
    makeDeviceObjects(button);
    const auto before = colourVertices(button->frameVertices, WFMenuButton::kVertexCount);
    // Four sides of about 1000 pixels at one dot every 2 pixels.
    button->setRect(0, 0, 999, 999);  // a perimeter of about 2000 dots
    EXPECT_EQ(button->focusDotCount, 400);
    const auto vx = colourVertices(button->frameVertices, WFMenuButton::kVertexCount);
    // The underline moved with the rectangle, in its own range.
    EXPECT_EQ(at(vx[400]).colour, 0xc8ffffffu);
    EXPECT_NE(at(vx[400]), at(before[400]));

    // Focus dots are drawn only with focus, as the last draw.
    host.setFocus(button, false, false);
    takeDraws();
    button->render();
    const auto draws = takeDraws();
    ASSERT_FALSE(draws.empty());
    const auto& dots = draws.back();
    EXPECT_EQ(dots.call.type, PrimitiveType::PointList);
    EXPECT_EQ(dots.call.primitiveCount, 400u);
    EXPECT_EQ(dots.state.render[v(RenderState::PointSpriteEnable)], 1u);
    EXPECT_EQ(dots.state.render[v(RenderState::PointScaleEnable)], 0u);
    // PointSize is stored as the bits of a float in the state word, so bitsFloat reads it back as
    // 1.0.
    EXPECT_EQ(bitsFloat(dots.state.render[v(RenderState::PointSize)]), 1.0f);
    // Point sprites are switched off again on the device after render.
    EXPECT_EQ(device->renderState(RenderState::PointSpriteEnable), 0u);
}

// Vertices 400..407 hold one underline pair per state: normal, highlight, pressed (shifted one
// pixel right and down), and disabled.
TEST_F(ButtonTest, UnderlinesRunAlongTheCentredLabelPerState) {
    auto* link = add(new WFTextLink(true));
    link->text = u"abcd";  // 24 x 15 in the small bold font (6 a letter)
    link->setPosition(100, 100);
    makeDeviceObjects(link);
    // cx = 249, cy = 122: x from 249 - 1 - 12 = 236 for 24, y = 122 - 1 - 7 + 15 = 129.
    const auto v = colourVertices(link->frameVertices, WFMenuButton::kVertexCount);
    const std::vector<At> expected = {{236, 129, 0xc8ffffff}, {260, 129, 0xc8ffffff},
                                      {236, 129, 0xc8b9c3ff}, {260, 129, 0xc8b9c3ff},
                                      {237, 130, 0xc88192ff}, {261, 130, 0xc88192ff},
                                      {236, 129, 0xc8646464}, {260, 129, 0xc8646464}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(at(v[400 + i]), expected[i]) << i;
    }
    // Each state draws its own pair; the label is centred, the pressed one a pixel off.
    struct Case {
        int32_t state;
        uint32_t first;
        int32_t labelX, labelY;
        uint32_t colour;
    };
    // States are taken in order 1, 2, 3, 0, so each one's pair starts two vertices after the last
    // (400, 402, 404, 406). The pressed label moves a pixel, like its underline.
    for (const Case& c : {Case{1, 400, 236, 114, 0xc8ffffff}, Case{2, 402, 236, 114, 0xc8b9c3ff},
                          Case{3, 404, 237, 115, 0xc88192ff}, Case{0, 406, 236, 114, 0xc8646464}}) {
        link->state = c.state;
        takeDraws();
        link->render();
        const auto draws = takeDraws();
        ASSERT_EQ(draws.size(), 1u) << "no face image for a link";
        EXPECT_EQ(draws[0].call.type, PrimitiveType::LineList);
        EXPECT_EQ(draws[0].call.startVertex, c.first);
        // The label goes through the small bold font, recorded apart from the device draws.
        const auto text = smallBold.takeDraws();
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0].call, "DrawTextCentered");
        EXPECT_EQ(text[0].x, c.labelX) << c.state;
        EXPECT_EQ(text[0].y, c.labelY) << c.state;
        EXPECT_EQ(text[0].colour, c.colour);
    }
    // A label assigned later keeps the old underline until the vertices are rewritten.
    link->text = u"abcdefgh";
    // 260 is the old end, 236 + 24.
    EXPECT_EQ(at(colourVertices(link->frameVertices, 402)[401]).x, 260);
    link->setPosition(100, 100);
    // Rewritten by setPosition: 8 letters are 48 wide, so x runs from 249 - 1 - 24 = 224 to 224 +
    // 48 = 272.
    EXPECT_EQ(at(colourVertices(link->frameVertices, 402)[401]).x, 272);
}

// Font index 0 is the medium bold font and 1 the small bold one. Style 1 centres the label (28
// wide: 100 + 149 - 1 - 14 = 234). Styles 2 and 4 centre it vertically only, from x 124. Font
// index 2, and style 3 with -1, draw no label.
TEST_F(ButtonTest, LabelsByStyleAndFont) {
    struct Case {
        int32_t style;
        int32_t fontIndex;
        const char* call;  // empty: no label at all
        int32_t x;
    };
    // "Play" is 28 x 15 in the medium bold font and 24 x 15 in the small bold one.
    const Case cases[] = {{1, 0, "DrawTextCentered", 100 + 149 - 1 - 14},
                          {1, 1, "DrawTextCentered", 100 + 149 - 1 - 12},
                          {2, 0, "DrawTextVCentered", 124},
                          {4, 1, "DrawTextVCentered", 124},
                          {1, 2, "", 0},
                          {3, -1, "", 0}};
    for (const Case& c : cases) {
        WFMenuButton* button = makeButton(c.style);
        button->fontIndex = c.fontIndex;
        mediumBold.takeDraws();
        smallBold.takeDraws();
        button->render();
        auto draws = mediumBold.takeDraws();
        const auto small = smallBold.takeDraws();
        draws.insert(draws.end(), small.begin(), small.end());
        // An empty call string means neither font may record anything.
        if (std::string(c.call).empty()) {
            EXPECT_TRUE(draws.empty()) << c.style << " font " << c.fontIndex;
        } else {
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(draws[0].call, c.call);
            EXPECT_EQ(draws[0].x, c.x) << c.style << " font " << c.fontIndex;
            EXPECT_EQ(draws[0].text, u"Play");
            EXPECT_EQ(draws[0].colour, 0xffffffffu);
        }
        root.deleteDeviceObjectsTree();
        delete root.removeChild(button);
    }
}

// Style 1 makes exactly one device draw, its face quad, with no frame, fill or arrow. With
// drawImage off it makes none; the label still goes only to the font.
TEST_F(ButtonTest, StyleOneDrawsItsFaceUnlessToldNot) {
    WFMenuButton* button = makeButton(1);
    takeDraws();
    button->render();
    auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.vertexBuffer, button->imageQuad.vertexBuffer);
    button->drawImage = false;
    button->render();
    EXPECT_TRUE(takeDraws().empty());
}

// Setting the same pointer a second time must leave it usable, since the following fireCallback
// still reaches first. The replacement then takes over, and first stays at 1.
TEST_F(ButtonTest, CallbacksAreOwnedAndReplaced) {
    CallCounter first, second;
    WFMenuButton button(1);
    WFCallback* held = first.callback();
    button.setCallback(held);
    button.setCallback(held);  // the same one again is kept
    button.fireCallback();
    button.setCallback(second.callback());
    button.fireCallback();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
}

// The false scheme has no face image, has an underline, uses the small bold font, and gives the
// highlight and pressed states one shared colour.
TEST_F(ButtonTest, TextLinkSchemes) {
    WFTextLink dark(false);
    EXPECT_FALSE(dark.drawImage);
    EXPECT_TRUE(dark.underline);
    EXPECT_EQ(dark.fontIndex, 1);
    EXPECT_EQ(dark.normalColour, 0xc81b4583u);
    EXPECT_EQ(dark.highlightColour, 0xc85369e9u);
    EXPECT_EQ(dark.pressedColour, 0xc85369e9u);
    EXPECT_EQ(dark.disabledColour, 0xc8646464u);
}

}  // namespace
