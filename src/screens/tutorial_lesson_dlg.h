// TutorialLessonDlg: the panel that stays on the game screen while a lesson runs: the lesson's
// name with its place in the course in a title band, the current goal (or the
// congratulations) in the body, and one button that skips the lesson after a yes/no question,
// or, once the lesson is completed, continues without asking.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/gfx_types.h"
#include "ui/control.h"

class MessageDlg;
class TutorialCourse;
class WFMenuButton;
class WFTextBox;

class TutorialLessonDlg : public WFControl {
public:
    static constexpr uint32_t kTitleWhite = 0xffffffffu;
    static constexpr uint32_t kFrameTeal = 0xff004966u;
    static constexpr int32_t kButtonWidth = 130;
    static constexpr int32_t kButtonHeight = 30;

    TutorialLessonDlg() = default;
    ~TutorialLessonDlg() override;

    // Who hears the skip, the continue and the question's answers.
    void setCourse(TutorialCourse* tutorial) { course = tutorial; }
    // The caret stays at the start.
    void setText(const std::u16string& text);
    void setSkipMode();
    void setContinueMode();
    void focusButton();
    void setTextColor(uint32_t argb);
    void setBackgroundColor(uint32_t argb);
    void onButton();
    void confirmSkip();
    void cancelSkip();

    void onRectChanged() override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeInit() override;

    WFTextBox* textBox = nullptr;
    WFMenuButton* button = nullptr;
    MessageDlg* confirmation = nullptr;
    std::u16string lessonText;
    std::u16string titleText() const override { return title; }
    std::u16string title;
    qv::gfx::VertexBufferId quadBuffer = 0;
    bool continueMode = false;
    uint32_t titleColour = kTitleWhite;
    TutorialCourse* course = nullptr;
};
