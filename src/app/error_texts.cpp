// The framework's failure codes and their text keys.
#include "app/error_texts.h"

#include "app/device_list.h"

// Codes are compared as the signed appcode values. Every code not listed, kFail and 0 among them,
// yields the generic key.
const char16_t* errorTextKey(int32_t code) {
    switch (code) {
        case appcode::kNoDirect3D:
            return u"d3dapp.couldNotInit3DMsg";
        case appcode::kNoCompatibleDevices:
            return u"d3dapp.noCompatibleDevices";
        case appcode::kNoWindowableDevices:
            return u"d3dapp.wrongDisplaySettings";
        case appcode::kNoHardwareDevice:
            return u"d3dapp.noHardwareAcceleratedDevices";
        case appcode::kHalNotCompatible:
            return u"d3dapp.functionalityNotAvailable";
        case appcode::kNoWindowedHal:
            return u"d3dapp.cannotRenderInWindow";
        case appcode::kNoDesktopHal:
            return u"d3dapp.wrongDesktopDisplaySettings";
        case appcode::kNoHalThisMode:
            return u"d3dapp.acceleratorAndSettingsWrong";
        case appcode::kNonZeroRefCount:
            return u"d3dapp.d3dNotCleanedUp";
        case appcode::kMediaNotFound:
            return u"d3dapp.notLoadMedia";
        case appcode::kResetFailed:
            return u"d3dapp.notResetDevice";
        case appcode::kNullRefDevice:
            return u"d3dapp.reducedReferenceDevice";
        case appcode::kOutOfMemory:
            return u"d3dapp.notEnoughMemory";
        case appcode::kOutOfVideoMemory:
            return u"d3dapp.notEnoughVideoMemory";
        default:
            return u"d3dapp.genericAppError";
    }
}

// Texts within kErrorMessageCapacity come back unchanged; longer ones are cut to that many UTF-16
// units, or one fewer. Example: a 600-unit text whose unit at index 510 is a high surrogate is cut
// to 510 units, so the pair starting there is dropped whole instead of split.
std::u16string boundedErrorMessage(const std::u16string& text) {
    if (text.size() <= kErrorMessageCapacity) {
        return text;
    }
    size_t end = kErrorMessageCapacity;
    // Never leave half of a surrogate pair at the cut.
    if (end > 0 && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) {
        --end;
    }
    return text.substr(0, end);
}
