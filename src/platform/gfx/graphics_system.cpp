/*
 * The shared format check: X8R8G8B8 or R5G6B5 displays accept X8R8G8B8, A8R8G8B8 or R5G6B5 back
 * buffers, whether windowed or not.
 */
#include "platform/gfx/graphics_system.h"

namespace qv::gfx {

bool GraphicsSystem::checkDeviceType(Format displayFormat, Format backBufferFormat,
                                     bool /*windowed*/) const {
    const bool display = displayFormat == Format::X8R8G8B8 || displayFormat == Format::R5G6B5;
    const bool back = backBufferFormat == Format::X8R8G8B8 ||
                      backBufferFormat == Format::A8R8G8B8 || backBufferFormat == Format::R5G6B5;
    return display && back;
}

}  // namespace qv::gfx
