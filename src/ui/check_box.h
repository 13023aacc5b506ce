// WFCheckBox: an image that toggles between a checked and an unchecked picture and reports
// every non-silent change through its callback. A release on it toggles it; so do Enter and
// Space.
#pragma once

#include <memory>
#include <string>

#include "ui/control.h"
#include "ui/ui_quad_manager.h"

class WFCheckBox : public WFControl {
public:
    explicit WFCheckBox(bool initiallyChecked);
    ~WFCheckBox() override;

    void onLeftButtonUp(WFPoint* point) override;
    // Not interactive: every key is swallowed, Tab too.
    void onKey(int32_t code, bool isChar) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    // Stores the names (the first shown unchecked, the third checked) and applies the state
    // again, not silently.
    virtual void setImages(const std::u16string& unchecked, const std::u16string& second,
                           const std::u16string& checkedName, const std::u16string& fourth);

    // Not silent: the callback runs even when the state did not change.
    void setChecked(bool value, bool silent);
    void setCallback(WFCallback* newCallback);

    std::unique_ptr<WFCallback> callback;
    bool interactive = true;
    bool checked;
    UIQuadManager imageQuad;
    UIQuadManager focusMarkQuad;
    std::u16string uncheckedImage;
    std::u16string secondImage;
    std::u16string checkedImage;
    std::u16string fourthImage;
};
