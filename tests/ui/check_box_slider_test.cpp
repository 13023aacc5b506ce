// Check boxes and sliders: silent and reported changes, the non-interactive box, the slider's
// layout from its value, dragging, track clicks and what both draw.
#include "foundation/log.h"
#include "support/controls_fixture.h"
#include "support/temp_home.h"
#include "ui/check_box.h"
#include "ui/slider.h"
#include "ui/ui_keys.h"

namespace {

using namespace qv::gfx;

class CheckBoxTest : public ControlsTest {
protected:
    // Calls are reset after setup because setImages reapplies the state and reports it, which
    // counts one call.
    WFCheckBox* makeBox(bool checked) {
        auto* box = add(new WFCheckBox(checked));
        box->setRect(50, 40, 68, 57);
        box->setCallback(counter.callback());
        box->setImages(u"checkboxNotCheckedN.jpg", u"checkboxNotCheckedN.jpg",
                       u"checkboxCheckedN.jpg", u"checkboxCheckedN.jpg");
        makeDeviceObjects(box);
        counter.calls = 0;
        return box;
    }
    CallCounter counter;
};

TEST_F(CheckBoxTest, SilentAndReportedChanges) {
    WFCheckBox* box = makeBox(false);
    // A true second argument changes the state silently. A false one reports the change, even when
    // the value is unchanged.
    box->setChecked(true, true);
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(box->imageQuad.textureName, u"checkboxCheckedN.jpg");
    EXPECT_EQ(counter.calls, 0);
    box->setChecked(false, false);
    box->setChecked(false, false);  // unchanged, still reported
    EXPECT_EQ(box->imageQuad.textureName, u"checkboxNotCheckedN.jpg");
    EXPECT_EQ(counter.calls, 2);
    // setImages reapplies the unchecked state, so the first image, "a.png", shows, and the
    // callback runs a third time.
    box->setImages(u"a.png", u"b.png", u"c.png", u"d.png");  // applies the state again
    EXPECT_EQ(counter.calls, 3);
    EXPECT_EQ(box->imageQuad.textureName, u"a.png");
}

TEST_F(CheckBoxTest, AReleaseOrEnterOrSpaceToggles) {
    WFCheckBox* box = makeBox(false);
    // A release toggles without a press. Enter and Space toggle, and other keys do not, which
    // gives three reported changes here.
    host.releaseLeft(45, 55);  // no press needed
    EXPECT_TRUE(box->checked);
    host.setFocus(box, false, false);
    host.key(kEnterChar, true);
    EXPECT_FALSE(box->checked);
    host.key(kSpaceChar, true);
    EXPECT_TRUE(box->checked);
    host.key('x', true);
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(counter.calls, 3);
}

TEST_F(CheckBoxTest, NonInteractiveBoxIgnoresClicksAndSwallowsEveryKey) {
    WFCheckBox* box = makeBox(true);
    // `next` gives Tab a second control to move to, so the unchanged focus shows that Tab was
    // swallowed.
    auto* next = add(new WFCheckBox(false));
    next->setPosition(200, 200);
    box->interactive = false;
    host.setFocus(box, false, false);
    host.pressLeft(45, 55);
    host.releaseLeft(45, 55);
    for (int32_t key : {kEnterChar, kSpaceChar, kTabKey}) {
        host.key(key, true);
    }
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(counter.calls, 0);
    EXPECT_EQ(host.focusControl(), box);  // Tab too was swallowed
}

TEST_F(CheckBoxTest, ImageFillsTheBoxAndTheFocusMarkShowsOnlyWithTheFocus) {
    WFCheckBox* box = makeBox(true);
    EXPECT_EQ(box->imageQuad.left, 40.0f);
    EXPECT_EQ(box->imageQuad.right, 57.0f);
    EXPECT_EQ(box->focusMarkQuad.top, 47.0f);
    EXPECT_EQ(box->focusMarkQuad.bottom, 71.0f);
    EXPECT_EQ(box->focusMarkQuad.textureName, u"checkboxStipple.png");
    takeDraws();
    box->render();
    // Without focus only the image draws. With focus the focus mark is drawn second.
    EXPECT_EQ(takeDraws().size(), 1u);
    host.setFocus(box, false, false);
    box->render();
    const auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].call.vertexBuffer, box->focusMarkQuad.vertexBuffer);
}

class SliderTest : public ControlsTest {
protected:
    WFSlider* makeSlider(float value) {
        auto* slider = add(new WFSlider(u"Music"));
        slider->setPosition(100, 200);
        // The value is set directly, and the layout is built from it at makeDeviceObjects.
        // Clamping happens there too.
        slider->value = value;
        slider->setCallback(counter.callback());
        makeDeviceObjects(slider);
        return slider;
    }
    CallCounter counter;
};

TEST_F(SliderTest, LaysOutTrackAndThumbFromItsValue) {
    WFSlider* slider = makeSlider(50);
    // With value 50, the thumb's left edge is 110 + 99 × 50 / 100 = 159.5, which gives 159. The
    // thumb is 11 wide, so it ends at 170.
    EXPECT_EQ(slider->trackRect, (WFRect{110, 230, 220, 240}));
    EXPECT_EQ(slider->thumbRect, (WFRect{159, 221, 170, 249}));
    EXPECT_EQ(slider->rect, (WFRect{100, 200, 220, 249}));
    const auto vx = colourVertices(slider->sliderVertices, WFSlider::kVertexCount);
    EXPECT_EQ(at(vx[0]), (At{110, 240, 0xff004966}));
    EXPECT_EQ(at(vx[2]), (At{220, 230, 0xff004966}));
    EXPECT_EQ(at(vx[6]), (At{111, 231, 0xffdadada}));
    EXPECT_EQ(at(vx[9]), (At{159, 249, 0xff004966}));
    EXPECT_EQ(at(vx[17]), (At{170, 222, 0xff8dc3e6}));

    takeDraws();
    slider->render();
    const auto draws = takeDraws();
    // The four draws share one vertex buffer and start at vertices 0, 5, 9 and 14.
    ASSERT_EQ(draws.size(), 4u);
    const std::pair<PrimitiveType, uint32_t> expected[] = {{PrimitiveType::LineStrip, 0},
                                                           {PrimitiveType::TriangleStrip, 5},
                                                           {PrimitiveType::LineStrip, 9},
                                                           {PrimitiveType::TriangleStrip, 14}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(draws[i].call.type, expected[i].first);
        EXPECT_EQ(draws[i].call.startVertex, expected[i].second);
    }
    const auto text = smallBold.takeDraws();
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(text[0].text, u"-");
    EXPECT_EQ(text[0].x, 100);
    EXPECT_EQ(text[0].y, 226);
    EXPECT_EQ(text[1].text, u"+");
    EXPECT_EQ(text[1].x, 226);
    EXPECT_EQ(text[1].y, 228);
    EXPECT_EQ(text[2].text, u"Music");
    EXPECT_EQ(text[2].y, 200);
}

TEST_F(SliderTest, ValuesOutsideTheRangeAreClampedWhenTheThumbIsPlaced) {
    struct Case {
        float value;
        int32_t left;
        float clamped;
    };
    // The thumb's left edge runs from 110 at value 0 to 209 at value 100. For example, 95 gives
    // 110 + 94.05, so 204. The value itself is clamped. Each slider is removed so that the next
    // case starts fresh.
    for (const Case& c :
         {Case{150, 209, 100}, Case{-5, 110, 0}, Case{0, 110, 0}, Case{95, 204, 95}}) {
        WFSlider* slider = makeSlider(c.value);
        EXPECT_EQ(slider->thumbRect.left, c.left) << c.value;
        EXPECT_EQ(slider->value, c.clamped);
        root.deleteDeviceObjectsTree();
        delete root.removeChild(slider);
    }
}

TEST_F(SliderTest, DragPastTheEndStopsAtTheTrackAndReportsOnlyAtTheRelease) {
    qvtest::TempHome home;
    ASSERT_TRUE(gLog.openAt(home.file("Log")));
    WFSlider* slider = makeSlider(50);
    host.pressLeft(165, 235);
    EXPECT_TRUE(slider->dragging);
    EXPECT_EQ(slider->grabOffset, 5);
    host.moveMouse(180, 300);
    // The value is read back from the thumb position: (174 − 110) / 99 × 100 = 64.6, which is
    // logged as [64]. The y of 300 is ignored.
    EXPECT_EQ(slider->thumbRect.left, 174);
    host.moveMouse(400, 235);
    // Past the end, the thumb stops with its right edge on the track end and the value at 100. The
    // callback still waits for the release.
    EXPECT_EQ(slider->thumbRect.right, 220);
    EXPECT_EQ(slider->value, 100.0f);
    EXPECT_EQ(counter.calls, 0);
    EXPECT_EQ(at(colourVertices(slider->sliderVertices, 18)[11]), (At{220, 221, 0xff004966}));
    // Each step of the drag is logged with the value it reached.
    const std::string log = qvtest::readFile(home.file("Log1.txt"));
    EXPECT_NE(log.find("WFSlider::onLeftMouseUp new per = [64]"), std::string::npos);
    EXPECT_NE(log.find("WFSlider::onLeftMouseUp new per = [100]"), std::string::npos);
    host.moveMouse(0, 235);
    EXPECT_EQ(slider->thumbRect.left, 110);
    EXPECT_EQ(slider->value, 0.0f);
    host.releaseLeft(0, 235);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_FALSE(slider->dragging);
    EXPECT_EQ(host.captureControl(), nullptr);
}

TEST_F(SliderTest, TrackClicksStepATenthAndClamp) {
    WFSlider* slider = makeSlider(95);
    // Pressed beside the thumb, so the release decides: the second lands on the thumb.
    for (int click = 0; click < 2; ++click) {
        // The press is outside the track, so the release position decides. The thumb steps 11
        // pixels toward it: 204 + 11 is clamped to 209.
        host.pressLeft(105, 205);
        host.releaseLeft(218, 235);
    }
    EXPECT_EQ(slider->thumbRect.left, 209);
    EXPECT_EQ(slider->value, 100.0f);
    EXPECT_EQ(counter.calls, 1);  // the second click changed nothing
    host.pressLeft(112, 235);
    host.releaseLeft(112, 235);
    // A click left of the thumb steps back 11 pixels, from 209 to 198. The value is then read back
    // as (198 − 110) / 99 × 100 = 8800 / 99.
    EXPECT_EQ(slider->thumbRect.left, 198);
    EXPECT_FLOAT_EQ(slider->value, 8800.0f / 99);
    EXPECT_EQ(counter.calls, 2);
    host.pressLeft(112, 245);  // on the slider, below the track: nothing
    host.releaseLeft(112, 245);
    EXPECT_EQ(slider->thumbRect.left, 198);
    EXPECT_EQ(counter.calls, 2);
}

TEST_F(SliderTest, AThumbDraggedByItsCentreToATrackPointTakesThatFraction) {
    struct Case {
        float fraction;
        float from;  // the value before the drag
        int32_t percent;
    };
    for (const Case& c : {Case{0.0f, 50, 0}, Case{0.25f, 90, 25}, Case{0.5f, 0, 50},
                          Case{0.7f, 100, 70}, Case{1.0f, 10, 100}}) {
        WFSlider* slider = makeSlider(c.from);
        EXPECT_EQ(slider->captionText(), u"Music");
        const WFPoint grab = slider->thumbCentre();
        const WFPoint drop = slider->trackPoint(c.fraction);
        EXPECT_EQ(drop.y, 235) << "the track's middle row";
        host.pressLeft(grab.x, grab.y);
        EXPECT_TRUE(slider->dragging) << c.fraction;
        host.moveMouse(drop.x, drop.y);
        host.releaseLeft(drop.x, drop.y);
        EXPECT_EQ(static_cast<int32_t>(slider->value), c.percent) << c.fraction;
        EXPECT_EQ(slider->thumbCentre().x, drop.x) << "the thumb's centre ends under the drop";
        root.deleteDeviceObjectsTree();
        delete root.removeChild(slider);
    }
    EXPECT_EQ(counter.calls, 5);
}

TEST_F(SliderTest, PressAndReleaseOnTheThumbReportsOnceAndKeysReportTheValue) {
    WFSlider* slider = makeSlider(50);
    // A press and release on the thumb reports once and leaves the value unchanged.
    host.pressLeft(160, 230);
    host.releaseLeft(160, 230);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(slider->value, 50.0f);
    // Enter and Space each report the current value without changing it.
    host.key(kEnterChar, true);
    host.key(kSpaceChar, true);
    EXPECT_EQ(counter.calls, 3);
    EXPECT_EQ(slider->value, 50.0f);
}

}  // namespace
