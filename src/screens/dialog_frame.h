// The frame the modal dialogs share: four two-triangle strips (title bar and border, body,
// bottom and right shadows) in one 16-vertex buffer, the white title in the bar, and the
// six-step flash of the bar when the player presses outside the dialog.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/gfx_types.h"
#include "ui/ui_types.h"

class CD3DFont;
class ControlHost;
struct ColourVertex;
namespace qv::gfx {
class Device;
}

inline constexpr uint32_t kDialogFrameVertexCount = 16;
inline constexpr uint32_t kDialogBodyGrey = 0xFFC1C1C1;
inline constexpr uint32_t kDialogShadowGrey = 0x96282828;
inline constexpr uint32_t kDialogWhite = 0xFFFFFFFF;
inline constexpr uint32_t kDialogTeal = 0xFF004966;
inline constexpr int32_t kDialogTitleBarHeight = 25;
inline constexpr int32_t kDialogFlashSound = 14;

// Four vertices covering (left, top) to (right, bottom).
void writeDialogStrip(ColourVertex* out, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      uint32_t colour);
// The entry and info dialogs' frame: teal title bar and border, grey body, and the shadow
// along the bottom and right edges.
void writeDialogFrame(qv::gfx::Device* device, qv::gfx::VertexBufferId buffer, const WFRect& rect);
// The title bar strip (the first four vertices) in one colour.
void recolourDialogTitleBar(qv::gfx::Device* device, qv::gfx::VertexBufferId buffer,
                            const WFRect& rect, uint32_t colour);
// The four strips with alpha blending, no depth test, lighting or texture.
void drawDialogFrame(qv::gfx::Device* device, qv::gfx::VertexBufferId buffer);
// The title in white at left + 5, centred in the 25 pixels above the top.
void drawDialogTitle(CD3DFont* font, const WFRect& rect, const std::u16string& title);

// The flash of the title bar: white on even steps, the bar's own colour on odd ones, six
// steps of 0.085 s that end in the bar's colour, started with sound 14.
struct DialogFlash {
    static constexpr int32_t kSteps = 6;
    static constexpr float kStepSeconds = 0.085f;

    void start(ControlHost* app);
    void stop() {
        flashing = false;
        count = 0;
    }
    // True when the bar's colour changed this frame.
    bool step();
    uint32_t colour(uint32_t barColour) const { return count % 2 == 0 ? kDialogWhite : barColour; }

    float stepTime = 0;
    bool flashing = false;
    int32_t count = 0;
};
