// Makers for building a control tree in code: a callback bound to a member operation, and a
// menu button, a label or a list box made, given its text and added to its parent in one call.
// The parent owns what is added.
#pragma once

#include <cstdint>
#include <string>

#include "ui/callback.h"

class WFControl;
class WFLabel;
class WFListBox;
class WFMenuButton;
class WFTextBox;
class WFTextField;

// A new callback to target's operation; the control it is handed to owns it.
template <typename T>
WFCallback* memberCall(T* target, void (T::*operation)()) {
    return new WFMemberCallback<T>(target, operation);
}

// A menu button of the style with its text and callback (owned by the button; may be null).
WFMenuButton* addMenuButton(WFControl& parent, const std::u16string& text, WFCallback* callback,
                            int32_t style = 1);
// A label of the size (WFLabel's sizeIndex) holding the text, not yet sized to it.
WFLabel* addLabel(WFControl& parent, const std::u16string& text, int32_t sizeIndex = 0);
// A list box showing that many rows.
WFListBox* addListBox(WFControl& parent, int32_t visibleRows);
// A word-wrapped text box that is read, never typed in or focused (logs, documents).
WFTextBox* addReadingBox(WFControl& parent, bool scrollArrows);
// A reading box with arrows that a chat grows line by line; it keeps the newest
// kChatLogLines lines, so that its memory and the cost of each new line stay bounded.
constexpr int32_t kChatLogLines = 500;
WFTextBox* addChatLog(WFControl& parent);
// A one-line entry of at most maxLength characters that keeps its text on Enter (its owner
// empties it once the line is taken) and calls onEnter (owned by the field).
WFTextField* addEntryField(WFControl& parent, int32_t maxLength, WFCallback* onEnter);
