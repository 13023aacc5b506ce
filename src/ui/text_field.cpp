// The text field: one line, Enter and Escape reported to the owner, Tab moving the focus.
#include "ui/text_field.h"

namespace {
constexpr int32_t kEnter = 13;
constexpr int32_t kEscape = 27;
}  // namespace

WFTextField::WFTextField() {
    scrollArrows = false;
    maxLines = 1;
    textColour = 0xff000000u;
}

WFTextField::~WFTextField() = default;

void WFTextField::setEnterCallback(WFCallback* callback) {
    setHeldCallback(enterCallback, callback);
}

void WFTextField::setEscapeCallback(WFCallback* callback) {
    setHeldCallback(escapeCallback, callback);
}

// Enter without an enter callback is swallowed rather than passed to the text box, and Tab skips
// WFTextBox and goes straight to WFControl's handling.
void WFTextField::onKey(int32_t code, bool isChar) {
    if (holdsCapture()) {
        return;
    }
    if (isChar && code == kEnter) {
        if (enterCallback) {
            submit();
        }
        return;
    }
    if (isChar && code == kEscape) {
        cancel();
        return;
    }
    if (isChar && code == kTabKey) {
        WFControl::onKey(code, isChar);
        return;
    }
    WFTextBox::onKey(code, isChar);
}

// The callback runs before clearOnEnter empties the text, so it can still read what was typed.
void WFTextField::submit() {
    setActive(false);
    if (enterCallback) {
        enterCallback->invoke();
    }
    if (clearOnEnter) {
        replaceText(u"");
    }
    clearSelection();
}

// Unlike submit, the text is emptied before the escape callback runs, so the callback sees an
// empty field.
void WFTextField::cancel() {
    setActive(false);
    replaceText(u"");
    if (escapeCallback) {
        escapeCallback->invoke();
    }
    clearSelection();
}
