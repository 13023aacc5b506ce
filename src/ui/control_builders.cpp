/*
 * Allocates a control, sets its fields and hands it to the parent through addChild, which takes
 * ownership and passes down the parent's host, device, camera and fonts; the returned pointer
 * stays owned by the parent. The chat log is a reading box with a line limit added.
 */
#include "ui/control_builders.h"

#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/menu_button.h"
#include "ui/text_box.h"
#include "ui/text_field.h"

WFMenuButton* addMenuButton(WFControl& parent, const std::u16string& text, WFCallback* callback,
                            int32_t style) {
    auto* button = new WFMenuButton(style);
    button->text = text;
    // With a null callback setCallback is not called at all.
    if (callback != nullptr) {
        button->setCallback(callback);
    }
    parent.addChild(button);
    return button;
}

WFLabel* addLabel(WFControl& parent, const std::u16string& text, int32_t sizeIndex) {
    auto* label = new WFLabel(sizeIndex);
    label->text = text;
    parent.addChild(label);
    return label;
}

WFListBox* addListBox(WFControl& parent, int32_t visibleRows) {
    auto* list = new WFListBox(visibleRows);
    parent.addChild(list);
    return list;
}

WFTextBox* addReadingBox(WFControl& parent, bool scrollArrows) {
    auto* box = new WFTextBox();
    box->caretMode = false;
    // Neither focusable nor a receiver, so the Tab walk and the focus-receiver search both pass
    // over it.
    box->focusable = false;
    box->focusReceiver = false;
    box->scrollArrows = scrollArrows;
    box->wordWrap = true;
    parent.addChild(box);
    return box;
}

WFTextBox* addChatLog(WFControl& parent) {
    WFTextBox* log = addReadingBox(parent, true);
    log->keptLines = kChatLogLines;
    return log;
}

WFTextField* addEntryField(WFControl& parent, int32_t maxLength, WFCallback* onEnter) {
    auto* field = new WFTextField();
    field->maxLength = maxLength;
    field->clearOnEnter = false;
    field->setEnterCallback(onEnter);
    parent.addChild(field);
    return field;
}
