// The screens' pixel tests: a hidden window and device of the program's 1024 x 768, the four
// fonts the menus draw with made on that device, and the resource manager drawing on it.
// Header only: the screens' display tests include it, the recording-backend tests never do.
#pragma once

#include <vector>

#include "pixel_probe.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "ui/control.h"

namespace qv::gfx::testing {

class ScreenPixelTest : public GlPixelTest {
protected:
    static constexpr uint32_t kWidth = 1024;
    static constexpr uint32_t kHeight = 768;

    ScreenPixelTest() : GlPixelTest(kWidth, kHeight) {}

    void SetUp() override {
        GlPixelTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        gResourceManager.setDevice(device_.get(), &device_->caps());
        gResourceManager.setTexturesFolder(qv::utf8ToUtf16(QV_DATA_FOLDER "/"));
        for (CD3DFont* font : fonts()) {
            font->InitDeviceObjects(device_.get());
            font->RestoreDeviceObjects();
        }
    }
    // A test's own controls go first: they may still hold the fonts' and manager's textures.
    void TearDown() override {
        for (CD3DFont* font : fonts()) {
            font->InvalidateDeviceObjects();
            font->DeleteDeviceObjects();
        }
        releaseResources();
        gResourceManager.setDevice(nullptr, nullptr);
        GlPixelTest::TearDown();
    }
    // What the resource manager made on this device goes before the device does.
    virtual void releaseResources() { gResourceManager.releaseAll(); }

    std::vector<CD3DFont*> fonts() { return {&smallBold, &small, &mediumBold, &large}; }
    void giveFonts(WFControl& root) {
        root.setSmallBoldFont(&smallBold);
        root.setSmallFont(&small);
        root.setMediumBoldFont(&mediumBold);
        root.setLargeFont(&large);
    }

    CD3DFont smallBold{u"Arial", 9, CD3DFont::kBold | CD3DFont::kDepthTest};
    CD3DFont small{u"Arial", 9, CD3DFont::kDepthTest};
    CD3DFont mediumBold{u"Arial", 10, CD3DFont::kBold | CD3DFont::kDepthTest};
    CD3DFont large{u"Arial", 48, CD3DFont::kBold | CD3DFont::kDepthTest};
};

}  // namespace qv::gfx::testing
