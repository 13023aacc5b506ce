// WFListBox: rows of text, each identified by an integer key chosen by the owner, shown a fixed
// number at a time, with one selected row. It scrolls with two arrow buttons, a draggable thumb
// and presses on the track, selects with the mouse and the Up and Down keys, and reports every
// selection through its callback. The lobby, the dialogs and the combo box's drop-down use it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gfx_types.h"
#include "ui/callback.h"
#include "ui/control.h"

class WFMenuButton;
struct ColourVertex;

struct WFListBoxItem {
    std::u16string text;
    int32_t key = -1;
};

class WFListBox : public WFControl {
public:
    // Seconds between two rows of the timed scroll while an arrow or the track is held.
    static constexpr double kScrollStep = 0.125;
    static constexpr uint32_t kVertexCount = 20;

    explicit WFListBox(int32_t visibleRows);
    ~WFListBox() override;

    WFControl* onMouseMove(WFPoint* point) override;
    void onLeftButtonDown(WFPoint* point) override;
    void onLeftButtonUp(WFPoint* point) override;
    void onKey(int32_t code, bool isChar) override;
    void frameMove(float seconds) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeInit() override;

    // Rows. A row added with a key already listed replaces that row as the new last row.
    void addItem(const std::u16string& text, int32_t key);
    void setItemText(const std::u16string& text, int32_t key);
    void removeItem(int32_t key);
    // Keeps selectedKey and the callback; invokes nothing.
    void clear();
    // Takes any key, listed or not, and always invokes the callback; the window stays put.
    void select(int32_t key);
    std::u16string getItemText(int32_t key) const;
    // The key of the row at the point's height, -1 for none.
    int32_t keyAtPoint(const WFPoint* point) const;
    // The list owns the callback from now on.
    void setSelectCallback(WFCallback* callback);
    // What the owner reads as chosen: selectedKey while a row is selected, else -1.
    int32_t currentChoice() const { return hasSelection ? selectedKey : -1; }

    void selectFirst();
    void selectLast();
    // Both wrap around; without a selection they start from the first (last) row.
    void selectNext();
    void selectPrevious();
    // The next row (cyclically) whose text starts with the character; ASCII letters match in
    // either case.
    void selectByLetter(char16_t character);
    // Selects the row at the point's height, the scroll column included.
    void selectAtPoint(const WFPoint* point);

    void scrollUp();
    void scrollDown();
    void updateHighlight();
    void updateThumb();
    void dragThumb();

    int32_t count() const { return int32_t(items.size()); }
    // Index of the first row with the key, -1 for none.
    int32_t indexOf(int32_t key) const;
    // Height of a row's text: the small font's line.
    int32_t lineHeight() const;
    // Top of visible row r.
    int32_t rowTop(int32_t row) const;

    std::unique_ptr<WFCallback> selectCallback;
    int32_t lastMouseX = 0, lastMouseY = 0;
    int32_t scrollDirection = 0;  // +1 up, -1 down, 0 none
    double scrollTime = 0;
    double scrollRemainder = 0;
    bool trackPressed = false;
    int32_t trackDirection = 0;  // +1 pressed below the thumb, -1 above it
    uint32_t textColour = 0xff000000u;
    uint32_t selectedTextColour = 0xffffffffu;
    uint32_t selectionColour = 0xff49acdeu;
    qv::gfx::VertexBufferId vertexBuffer = 0;
    std::vector<WFListBoxItem> items;
    int32_t visibleRows;
    int32_t selectedKey = -1;
    bool highlightShown = false;
    bool hasSelection = false;
    bool thumbDragging = false;
    float grabOffset = 0;
    WFMenuButton* upArrow = nullptr;  // children: the tree owns them
    WFMenuButton* downArrow = nullptr;
    bool arrowsShown = false;
    WFRect thumbRect{0, 0, 0, 0};
    int32_t firstVisible = 0, lastVisible = 0;
    bool autoSelect = false;

private:
    void deriveLastVisible();
    bool inScrollColumn(const WFPoint* point) const;
    // The row index at the point's height; may lie outside the rows.
    int32_t rowAtPoint(const WFPoint* point) const;
    // The thumb's share of the track (it is drawn at least an arrow's height).
    int32_t naturalThumbLength(int32_t track) const;
    void writeStrip(uint32_t first, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    uint32_t colour);
};
