// UIFader: one quad over the whole back buffer that fades to or from black, fades in from
// white, holds a shade, or shows a picture filling the screen. Screens and the screen manager
// own one each for their transitions; the owner calls frameMove every frame.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/gfx_types.h"

class ControlHost;
namespace qv::gfx {
class Device;
}

class UIFader {
public:
    enum State : int32_t {
        kIdle = 0,
        kFadingOut = 1,      // to black
        kFadingIn = 2,       // from black
        kFadingInWhite = 3,  // from white
        kFinished = 4,       // holds its last shade
        kPicture = 5,
    };

    UIFader();
    UIFader(const UIFader&) = delete;
    UIFader& operator=(const UIFader&) = delete;

    void fadeOut(float seconds);
    void fadeIn(float seconds);
    void fadeInFromWhite(float seconds);
    // Holds black at the given opacity (0..1), also after a white fade.
    void finish(float level);
    // alpha 0..1 (clamped); black or white.
    void setColour(float alpha, bool black);
    void setOpaqueWhite();
    // The picture's texture is fetched, and the quad made opaque white, at the next restore.
    void showPicture(const std::u16string& pictureName);

    void frameMove();
    // A fade to or from black or from white is under way.
    bool fading() const {
        return state == kFadingOut || state == kFadingIn || state == kFadingInWhite;
    }
    void render();
    int32_t initDeviceObjects();
    int32_t restoreDeviceObjects();
    int32_t deleteDeviceObjects();

    // The colour the four vertices carry now (kept also while there is no buffer, so a new
    // buffer starts with it).
    uint32_t colour() const { return colour_; }

    ControlHost* app = nullptr;
    qv::gfx::Device* device = nullptr;
    qv::gfx::VertexBufferId vertexBuffer = 0;
    int32_t textureIndex = -1;
    std::u16string pictureName;
    float level = 1;
    int32_t state = kIdle;
    float duration = 0;
    float startTime = 0;  // gCurrentTime at the start, single precision

private:
    void start(int32_t newState, float seconds);
    // Rewrites the four vertices: the strip over the back buffer in the current colour.
    void writeVertices();

    uint32_t colour_ = 0;  // transparent black until a colour is set
};
