// The check box: toggling, its two quads and the focus mark.
#include "ui/check_box.h"

#include "ui/ui_keys.h"

namespace {
constexpr int32_t kMarkMargin = 3;  // the focus mark reaches this far round the box
}

// The constructor sets no picture: the image quad first gets a texture from setChecked, reached
// through setImages, clicks or keys. Both focus flags are set so the box can take the keyboard
// focus that render marks.
WFCheckBox::WFCheckBox(bool initiallyChecked) : checked(initiallyChecked) {
    focusable = true;
    focusReceiver = true;
}

WFCheckBox::~WFCheckBox() = default;

void WFCheckBox::setCallback(WFCallback* newCallback) {
    setHeldCallback(callback, newCallback);
}

// The texture is chosen again on every call, so repeating the current value still refreshes the
// picture; only the first and third image names are ever shown.
void WFCheckBox::setChecked(bool value, bool silent) {
    checked = value;
    imageQuad.setTexture(checked ? checkedImage : uncheckedImage);
    if (!silent && callback) {
        callback->invoke();
    }
}

void WFCheckBox::setImages(const std::u16string& unchecked, const std::u16string& second,
                           const std::u16string& checkedName, const std::u16string& fourth) {
    uncheckedImage = unchecked;
    secondImage = second;
    checkedImage = checkedName;
    fourthImage = fourth;
    // A callback already set runs once here, because the state is reapplied with silent false.
    setChecked(checked, false);
}

// The release toggles wherever it lands; the point is not checked.
void WFCheckBox::onLeftButtonUp(WFPoint*) {
    if (interactive) {
        setChecked(!checked, false);
    }
}

void WFCheckBox::onKey(int32_t code, bool isChar) {
    if (!interactive) {
        return;
    }
    // Activation keys toggle and are consumed; any other key goes to the base control's handling.
    if (isActivationKey(code, isChar)) {
        setChecked(!checked, false);
        return;
    }
    WFControl::onKey(code, isChar);
}

void WFCheckBox::initDeviceObjects() {
    // The quad reuses the texture name setChecked stored, so setChecked or setImages must come
    // before this for a picture to appear.
    imageQuad.device = device;
    focusMarkQuad.device = device;
    const float l = float(rect.left), t = float(rect.top);
    // At init the image is 18 by 19 pixels from the top-left corner, and the mark runs from l - 3
    // to l + 21 (18 + 3), three pixels beyond the image on every side.
    imageQuad.setup(imageQuad.textureName, l, l + 18, t, t + 19, 0, 1, 0, 1, 0);
    focusMarkQuad.setup(u"checkboxStipple.png", l - kMarkMargin, l + 21, t - kMarkMargin, t + 22, 0,
                        1, 0, 1, 0);
    imageQuad.initDeviceObjects();
    focusMarkQuad.initDeviceObjects();
}

void WFCheckBox::restoreDeviceObjects() {
    imageQuad.restoreDeviceObjects();
    focusMarkQuad.restoreDeviceObjects();
    // After a restore both quads follow the control's rect instead of the fixed size, the mark
    // again three pixels outside each edge.
    imageQuad.setRect(float(rect.left), float(rect.right), float(rect.top), float(rect.bottom), 0);
    focusMarkQuad.setRect(float(rect.left - kMarkMargin), float(rect.right + kMarkMargin),
                          float(rect.top - kMarkMargin), float(rect.bottom + kMarkMargin), 0);
}

void WFCheckBox::deleteDeviceObjects() {
    imageQuad.deleteDeviceObjects();
    focusMarkQuad.deleteDeviceObjects();
}

void WFCheckBox::render() {
    imageQuad.render();
    // Without an app the mark is never drawn.
    if (app && app->focusControl() == this) {
        focusMarkQuad.render();
    }
}
