/*
 * The panel shown while a lesson runs: a reading box for the lesson's text and one button, plus a
 * hidden yes/no question as a child. In skip mode the button opens the question; yes goes through
 * confirmSkip to course->nextLesson, and no goes through cancelSkip to onSkipDialogClosed. In
 * continue mode the button calls confirmSkip directly and asks the course to restart stopped
 * music. restoreDeviceObjects lays out the children and writes the panel, and onRectChanged reruns
 * it.
 */
#include "screens/tutorial_lesson_dlg.h"

#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "screens/dialog_frame.h"
#include "screens/lesson_panel.h"
#include "screens/message_dlg.h"
#include "screens/tutorial_course.h"
#include "ui/colour_vertex.h"
#include "ui/control_builders.h"
#include "ui/control_host.h"
#include "ui/menu_button.h"
#include "ui/text_box.h"

TutorialLessonDlg::~TutorialLessonDlg() = default;

void TutorialLessonDlg::oneTimeInit() {
    textBox = addReadingBox(*this, false);

    auto skip = std::make_unique<WFMenuButton>(1);
    button = skip.get();
    addChild(skip.release());
    // The button must exist before setSkipMode, since setSkipMode only sets its text when the
    // pointer is set.
    setSkipMode();
    button->setCallback(memberCall(this, &TutorialLessonDlg::onButton));

    auto question = std::make_unique<MessageDlg>(gResourceManager.getText(u"tutorial.tutorial"),
                                                 true, true, MessageDlg::kQuestion, false);
    confirmation = question.get();
    addChild(question.release());
    confirmation->setOkCallback(memberCall(this, &TutorialLessonDlg::confirmSkip));
    confirmation->setCancelCallback(memberCall(this, &TutorialLessonDlg::cancelSkip));
    confirmation->setOkText(gResourceManager.getText(u"common.yes"));
    confirmation->setCancelText(gResourceManager.getText(u"common.no"));
    confirmation->spinnerShown = false;
    // The question stays disabled and hidden until onButton opens it; both answers disable and
    // hide it again.
    confirmation->disable();
    confirmation->hide();
}

void TutorialLessonDlg::setText(const std::u16string& text) {
    lessonText = text;
    if (textBox != nullptr) {
        textBox->setText(text, false);
    }
}

void TutorialLessonDlg::setSkipMode() {
    continueMode = false;
    if (button != nullptr) {
        button->text = gResourceManager.getText(u"lesson.skipLesson");
    }
}

void TutorialLessonDlg::setContinueMode() {
    continueMode = true;
    if (button != nullptr) {
        button->text = gResourceManager.getText(u"lesson.continue");
    }
}

void TutorialLessonDlg::focusButton() {
    if (app != nullptr && button != nullptr) {
        app->setFocus(button, false, false);
    }
}

void TutorialLessonDlg::setTextColor(uint32_t argb) {
    if (textBox != nullptr) {
        textBox->textColour = argb;
        // frameDirty is set along with the colour, here and in setBackgroundColor, so the box is
        // flagged after either change.
        textBox->frameDirty = true;
    }
}

void TutorialLessonDlg::setBackgroundColor(uint32_t argb) {
    if (textBox != nullptr) {
        textBox->backgroundColour = argb;
        textBox->frameDirty = true;
    }
}

void TutorialLessonDlg::onButton() {
    if (continueMode) {
        // A completed lesson continues without the question; confirmSkip hides the question if it
        // was open and moves the course on.
        confirmSkip();
        if (course != nullptr) {
            course->restartStoppedMusic();
        }
        return;
    }
    if (confirmation == nullptr) {
        return;
    }
    confirmation->setMessage(gResourceManager.getText(u"lesson.areYouSureSkip"));
    // The order is doModal, enable, show, then focus on the question. The course hears of it only
    // after the question is up.
    confirmation->doModal();
    confirmation->enable();
    confirmation->show();
    if (app != nullptr) {
        app->setFocus(confirmation, false, false);
    }
    if (course != nullptr) {
        course->onSkipDialogOpened();
    }
}

void TutorialLessonDlg::confirmSkip() {
    if (confirmation != nullptr) {
        confirmation->disable();
        confirmation->hide();
    }
    if (course != nullptr) {
        // Reached from the question's yes and from continue mode, so both paths end in the same
        // nextLesson call.
        course->nextLesson();
    }
}

void TutorialLessonDlg::cancelSkip() {
    if (confirmation != nullptr) {
        confirmation->disable();
        confirmation->hide();
    }
    if (course != nullptr) {
        // Only the question's no comes here; the lesson keeps running.
        course->onSkipDialogClosed();
    }
}

void TutorialLessonDlg::onRectChanged() {
    restoreDeviceObjectsTree();
}

void TutorialLessonDlg::initDeviceObjects() {
    quadBuffer = createColourBuffer(device, kDialogFrameVertexCount);
}

void TutorialLessonDlg::deleteDeviceObjects() {
    releaseColourBuffer(device, quadBuffer);
}

void TutorialLessonDlg::restoreDeviceObjects() {
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    if (button != nullptr) {
        // The button's top-left is at (r - 140, b - 40) and its size is 130 by 30. With r = 500
        // and b = 400 it spans x 360 to 489 and y 360 to 389.
        button->setRect(b - 40, r - 140, b - 40 + kButtonHeight - 1, r - 140 + kButtonWidth - 1);
        if (textBox != nullptr) {
            // The text box ends 10 pixels above the button, so it is placed after the button's
            // rect is set.
            textBox->setRect(t + 10, l + 10, button->rect.top - 10, r - 10);
        }
    }
    if (confirmation != nullptr) {
        // The question uses fixed rows 200 to 300 whatever the panel's top is; only its x follows
        // the panel's left.
        confirmation->setRect(200, l + 20, 300, l + 350);
    }
    writeLessonPanel(device, quadBuffer, rect, kFrameTeal);
}

void TutorialLessonDlg::render() {
    drawDialogFrame(device, quadBuffer);
    if (title.empty() || smallBoldFont == nullptr) {
        return;
    }
    int32_t w = 0, h = 0;
    smallBoldFont->GetTextExtent(title, w, h);
    // Centres the title in the title bar above the rect; with bar height 26 and h 12, y = top - 26
    // + 7.
    const int32_t y = rect.top - kDialogTitleBarHeight + (kDialogTitleBarHeight - h) / 2;
    smallBoldFont->DrawText(static_cast<float>(rect.left + 5), static_cast<float>(y), titleColour,
                            title, 0);
}
