// WFComboBox: one of a few keyed choices, shown in a view-only text field with a drop-down arrow.
// A press opens a list below the field without making it modal: the box grows its rectangle
// over the list, takes the mouse capture and comes to the front, so the next press anywhere
// reaches it and closes the list. Keys change the choice without opening the list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/gfx_types.h"
#include "ui/control.h"
#include "ui/ui_quad_manager.h"

class WFListBox;
class WFTextField;

class WFComboBox : public WFControl {
public:
    // The field: 156 x 24 pixels at the box's top-left corner.
    static constexpr int32_t kFieldWidth = 156;
    static constexpr int32_t kFieldHeight = 24;
    // A list row: the small font's 15-pixel line and the list's 2-pixel gap.
    static constexpr int32_t kRowHeight = 17;
    static constexpr uint32_t kVertexCount = 6;

    explicit WFComboBox(int32_t visibleRows);
    ~WFComboBox() override;

    WFControl* onMouseMove(WFPoint* point) override;
    void onLeftButtonDown(WFPoint* point) override;
    void onKey(int32_t code, bool isChar) override;
    void onFocusGained() override;
    void onFocusLost() override;
    void onEnable() override;
    void onDisable() override;
    void renderAfterChildren() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeInit() override;

    void addItem(const std::u16string& text, int32_t key);
    // Sets the choice without notifying anyone; an unlisted key leaves the field empty.
    void select(int32_t key);
    void selectFirst();
    void selectLast();
    void selectNext();
    void selectPrevious();
    void selectByLetter(char16_t character);
    bool isOpen() const;
    // Called when the player picks a row (press or key) that changes the choice; never by
    // select and the other setters. The box owns the callback from now on.
    void setCallback(WFCallback* callback);
    // Also call back when the player picks the row already chosen: for an owner that must
    // store the choice even when the box shows it already (a stored value it could not show).
    bool reportsEveryPick = false;

    WFTextField* field = nullptr;  // children: the tree owns them
    WFListBox* list = nullptr;
    int32_t selectedKey = -1;  // -1: nothing chosen
    int32_t visibleRows;
    qv::gfx::VertexBufferId vertexBuffer = 0;
    UIQuadManager arrowQuad;
    std::unique_ptr<WFCallback> changeCallback;

private:
    // The field's and the list's rectangles from the box's top-left corner.
    WFRect fieldRect() const;
    WFRect listRect(const WFRect& field) const;
    // The list's choice becomes the box's, shown in the field.
    void adoptChoice();
    void adoptIfChanged();
    void closeList();
    bool holdsFocus() const;
    void notifyPickFrom(int32_t previousKey);
};
