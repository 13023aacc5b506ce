// SweptPanel: the frame the main menu's side panels share: a title band above the panel and a
// light grey body, two strips in one 8-vertex buffer, and the opening sweep whose right edge
// grows from the left edge at 4000 pixels per second of the program clock. The owning dialog
// keeps its controls switched off until the sweep has reached the panel's right edge.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/gfx_types.h"
#include "ui/ui_types.h"

class CD3DFont;
class WFCallback;
class WFControl;
class WFMenuButton;
class WFTextBox;
namespace qv::gfx {
class Device;
}

struct SweptPanel {
    static constexpr uint32_t kVertexCount = 8;
    static constexpr uint32_t kBandColour = 0xff004966u;
    static constexpr uint32_t kBodyColour = 0xffc1c1c1u;
    static constexpr uint32_t kTitleColour = 0xffffffffu;
    static constexpr int32_t kBandHeight = 26;
    static constexpr double kSweepPixelsPerSecond = 4000.0;

    // The buffer; false (logged by the device layer) when none could be made.
    bool create(qv::gfx::Device* device);
    void release();
    // Band from (left, top - 26) to (right, top), body from (left, top) to (right, bottom).
    void write(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // Starts the sweep over the panel's rectangle at the current clock.
    void startSweep(const WFRect& panel);
    // Advances the sweep and rewrites the strips; true on the step that reaches the right edge.
    bool stepSweep(int32_t panelRight);

    // Both strips, blended, without depth test, lighting or texture.
    void render();
    // The title in white at (left + 5, (25 - h) / 2 + top - 26).
    static void drawTitle(CD3DFont* font, const WFRect& panel, const std::u16string& title);

    qv::gfx::Device* device = nullptr;
    qv::gfx::VertexBufferId vertices = 0;
    // The sweep's edges, its flag and its start on the program clock.
    int32_t left = 0, top = 0, currentRight = 0, bottom = 0;
    bool sweeping = true;
    double startTime = 0;
};

// The side panels' shared children, added to the panel: the word-wrapped description, which
// takes no focus or presses, and the Play button (style 4, small bold), which owns its callback.
WFTextBox* addPanelDescription(WFControl& panel, uint32_t colour);
WFMenuButton* addPanelPlayButton(WFControl& panel, const std::u16string& label,
                                 WFCallback* callback);
