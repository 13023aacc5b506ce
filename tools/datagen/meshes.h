// Static meshes written as text .x files: the table, the sky box, the card plane that casts
// the dragged cards' shadow, the four suit shapes of the bonus balls and the shot clock.
// Every vertex has a position, a normal and one texture-coordinate pair (32 bytes), with the
// normals indexed like the positions so that a reader keeps the vertices as written. Faces
// are wound clockwise as seen from the side they face.
#pragma once

#include <string>
#include <vector>

namespace datagen {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct MeshMaterial {
    float r, g, b, a;
    float power;
    float specular;       // grey level of the specular colour
    std::string texture;  // empty: none
};

struct Mesh {
    std::string name;
    std::vector<Vec3> positions, normals;
    std::vector<float> uvs;  // two per vertex
    std::vector<int> faces;  // three indices per face
    std::vector<int> faceMaterial;
    std::vector<MeshMaterial> materials;
};

// Writes the standard text .x form: header, one frame with its matrix, the mesh with
// normals, texture coordinates and material list.
std::string writeXFile(const Mesh& mesh);

Mesh makeTerrain(bool raceTable);
Mesh makeSkyBox();
Mesh makeCardPlane();
Mesh makeSuitMesh(int suit);  // 1 diamond, 2 heart, 3 club, 4 spade
Mesh makeShotClock();

}  // namespace datagen
