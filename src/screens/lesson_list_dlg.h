// LessonListDlg: the modal list of a course's lessons that the game screen shows when the
// tutorial opens and after each lesson: a row per lesson with a display-only tick box, a
// ">>>" marker at the lesson that comes next, and two buttons (start the marked lesson, end
// the tutorial). The player does not pick: the owner advances the mark in step with the
// course.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/gfx_types.h"
#include "screens/dialog_frame.h"
#include "ui/callback.h"
#include "ui/control.h"

class WFCheckBox;
class WFLabel;
class WFMenuButton;

class LessonListDlg : public WFControl {
public:
    static constexpr int32_t kMaxRows = 10;
    static constexpr uint32_t kRowColour = 0xff105e7du;
    static constexpr uint32_t kSelectedColour = 0xff000000u;
    static constexpr uint32_t kFrameTeal = 0xff004966u;
    static constexpr int32_t kMinButtonWidth = 50;

    LessonListDlg();
    ~LessonListDlg() override;

    void clearLessons();
    void addLesson(const std::u16string& text);
    void markDone(int32_t row);
    void selectLesson(int32_t row);
    void advance();
    void setOkText(const std::u16string& text);
    void setCancelText(const std::u16string& text);
    // The dialog owns the callbacks.
    void setOkCallback(WFCallback* callback) { setHeldCallback(okCallback, callback); }
    void setCancelCallback(WFCallback* callback) { setHeldCallback(cancelCallback, callback); }
    void onOk();
    void onCancel();
    void focusOkButton();
    void focusCancelButton();
    void layoutButtons();

    void onFocusGained() override;
    void onHide() override { flash.stop(); }
    void onShow() override { flash.stop(); }
    void onRectChanged() override;
    void onClickOutsideModal() override;
    void frameMove(float seconds) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeInit() override;

    int32_t selectedRow = -1;
    int32_t rowCount = 0;
    std::array<WFLabel*, kMaxRows> rowLabels{};
    std::array<WFCheckBox*, kMaxRows> rowChecks{};
    WFLabel* topLabel = nullptr;
    WFLabel* marker = nullptr;
    std::u16string titleText() const override { return title; }
    std::u16string title;
    std::u16string okText;
    std::u16string cancelText;
    qv::gfx::VertexBufferId quadBuffer = 0;
    std::unique_ptr<WFCallback> okCallback;
    std::unique_ptr<WFCallback> cancelCallback;
    WFMenuButton* okButton = nullptr;
    WFMenuButton* cancelButton = nullptr;
    bool hasOk = true;
    bool hasCancel = true;
    DialogFlash flash;
    float okWidth = 60;
    float cancelWidth = 60;
    bool layoutNeeded = true;

private:
    void flashFrame();
};
