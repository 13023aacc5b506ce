// Mesh building and the .x text writer.
#include "meshes.h"

#include <cmath>
#include <cstdio>

namespace datagen {
namespace {

// Single-precision pi for the angle steps of the circle, heart and clock outlines.
constexpr float kPi = 3.14159265f;

// Component-wise vector arithmetic for the builders below; there is no unary minus, so a reversed
// vector is written as v * -1.0f.
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
// Right-handed cross product; face() only uses the sign of its dot with a facing direction, so its
// length does not matter.
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// A zero-length vector comes back unchanged instead of being divided by zero, so a degenerate
// normal stays zero rather than becoming NaN.
Vec3 normalised(Vec3 v) {
    const float l = std::sqrt(dot(v, v));
    return l > 0 ? v * (1.0f / l) : v;
}

// Appends into the referenced Mesh, so several shapes can be built into one mesh (the club is four
// extrusions) and every returned index counts from the mesh's first vertex. Each vertex pushes one
// position, one normal and two uvs, keeping the arrays parallel as writeXFile expects.
class Builder {
public:
    explicit Builder(Mesh& mesh) : m_(mesh) {}

    // The normal is normalised here, so callers may pass unnormalised sums such as a radial
    // direction plus a tilted cap normal.
    int vertex(Vec3 p, Vec3 n, float u, float v) {
        m_.positions.push_back(p);
        m_.normals.push_back(normalised(n));
        m_.uvs.push_back(u);
        m_.uvs.push_back(v);
        return static_cast<int>(m_.positions.size()) - 1;
    }

    // A face that shows towards `facing`: the winding is chosen to be clockwise from there.
    void face(int a, int b, int c, Vec3 facing, int material) {
        const Vec3 pa = m_.positions[a], pb = m_.positions[b], pc = m_.positions[c];
        // The order is kept when the cross product of the two edges from a points along facing;
        // otherwise b and c are swapped. For example, a=(0,0,0), b=(1,0,0), c=(0,1,0) give
        // (0,0,1), so with facing (0,0,-1) the dot is -1 and the face is stored as a, c, b. A zero
        // dot, from a degenerate triangle or a facing in the triangle's plane, keeps the given
        // order.
        if (dot(cross(pb - pa, pc - pa), facing) < 0) {
            std::swap(b, c);
        }
        // One material entry per face keeps faceMaterial at exactly a third of the size of faces;
        // writeXFile indexes the material list by face.
        m_.faces.insert(m_.faces.end(), {a, b, c});
        m_.faceMaterial.push_back(material);
    }

    // A quad of four fresh vertices with one normal; corners in order round the edge.
    void quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 normal, float uScale, float vScale,
              int material, bool planarU = false) {
        // Every quad makes four new vertices, so quads never share vertices and their edges stay
        // hard.
        const Vec3 corners[] = {p0, p1, p2, p3};
        // Corner i gets (0,0), (1,0), (1,1), (0,1) times the scales. With planarU, the corner's x
        // and z times the scales are used instead, so the texture tiles by position: the felt's x
        // -170..170 at 1/40 gives u -4.25..4.25.
        const float uv[] = {0, 0, 1, 0, 1, 1, 0, 1};
        int idx[4];
        for (int i = 0; i < 4; ++i) {
            float u = uv[2 * i] * uScale, v = uv[2 * i + 1] * vScale;
            if (planarU) {
                u = corners[i].x * uScale;
                v = corners[i].z * vScale;
            }
            idx[i] = vertex(corners[i], normal, u, v);
        }
        // Split along the p0-p2 diagonal; both halves go through face(), so the corners may run
        // either way round and still end up wound towards normal.
        face(idx[0], idx[1], idx[2], normal, material);
        face(idx[0], idx[2], idx[3], normal, material);
    }

    // A closed box from its two corners: 8 shared vertices, so every edge joins two faces.
    void closedBox(Vec3 lo, Vec3 hi, int material) {
        // Corner i takes x from hi when bit 0 is set, y when bit 1 is set and z when bit 2 is set,
        // else from lo; for the card plane's box, i = 5 is (25, 0, 40).
        int v[8];
        for (int i = 0; i < 8; ++i) {
            const Vec3 p{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
            const Vec3 centre = (lo + hi) * 0.5f;
            // The normal points from the box centre through the corner and is shared by three
            // sides, so shading is smooth across the edges; u follows x, and v is 1 at lo z and 0
            // at hi z.
            v[i] = vertex(p, p - centre, i & 1 ? 1.0f : 0.0f, i & 4 ? 0.0f : 1.0f);
        }
        // Each row lists one side's corners in order round its edge: the lo-z and hi-z sides, then
        // lo-y, hi-y, lo-x and hi-x, matching the directions in out; two triangles per side make
        // 12.
        const int sides[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        const Vec3 out[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
        for (int s = 0; s < 6; ++s) {
            face(v[sides[s][0]], v[sides[s][1]], v[sides[s][2]], out[s], material);
            face(v[sides[s][0]], v[sides[s][2]], v[sides[s][3]], out[s], material);
        }
    }

    // A closed slab: a star-shaped outline in the x-y plane extruded along z, from -depth/2 to
    // +depth/2. The rim vertices are shared by caps and sides (soft edges, no open seams).
    void closedExtrusion(const std::vector<float>& outline, float cx, float cy, float depth,
                         int material) {
        // The outline is x, y pairs, so n is its point count and a trailing odd value is ignored;
        // an empty outline makes only the two centre vertices and no faces.
        const size_t n = outline.size() / 2;
        const float z[2] = {-depth / 2, depth / 2};
        int centre[2];
        std::vector<int> rim[2];
        for (int side = 0; side < 2; ++side) {
            // Side 0 is the back cap at -depth/2 facing -z, and side 1 is the front cap at
            // +depth/2 facing +z.
            const Vec3 capNormal{0, 0, side == 0 ? -1.0f : 1.0f};
            centre[side] = vertex({cx, cy, z[side]}, capNormal, 0.5f, 0.5f);
            for (size_t i = 0; i < n; ++i) {
                const float x = outline[2 * i], y = outline[2 * i + 1];
                const Vec3 out = normalised({x - cx, y - cy, 0});
                // A rim normal leans from the outward radial towards its cap by 0.8 before
                // normalising, so one vertex serves both the cap and the side. Texture coordinates
                // are planar about the centre at one unit per 60: a point 15 right of cx gets u
                // 0.75, and v falls as y rises.
                rim[side].push_back(vertex({x, y, z[side]}, out + capNormal * 0.8f,
                                           0.5f + (x - cx) / 60, 0.5f - (y - cy) / 60));
            }
        }
        for (size_t i = 0; i < n; ++i) {
            // j wraps to 0 after the last point, closing the loop.
            const size_t j = (i + 1) % n;
            for (int side = 0; side < 2; ++side) {
                // Each cap is a fan from its centre vertex, which covers the outline only because
                // the outline is star-shaped about (cx, cy).
                face(centre[side], rim[side][i], rim[side][j], {0, 0, side == 0 ? -1.0f : 1.0f},
                     material);
            }
            const Vec3 a = m_.positions[rim[0][i]], b = m_.positions[rim[0][j]];
            const Vec3 mid = (a + b) * 0.5f;
            // The side strip of each edge is wound towards the radial through the edge's midpoint.
            const Vec3 out = normalised({mid.x - cx, mid.y - cy, 0});
            face(rim[0][i], rim[0][j], rim[1][j], out, material);
            face(rim[0][i], rim[1][j], rim[1][i], out, material);
        }
    }

private:
    Mesh& m_;
};

// Formats three values into a 128-byte buffer and appends them; longer output is cut short by
// snprintf.
void put(std::string& s, const char* format, double a, double b, double c) {
    char line[128];
    std::snprintf(line, sizeof line, format, a, b, c);
    s += line;
}

// Gives segments points evenly spaced anticlockwise in x-y, starting at angle 0 at (cx + r, cy);
// 40 segments give 9-degree steps, and zero or fewer give an empty outline.
std::vector<float> circleOutline(float cx, float cy, float r, int segments) {
    std::vector<float> out;
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * i / segments;
        out.push_back(cx + std::cos(a) * r);
        out.push_back(cy + std::sin(a) * r);
    }
    return out;
}

// The heart curve, 30 units tall, tip down; flipped turns it tip up (the spade's blade).
std::vector<float> heartOutline(float cx, float cy, bool flipped) {
    std::vector<float> out;
    const int segments = 72;
    for (int i = 0; i < segments; ++i) {
        const float t = 2 * kPi * i / segments;
        // The unscaled tip is at t = pi, where y = -13 - 5 + 2 - 1 = -17; adding 2.5 gives -14.5,
        // and the 30/29 scale gives -15, or +15 when flipped. x spans -16..16 before scaling.
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        const float y =
            13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        const float s = 30.0f / 29.0f;
        out.push_back(cx + x * s);
        out.push_back(cy + (flipped ? -(y + 2.5f) : (y + 2.5f)) * s);
    }
    return out;
}

// Six points round a stem 3 wide at the top, 6 at mid-height and 14 at the bottom.
std::vector<float> stemOutline(float cx, float top, float bottom) {
    return {cx - 1.5f, top,    cx + 1.5f, top,    cx + 3, (top + bottom) / 2,
            cx + 7,    bottom, cx - 7,    bottom, cx - 3, (top + bottom) / 2};
}

}  // namespace

// Every list separates its items with commas and ends the last item with a semicolon.
std::string writeXFile(const Mesh& m) {
    std::string s = "xof 0303txt 0032\n\n";
    s += "Header {\n 1;\n 0;\n 1;\n}\n\n";
    s += "Frame " + m.name + "Frame {\n";
    s += " FrameTransformMatrix {\n  1.000000,0.000000,0.000000,0.000000,\n"
         "  0.000000,1.000000,0.000000,0.000000,\n  0.000000,0.000000,1.000000,0.000000,\n"
         "  0.000000,0.000000,0.000000,1.000000;;\n }\n\n";
    s += " Mesh " + m.name + " {\n";
    s += "  " + std::to_string(m.positions.size()) + ";\n";
    for (size_t i = 0; i < m.positions.size(); ++i) {
        put(s, "  %.6f;%.6f;%.6f;", m.positions[i].x, m.positions[i].y, m.positions[i].z);
        s += i + 1 < m.positions.size() ? ",\n" : ";\n";
    }
    const size_t faceCount = m.faces.size() / 3;
    auto writeFaces = [&]() {
        s += "  " + std::to_string(faceCount) + ";\n";
        for (size_t f = 0; f < faceCount; ++f) {
            s += "  3;" + std::to_string(m.faces[3 * f]) + "," +
                 std::to_string(m.faces[3 * f + 1]) + "," + std::to_string(m.faces[3 * f + 2]) +
                 ";";
            s += f + 1 < faceCount ? ",\n" : ";\n";
        }
    };
    // The same face list is written again inside MeshNormals, so normal i belongs to vertex i;
    // this needs as many normals as positions, which Builder keeps.
    writeFaces();
    s += "\n  MeshNormals {\n  " + std::to_string(m.normals.size()) + ";\n";
    for (size_t i = 0; i < m.normals.size(); ++i) {
        put(s, "  %.6f;%.6f;%.6f;", m.normals[i].x, m.normals[i].y, m.normals[i].z);
        s += i + 1 < m.normals.size() ? ",\n" : ";\n";
    }
    writeFaces();
    // The count is the position count and uvs is read two per position, so uvs must hold exactly
    // twice as many values as there are positions.
    s += "  }\n\n  MeshTextureCoords {\n  " + std::to_string(m.positions.size()) + ";\n";
    for (size_t i = 0; i < m.positions.size(); ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "  %.6f;%.6f;", m.uvs[2 * i], m.uvs[2 * i + 1]);
        s += line;
        s += i + 1 < m.positions.size() ? ",\n" : ";\n";
    }
    // Material count, face count, then each face's material index.
    s += "  }\n\n  MeshMaterialList {\n  " + std::to_string(m.materials.size()) + ";\n  " +
         std::to_string(faceCount) + ";\n";
    for (size_t f = 0; f < faceCount; ++f) {
        s += "  " + std::to_string(m.faceMaterial[f]);
        s += f + 1 < faceCount ? ",\n" : ";\n";
    }
    for (const MeshMaterial& mat : m.materials) {
        s += "\n  Material {\n";
        char line[160];
        // Each material gives its face colour with alpha, the specular power, a grey specular
        // colour from one value, and a black emissive colour.
        std::snprintf(line, sizeof line, "   %.6f;%.6f;%.6f;%.6f;;\n   %.6f;\n", mat.r, mat.g,
                      mat.b, mat.a, mat.power);
        s += line;
        put(s, "   %.6f;%.6f;%.6f;;\n", mat.specular, mat.specular, mat.specular);
        s += "   0.000000;0.000000;0.000000;;\n";
        // TextureFilename appears only when a texture is named; the card plane and suit shapes
        // have none.
        if (!mat.texture.empty()) {
            s += "\n   TextureFilename {\n    \"" + mat.texture + "\";\n   }\n";
        }
        s += "  }\n";
    }
    // Closes the material list, the mesh and the frame.
    s += "  }\n }\n}\n";
    return s;
}

Mesh makeTerrain(bool raceTable) {
    // Local units; the game draws the terrain 4.5 times as large. The felt spans x -170..170
    // and z -100..190 (world x -765..765, z -450..855): the area where bonus balls bounce.
    Mesh m;
    // The name and the felt texture depend on raceTable; material 0 is the felt and material 1 the
    // wood.
    m.name = raceTable ? "TerrainSF" : "Terrain";
    m.materials = {{1, 1, 1, 1, 0, 0, raceTable ? "tableFeltSF.jpg" : "tableFelt.jpg"},
                   {1, 1, 1, 1, 12, 0.25f, "tableWood.jpg"}};
    Builder b(m);
    // rim is the rim's width outwards and h its height above the felt at y = 0.
    const float x0 = -170, x1 = 170, z0 = -100, z1 = 190, rim = 8, h = 3;
    b.quad({x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, {x0, 0, z0}, {0, 1, 0}, 1.0f / 40, 1.0f / 40, 0,
           true);
    // The wooden rim: a top, an inner and an outer face on every side.
    struct Side {
        Vec3 a, b, inward;
    };
    const Side sides[] = {{{x0, 0, z1}, {x1, 0, z1}, {0, 0, -1}},
                          {{x1, 0, z1}, {x1, 0, z0}, {-1, 0, 0}},
                          {{x1, 0, z0}, {x0, 0, z0}, {0, 0, 1}},
                          {{x0, 0, z0}, {x0, 0, z1}, {1, 0, 0}}};
    for (const Side& s : sides) {
        const Vec3 out = s.inward * -1.0f;
        const Vec3 along = normalised(s.b - s.a);
        const Vec3 a = s.a, bb = s.b;
        // Outer corners are pushed out by rim and extended by rim past each end, so neighbouring
        // sides meet: the first side's far outer corner, (178, 0, 198), is the second side's near
        // outer corner.
        const Vec3 ao = a + out * rim + along * -rim, bo = bb + out * rim + along * rim;
        const Vec3 up{0, h, 0};
        // The top runs from the felt edge to the outer edge at height h, the inner face rises from
        // the felt to h facing inwards, and the outer face drops from h to 6 below the felt; u
        // repeats 6 times along each side.
        b.quad(a + up, bb + up, bo + up, ao + up, {0, 1, 0}, 6, 1, 1);
        b.quad(a, bb, bb + up, a + up, s.inward, 6, 0.2f, 1);
        b.quad(ao + up, bo + up, bo + Vec3{0, -6, 0}, ao + Vec3{0, -6, 0}, out, 6, 0.3f, 1);
    }
    return m;
}

Mesh makeSkyBox() {
    // A cube round the eye, seen from inside: each face is wound clockwise as seen from the
    // centre. The game draws it without its scale, so it is sized inside the far plane.
    Mesh m;
    m.name = "SkyBox";
    m.materials = {{1, 1, 1, 1, 0, 0, "skySide.jpg"},
                   {1, 1, 1, 1, 0, 0, "skyTop.jpg"},
                   {1, 1, 1, 1, 0, 0, "skyBottom.jpg"}};
    Builder b(m);
    const float r = 1000;
    struct Face {
        Vec3 n, up;
        int material;
    };
    const Face faces[] = {{{0, 0, 1}, {0, 1, 0}, 0},  {{1, 0, 0}, {0, 1, 0}, 0},
                          {{0, 0, -1}, {0, 1, 0}, 0}, {{-1, 0, 0}, {0, 1, 0}, 0},
                          {{0, 1, 0}, {0, 0, 1}, 1},  {{0, -1, 0}, {0, 0, 1}, 2}};
    for (const Face& f : faces) {
        // right = up x n; for the front face, n = (0,0,1) and up = (0,1,0) give (1,0,0). Corners
        // at 1000 along each axis make a cube 2000 wide.
        const Vec3 right = cross(f.up, f.n);
        const Vec3 c = f.n * r, u = f.up * r, rr = right * r;
        const Vec3 inward = f.n * -1.0f;
        // Corners run top-left, top-right, bottom-right, bottom-left, so each texture has v = 0 at
        // its up edge; the inward normal makes face() wind every side towards the centre.
        b.quad(c - rr + u, c + rr + u, c + rr - u, c - rr - u, inward, 1, 1, f.material);
    }
    return m;
}

Mesh makeCardPlane() {
    // The size of a card, a little thick so that it is a closed solid.
    Mesh m;
    m.name = "CardPlane";
    m.materials = {{0.2f, 0.2f, 0.2f, 1, 0, 0, ""}};
    Builder b(m);
    // A 50 by 80 box one unit thick from y = 0 up: 12 triangles on 8 shared vertices.
    b.closedBox({-25, 0, -40}, {25, 1, 40}, 0);
    return m;
}

Mesh makeSuitMesh(int suit) {
    Mesh m;
    // Suits 1 and 2 get the red material and the rest the dark one; a single material serves every
    // part.
    const bool red = suit <= 2;
    m.materials = {{red ? 0.85f : 0.12f, red ? 0.06f : 0.12f, red ? 0.1f : 0.14f, 1, 24, 0.6f, ""}};
    Builder b(m);
    // Caps at z = -3.5 and 3.5; stems are 80% as deep, so they stay inside the main shape's depth.
    const float depth = 7;
    switch (suit) {
        case 1: {
            m.name = "Diamond";
            std::vector<float> outline;
            // Corners of a diamond 22 wide and 30 tall, taken in order round it.
            const float corners[4][2] = {{0, 15}, {11, 0}, {0, -15}, {-11, 0}};
            for (int c = 0; c < 4; ++c) {
                const float* p = corners[c];
                const float* q = corners[(c + 1) % 4];
                // Each edge gives 8 points from its start corner (t = 0..7/8), 32 in all; the next
                // edge supplies the end corner.
                for (int i = 0; i < 8; ++i) {
                    const float t = i / 8.0f;
                    // Slightly hollow sides.
                    const float bow = 0.9f * std::sin(t * kPi);
                    const float x = p[0] + (q[0] - p[0]) * t, y = p[1] + (q[1] - p[1]) * t;
                    const float len = std::hypot(x, y);
                    // Each point is pulled towards the centre along its radial by bow, which is
                    // zero at the corners and 0.9 at mid-edge: the first edge's midpoint (5.5,
                    // 7.5), 9.3 from the centre, moves to about (4.97, 6.77).
                    outline.push_back(x - (len > 0 ? x / len * bow : 0));
                    outline.push_back(y - (len > 0 ? y / len * bow : 0));
                }
            }
            b.closedExtrusion(outline, 0, 0, depth, 0);
            break;
        }
        case 2:
            m.name = "Heart";
            b.closedExtrusion(heartOutline(0, 0, false), 0, 0, depth, 0);
            break;
        case 3:
            m.name = "Club";
            // Three overlapping discs of radius 7.5 and a stem, each a separate closed solid with
            // its own centre.
            b.closedExtrusion(circleOutline(0, 7, 7.5f, 40), 0, 7, depth, 0);
            b.closedExtrusion(circleOutline(-8, -3, 7.5f, 40), -8, -3, depth, 0);
            b.closedExtrusion(circleOutline(8, -3, 7.5f, 40), 8, -3, depth, 0);
            b.closedExtrusion(stemOutline(0, 2, -15), 0, -8, depth * 0.8f, 0);
            break;
        // Any suit other than 1, 2 or 3 becomes the spade.
        default:
            m.name = "Spade";
            // The blade is the heart flipped tip up and centred at y = 3; the stem runs from y =
            // -3 to -15.
            b.closedExtrusion(heartOutline(0, 3, true), 0, 3, depth, 0);
            b.closedExtrusion(stemOutline(0, -3, -15), 0, -10, depth * 0.8f, 0);
            break;
    }
    return m;
}

Mesh makeShotClock() {
    // A round clock standing on the table, its face towards the player (-z).
    Mesh m;
    m.name = "ShotClock";
    m.materials = {{1, 1, 1, 1, 0, 0, "shotclockFace.png"}, {0.75f, 0.55f, 0.12f, 1, 30, 0.7f, ""}};
    Builder b(m);
    const int segments = 48;
    // The disc has radius 40 round y = 44, so it spans y 4..84, with its front at z = -6 and its
    // back at z = 6.
    const float r = 40, cy = 44, front = -6, back = 6;
    // The front is a fan of 48 triangles round one centre, using material 0. Its uvs map the unit
    // circle onto 0..1 with v reversed, so angle 0 gets (1, 0.5) and the top gets v = 0.
    const int centre = b.vertex({0, cy, front}, {0, 0, -1}, 0.5f, 0.5f);
    std::vector<int> ring;
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * i / segments;
        ring.push_back(b.vertex({std::cos(a) * r, cy + std::sin(a) * r, front}, {0, 0, -1},
                                0.5f + std::cos(a) * 0.5f, 0.5f - std::sin(a) * 0.5f));
    }
    for (int i = 0; i < segments; ++i) {
        b.face(centre, ring[i], ring[(i + 1) % segments], {0, 0, -1}, 0);
    }
    // The rim is 48 quads of fresh vertices, each with the radial at its mid-angle, so it is
    // shaded flat segment by segment.
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        const Vec3 p0{std::cos(a0) * r, cy + std::sin(a0) * r, front};
        const Vec3 p1{std::cos(a1) * r, cy + std::sin(a1) * r, front};
        const Vec3 out = normalised({std::cos((a0 + a1) / 2), std::sin((a0 + a1) / 2), 0});
        b.quad(p0, p1, p1 + Vec3{0, 0, back - front}, p0 + Vec3{0, 0, back - front}, out, 1, 1, 1);
    }
    // The back disc uses material 1, and all its texture coordinates are 0.
    const int backCentre = b.vertex({0, cy, back}, {0, 0, 1}, 0.5f, 0.5f);
    std::vector<int> backRing;
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * i / segments;
        backRing.push_back(
            b.vertex({std::cos(a) * r, cy + std::sin(a) * r, back}, {0, 0, 1}, 0, 0));
    }
    for (int i = 0; i < segments; ++i) {
        b.face(backCentre, backRing[i], backRing[(i + 1) % segments], {0, 0, 1}, 1);
    }
    // A foot.
    b.quad({-20, 0, -8}, {20, 0, -8}, {20, 6, -8}, {-20, 6, -8}, {0, 0, -1}, 1, 1, 1);
    // The foot's top at y = 6 and its back at z = 8; all three quads span x -20..20.
    b.quad({-20, 6, -8}, {20, 6, -8}, {20, 6, 8}, {-20, 6, 8}, {0, 1, 0}, 1, 1, 1);
    b.quad({-20, 0, 8}, {20, 0, 8}, {20, 6, 8}, {-20, 6, 8}, {0, 0, 1}, 1, 1, 1);
    return m;
}

}  // namespace datagen
