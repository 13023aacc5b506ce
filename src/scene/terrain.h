// The table surface and its surroundings: one mesh for the four normal variants and one for
// the race table, drawn in a raised ambient light with the own white material, plus the
// coloured player-box quad that marks one player's area.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scene/object_3d.h"

inline constexpr char16_t kTerrainFile[] = u"terrain.x";
inline constexpr char16_t kRaceTerrainFile[] = u"TerrainSF.x";

class CLITerrain : public CLIObject3D {
public:
    ~CLITerrain() override = default;
    void render(qv::gfx::Device* target) override;
    // Loads terrainFile with its bounds and the three player-box textures.
    void restoreDeviceObjects() override;
    // Scale 4.5, the white own material, half a unit higher, the normal table, no box.
    virtual void setDefaults();

    // 1 the race table, anything else the normal one; a changed file name loads at once.
    void setTerrainType(int32_t type);
    // Whether the normal table, drawn with this view and projection, hides every pixel of
    // the viewport (its textures and material are opaque). Always false for the race table.
    bool hidesViewport(const qv::gfx::Matrix4& view, const qv::gfx::Matrix4& projection,
                       const qv::gfx::Viewport& viewport, qv::gfx::Cull cull) const;

    int32_t terrainType = 0;
    std::u16string terrainFile = kTerrainFile;
    // -1 none, 0 to 3 a player's box; written by the client game before every draw.
    int32_t playerBoxIndex = -1;
    // Blue, yellow, green.
    std::array<int32_t, 3> playerBoxTextures{-1, -1, -1};
};
