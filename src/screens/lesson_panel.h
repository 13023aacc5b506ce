// The panel the two lesson dialogs draw under their controls: a teal frame that leaves a
// 25-pixel title band above the grey body, and a thin shadow along the bottom and the right.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"
#include "ui/ui_types.h"

namespace qv::gfx {
class Device;
}

// The four strips into the 16-vertex buffer, the frame (the first four vertices) in the
// given colour.
void writeLessonPanel(qv::gfx::Device* device, qv::gfx::VertexBufferId buffer, const WFRect& rect,
                      uint32_t frameColour);
