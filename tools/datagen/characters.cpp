// The character and frog models: a rig of bones whose rest transforms are plain translations,
// a body of boxes skinned to those bones (the vertices at a joint shared between the bones that
// meet there), a plain head mesh on the head bone, and the eight animation sets sampled from
// pose functions. Sizes are given in table units and divided by the game's base scale of the
// file, so that a character stands about 55 units tall and the frog 15. Characters face -z,
// the frog +z; the origin is at the feet.
#include "characters.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>

#include "encoders.h"

namespace datagen {
namespace {

constexpr float kPi = 3.14159265f;

struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};
// This is the Hamilton product of two quaternions.
Quat operator*(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// The axis must be of unit length for the result to be a unit quaternion. The half-angle form is
// standard.
Quat axisAngle(V3 axis, float angle) {
    const float s = std::sin(angle / 2);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
}

// Row-vector 4x4 matrices, as the .x file stores them.
struct M4 {
    // A default M4 is the identity, so M4{} writes an identity frame.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};
// This is a plain row-by-column product. With row vectors, v × (a × b) applies a first and then b.
M4 operator*(const M4& a, const M4& b) {
    M4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = 0;
            for (int k = 0; k < 4; ++k) {
                r.m[i][j] += a.m[i][k] * b.m[k][j];
            }
        }
    }
    return r;
}
// In the row-vector convention the translation sits in the bottom row.
M4 translate(V3 v) {
    M4 r;
    r.m[3][0] = v.x;
    r.m[3][1] = v.y;
    r.m[3][2] = v.z;
    return r;
}
M4 scale(V3 s) {
    M4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}
// The rotation a unit quaternion stands for, in the row-vector convention.
M4 rotation(const Quat& q) {
    M4 r;
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    r.m[0][0] = 1 - 2 * (y * y + z * z);
    r.m[0][1] = 2 * (x * y + z * w);
    r.m[0][2] = 2 * (x * z - y * w);
    r.m[1][0] = 2 * (x * y - z * w);
    r.m[1][1] = 1 - 2 * (x * x + z * z);
    r.m[1][2] = 2 * (y * z + x * w);
    r.m[2][0] = 2 * (x * z + y * w);
    r.m[2][1] = 2 * (y * z - x * w);
    r.m[2][2] = 1 - 2 * (x * x + y * y);
    return r;
}

// A bone's local pose: rotation about x, then y, then z, a move of its rest place and a scale.
struct Pose {
    V3 angles;
    V3 offset;
    V3 size{1, 1, 1};
    Quat quat() const {
        return axisAngle({0, 0, 1}, angles.z) * axisAngle({0, 1, 0}, angles.y) *
               axisAngle({1, 0, 0}, angles.x);
    }
};

struct Bone {
    std::string name;
    int parent;  // -1: hangs on the model's top frame
    // place is absolute, not relative to the parent. Frames and animation derive local offsets by
    // subtracting the parent's place.
    V3 place;    // rest position in the model, table units
};

struct Influence {
    int bone;
    float weight;
};

// A box of the skinned body; the vertices of its top face take `top`, those of its bottom
// face `bottom`.
struct BodyBox {
    V3 centre, half;
    int material;
    // Each vertex takes one of these lists whole. Giving neighbouring boxes matching lists where
    // they meet makes the joint vertices move together, although they are never merged.
    std::vector<Influence> top, bottom;
};

struct HeadBox {
    V3 centre, half;  // relative to the head bone
    int material;
};

struct MaterialSpec {
    float r, g, b;
    // power is the specular exponent. textured makes the material name the rig's skin file.
    float power;
    bool textured;
};

// The key kinds an animation set writes.
enum class Keys { kRotationPosition, kMatrix, kRotationPositionScale };

struct AnimationSpec {
    const char* name;
    uint32_t ticks;  // length of the set
    bool loops;
    Keys keys;
    // tick = round(phase × ticks). The pose function is called once per bone per sample.
    std::vector<float> samples;  // phases 0..1 at which keys are written
    // The pose of a bone at a phase.
    std::function<Pose(int bone, float phase)> pose;
};

struct Rig {
    std::string skin;  // texture file
    // unit is the reciprocal of the look's base scale. For example, 0.1 gives 10 file units per
    // table unit.
    float unit;        // file units per table unit
    std::vector<Bone> bones;
    int headBone;
    std::vector<BodyBox> body;
    std::vector<HeadBox> head;
    std::vector<MaterialSpec> bodyMaterials, headMaterials;
    std::vector<AnimationSpec> sets;
};

// ----- writing -----

void appendf(std::string& s, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The text is formatted into a 512-byte buffer, so any single call's output beyond 511 characters
// is cut off. Every caller writes a short line.
void appendf(std::string& s, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    s += line;
}

// The sixteen values are comma-separated with no separator after the last. Callers append the ";;"
// that ends the matrix.
void writeMatrix(std::string& s, const M4& m) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            appendf(s, "%.6f%s", m.m[i][j], i == 3 && j == 3 ? "" : ",");
        }
    }
}

struct MeshOut {
    std::vector<V3> positions, normals;
    std::vector<float> uvs;
    std::vector<int> faces;  // three a face
    std::vector<int> faceMaterials;
    // weights is parallel to positions when filled. writeMesh looks weights up by vertex index, so
    // every body vertex needs an entry.
    std::vector<std::vector<Influence>> weights;  // per position (skinned body only)
};

// Adds a box; each face gets four vertices of its own with the face normal, wound clockwise
// as seen from outside.
void addBox(MeshOut& out, V3 centre, V3 half, int material,
            const std::vector<Influence>* top = nullptr,
            const std::vector<Influence>* bottom = nullptr) {
    const V3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const V3& n : normals) {
        // Faces with a y normal use z as their up direction, and the rest use y. right = up × −n
        // then completes the frame. For n = +x, up is +y and right is +z.
        const V3 up = n.y != 0 ? V3{0, 0, 1} : V3{0, 1, 0};
        const V3 right = cross(up, n * -1.0f);
        auto corner = [&](float r, float u) {
            // p has every component at ±1 on the unit cube and is then scaled by half. For n = +x,
            // corner(−1, 1) is centre + (half.x, half.y, −half.z).
            const V3 p = n + right * r + up * u;
            return V3{centre.x + p.x * half.x, centre.y + p.y * half.y, centre.z + p.z * half.z};
        };
        const int first = int(out.positions.size());
        // The corners go top-left, top-right, bottom-right, bottom-left. UVs run 0–1 across each
        // face, so every face shows the whole texture.
        const V3 corners[4] = {corner(-1, 1), corner(1, 1), corner(1, -1), corner(-1, -1)};
        const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        for (int c = 0; c < 4; ++c) {
            out.positions.push_back(corners[c]);
            out.normals.push_back(n);
            out.uvs.push_back(uv[2 * c]);
            out.uvs.push_back(uv[2 * c + 1]);
            if (top) {
                // Corners lie at centre ± half.y, so with a positive half-height each corner is
                // strictly above or below the centre. Top faces therefore take only the top list,
                // bottom faces only the bottom list, and side faces half of each.
                out.weights.push_back(corners[c].y > centre.y ? *top : *bottom);
            }
        }
        // The two triangles are 0-1-2 and 0-2-3. That is why two material entries are pushed for
        // each box face.
        const int tri[6] = {0, 1, 2, 0, 2, 3};
        for (int i : tri) {
            out.faces.push_back(first + i);
        }
        out.faceMaterials.push_back(material);
        out.faceMaterials.push_back(material);
    }
}

// The output is the text .x Mesh block. Positions are scaled by unit. Normals follow unscaled, one
// per vertex, and reuse the same face list. Then come one UV pair per vertex, the per-triangle
// material list, the materials, and the skin data when skinRig is given.
void writeMesh(std::string& s, const std::string& name, const MeshOut& m, float unit,
               const std::vector<MaterialSpec>& materials, const std::string& skin,
               const Rig* skinRig) {
    appendf(s, "  Mesh %s {\n   %zu;\n", name.c_str(), m.positions.size());
    // Entries are separated by ',' and the last one ends with ';', as the list syntax needs.
    auto list = [&](const std::vector<V3>& v, float k) {
        for (size_t i = 0; i < v.size(); ++i) {
            appendf(s, "   %.5f;%.5f;%.5f;%s\n", v[i].x * k, v[i].y * k, v[i].z * k,
                    i + 1 < v.size() ? "," : ";");
        }
    };
    auto faces = [&]() {
        const size_t count = m.faces.size() / 3;
        appendf(s, "   %zu;\n", count);
        for (size_t f = 0; f < count; ++f) {
            appendf(s, "   3;%d,%d,%d;%s\n", m.faces[3 * f], m.faces[3 * f + 1], m.faces[3 * f + 2],
                    f + 1 < count ? "," : ";");
        }
    };
    list(m.positions, unit);
    faces();
    appendf(s, "   MeshNormals {\n   %zu;\n", m.normals.size());
    list(m.normals, 1.0f);
    faces();
    appendf(s, "   }\n   MeshTextureCoords {\n   %zu;\n", m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        appendf(s, "   %.4f;%.4f;%s\n", m.uvs[2 * i], m.uvs[2 * i + 1],
                i + 1 < m.positions.size() ? "," : ";");
    }
    appendf(s, "   }\n   MeshMaterialList {\n   %zu;\n   %zu;\n", materials.size(),
            m.faceMaterials.size());
    for (size_t f = 0; f < m.faceMaterials.size(); ++f) {
        appendf(s, "   %d%s\n", m.faceMaterials[f], f + 1 < m.faceMaterials.size() ? "," : ";");
    }
    for (const MaterialSpec& mat : materials) {
        // Each material writes its diffuse colour with alpha 1 and its power. The fixed values
        // after that are a grey specular and a black emissive colour.
        appendf(s, "    Material {\n     %.4f;%.4f;%.4f;1.0000;;\n     %.1f;\n", mat.r, mat.g,
                mat.b, mat.power);
        appendf(s, "     0.2000;0.2000;0.2000;;\n     0.0000;0.0000;0.0000;;\n");
        if (mat.textured) {
            appendf(s, "     TextureFilename {\n      \"%s\";\n     }\n", skin.c_str());
        }
        s += "    }\n";
    }
    s += "   }\n";
    if (skinRig) {
        const Rig& rig = *skinRig;
        // perVertex is the largest influence count on any vertex. In the character body it is 4,
        // from the pelvis's bottom corners.
        size_t perVertex = 0;
        for (const auto& w : m.weights) {
            perVertex = std::max(perVertex, w.size());
        }
        size_t perFace = 0;
        // perFace counts the distinct bones across each triangle's three vertices and keeps the
        // maximum.
        for (size_t f = 0; f + 2 < m.faces.size(); f += 3) {
            std::vector<int> bones;
            for (int c = 0; c < 3; ++c) {
                for (const Influence& in : m.weights[m.faces[f + c]]) {
                    if (std::find(bones.begin(), bones.end(), in.bone) == bones.end()) {
                        bones.push_back(in.bone);
                    }
                }
            }
            perFace = std::max(perFace, bones.size());
        }
        appendf(s, "   XSkinMeshHeader {\n    %zu;\n    %zu;\n    %zu;\n   }\n", perVertex, perFace,
                rig.bones.size());
        // Every bone gets a SkinWeights block in bone order, listing the vertex indices and then
        // their weights. A bone that no vertex names writes a count of zero.
        for (size_t b = 0; b < rig.bones.size(); ++b) {
            std::vector<std::pair<size_t, float>> entries;
            for (size_t v = 0; v < m.weights.size(); ++v) {
                for (const Influence& in : m.weights[v]) {
                    if (in.bone == int(b)) {
                        entries.push_back({v, in.weight});
                    }
                }
            }
            appendf(s, "   SkinWeights {\n    \"%s\";\n    %zu;\n", rig.bones[b].name.c_str(),
                    entries.size());
            for (size_t i = 0; i < entries.size(); ++i) {
                appendf(s, "    %zu%s\n", entries[i].first, i + 1 < entries.size() ? "," : ";");
            }
            for (size_t i = 0; i < entries.size(); ++i) {
                appendf(s, "    %.4f%s\n", entries[i].second, i + 1 < entries.size() ? "," : ";");
            }
            // The bind pose is the rest place: the offset takes a model point into the bone.
            s += "    ";
            // Every rest transform is a pure translation, so the inverse of a bone's model
            // transform is simply −place. For hips at y 25 with unit 10, that is a move of −250 in
            // y.
            writeMatrix(s, translate(rig.bones[b].place * -rig.unit));
            s += ";;\n   }\n";
        }
    }
    s += "  }\n";
}

// The local transform is the bone's place minus its parent's, scaled to file units. For example,
// Head (y 43) under Spine (y 30) is 13 units, or 130 at unit 10. Children are found by scanning
// for this index as parent, so they are written in bone-array order.
void writeFrame(std::string& s, const Rig& rig, int bone, const MeshOut& head) {
    const Bone& b = rig.bones[bone];
    const V3 parentPlace = b.parent >= 0 ? rig.bones[b.parent].place : V3{};
    appendf(s, " Frame %s {\n  FrameTransformMatrix {\n   ", b.name.c_str());
    writeMatrix(s, translate((b.place - parentPlace) * rig.unit));
    s += ";;\n  }\n";
    if (bone == rig.headBone) {
        writeMesh(s, "HeadMesh", head, rig.unit, rig.headMaterials, rig.skin, nullptr);
    }
    for (size_t c = 0; c < rig.bones.size(); ++c) {
        if (rig.bones[c].parent == bone) {
            writeFrame(s, rig, int(c), head);
        }
    }
    s += " }\n";
}

void writeAnimationSet(std::string& s, const Rig& rig, const AnimationSpec& set) {
    appendf(s, "AnimationSet %s {\n", set.name);
    for (size_t b = 0; b < rig.bones.size(); ++b) {
        const Bone& bone = rig.bones[b];
        // rest is the same translation the frame uses, so a zero Pose reproduces the rest posture.
        const V3 rest =
            (bone.place - (bone.parent >= 0 ? rig.bones[bone.parent].place : V3{})) * rig.unit;
        const size_t n = set.samples.size();
        // For example, walk has 42 ticks and samples i/8, giving ticks 0, 5, 11 (10.5 rounds away
        // from zero), 16, 21 and so on up to 42.
        auto tick = [&](float phase) { return uint32_t(std::lround(phase * float(set.ticks))); };
        appendf(s, " Animation {\n  { %s }\n", bone.name.c_str());
        if (set.keys == Keys::kMatrix) {
            appendf(s, "  AnimationKey {\n   4;\n   %zu;\n", n);
            for (size_t k = 0; k < n; ++k) {
                const Pose p = set.pose(int(b), set.samples[k]);
                const M4 m =
                    scale(p.size) * rotation(p.quat()) * translate(rest + p.offset * rig.unit);
                appendf(s, "   %u;16;", tick(set.samples[k]));
                writeMatrix(s, m);
                s += k + 1 < n ? ";;,\n" : ";;;\n";
            }
            s += "  }\n }\n";
            continue;
        }
        // Rotation keys hold the conjugate's sign pattern (w negated), which the loader undoes.
        appendf(s, "  AnimationKey {\n   0;\n   %zu;\n", n);
        for (size_t k = 0; k < n; ++k) {
            const Quat q = set.pose(int(b), set.samples[k]).quat();
            appendf(s, "   %u;4;%.6f,%.6f,%.6f,%.6f;;%s\n", tick(set.samples[k]), -q.w, q.x, q.y,
                    q.z, k + 1 < n ? "," : ";");
        }
        s += "  }\n";
        // Scale keys are written only for the head bone, and only in sets that ask for them. A
        // scale set on any other bone is dropped.
        if (set.keys == Keys::kRotationPositionScale && int(b) == rig.headBone) {
            appendf(s, "  AnimationKey {\n   1;\n   %zu;\n", n);
            for (size_t k = 0; k < n; ++k) {
                const V3 z = set.pose(int(b), set.samples[k]).size;
                appendf(s, "   %u;3;%.5f,%.5f,%.5f;;%s\n", tick(set.samples[k]), z.x, z.y, z.z,
                        k + 1 < n ? "," : ";");
            }
            s += "  }\n";
        }
        // Position keys go only to root bones, and a root's rest is its full place. A non-root
        // bone keeps its frame translation, so offsets on it have no effect here.
        if (bone.parent < 0) {
            appendf(s, "  AnimationKey {\n   2;\n   %zu;\n", n);
            for (size_t k = 0; k < n; ++k) {
                const V3 v = rest + set.pose(int(b), set.samples[k]).offset * rig.unit;
                appendf(s, "   %u;3;%.5f,%.5f,%.5f;;%s\n", tick(set.samples[k]), v.x, v.y, v.z,
                        k + 1 < n ? "," : ";");
            }
            s += "  }\n";
        }
        s += " }\n";
    }
    if (!set.loops) {
        // The clock of a once-played set stops at its last key time; every bone track ends one
        // tick before, so at the stop none is read again (which would wrap to its first key)
        // and the last pose holds.
        appendf(s,
                " Animation {\n  { Pose }\n  AnimationKey {\n   2;\n   2;\n"
                "   0;3;0.0,0.0,0.0;;,\n   %u;3;0.0,0.0,0.0;;;\n  }\n }\n",
                set.ticks + 1);
    }
    s += "}\n";
}

// The file is laid out as: header, a top frame holding the skinned body mesh, an empty Pose frame,
// the bone frames from each root, and then the animation sets after the top frame closes. Both
// meshes are built before any text is written.
std::string writeRig(const Rig& rig) {
    MeshOut body;
    for (const BodyBox& box : rig.body) {
        addBox(body, box.centre, box.half, box.material, &box.top, &box.bottom);
    }
    MeshOut head;
    for (const HeadBox& box : rig.head) {
        addBox(head, box.centre, box.half, box.material);
    }
    std::string s = "xof 0303txt 0032\n\nHeader {\n 1;\n 0;\n 1;\n}\n\n";
    s += "Frame Model {\n FrameTransformMatrix {\n  ";
    writeMatrix(s, M4{});
    s += ";;\n }\n";
    writeMesh(s, "BodyMesh", body, rig.unit, rig.bodyMaterials, rig.skin, &rig);
    s += " Frame Pose {\n  FrameTransformMatrix {\n   ";
    writeMatrix(s, M4{});
    s += ";;\n  }\n }\n";
    for (size_t b = 0; b < rig.bones.size(); ++b) {
        if (rig.bones[b].parent < 0) {
            writeFrame(s, rig, int(b), head);
        }
    }
    s += "}\n\n";
    for (const AnimationSpec& set : rig.sets) {
        writeAnimationSet(s, rig, set);
    }
    return s;
}

// ----- the characters -----

enum CharacterBone {
    // The enumerators must stay in the order of characterRig's bone list, because they serve both
    // as bone indices and as parent indices.
    kHips,
    kSpine,
    kHead,
    kArmLU,
    kArmLL,
    kArmRU,
    kArmRL,
    kLegLU,
    kLegLL,
    kLegRU,
    kLegRL
};

// count + 1 phases are produced, from 0 through 1 inclusive. For example, 8 gives 9 keys, and the
// first and last coincide so a looping set closes on itself.
std::vector<float> evenSamples(int count) {
    std::vector<float> s;
    for (int i = 0; i <= count; ++i) {
        s.push_back(float(i) / float(count));
    }
    return s;
}

float wave(float phase, float cycles = 1) {
    return std::sin(2 * kPi * cycles * phase);
}

// How the arms hang out sideways: the left arm (at -x) turns by -a about z, the right by +a.
Pose armOut(int bone, float a) {
    // The other fields stay at rest, so callers that assign this result replace the bone's whole
    // pose.
    Pose p;
    p.angles.z = (bone == kArmLU) ? -a : a;
    return p;
}

std::vector<AnimationSpec> characterSets() {
    std::vector<AnimationSpec> sets;
    sets.push_back({"walk", 42, true, Keys::kRotationPosition, evenSamples(8), [](int b, float t) {
                        Pose p;
                        // The hips bob twice per stride through |sin|. The thighs swing in
                        // opposition. Each shin bends only while its thigh is swung to the
                        // negative side, and each arm swings against its same-side leg. The
                        // forearms keep a constant 0.4 rad bend.
                        const float s = wave(t);
                        switch (b) {
                            case kHips:
                                p.offset.y = 0.8f * std::fabs(s);
                                break;
                            case kLegLU:
                                p.angles.x = 0.6f * s;
                                break;
                            case kLegRU:
                                p.angles.x = -0.6f * s;
                                break;
                            case kLegLL:
                                p.angles.x = -0.5f * std::max(0.0f, -s);
                                break;
                            case kLegRL:
                                p.angles.x = -0.5f * std::max(0.0f, s);
                                break;
                            case kArmLU:
                                p.angles.x = -0.5f * s;
                                break;
                            case kArmRU:
                                p.angles.x = 0.5f * s;
                                break;
                            case kArmLL:
                            case kArmRL:
                                p.angles.x = 0.4f;
                                break;
                        }
                        return p;
                    }});
    sets.push_back({"static", 20, false, Keys::kMatrix, {0, 0.5f, 1}, [](int b, float t) {
                        Pose p;
                        // Matrix keys at phases 0, 0.5 and 1 ease the head to a 0.3 rad tilt and
                        // the arms 0.35 rad outward. Every bone keeps its rest place through the
                        // matrix translation.
                        if (b == kHead) {
                            p.angles.z = 0.3f * t;
                        } else if (b == kArmLU || b == kArmRU) {
                            p = armOut(b, 0.35f * t);
                        }
                        return p;
                    }});
    sets.push_back(
        {"jump", 32, false, Keys::kRotationPosition, {0, 0.2f, 0.5f, 0.8f, 1}, [](int b, float t) {
             // Crouch, leap, land, stand.
             const float crouch = t == 0.2f || t == 0.8f ? 1.0f : 0.0f;
             const float air = t == 0.5f ? 1.0f : 0.0f;
             Pose p;
             switch (b) {
                 case kHips:
                     // The hips drop 4 units in each crouch and rise 14 units at the top of the
                     // leap. The hips are the root, so these offsets are written as position keys.
                     p.offset.y = -4 * crouch + 14 * air;
                     break;
                 case kLegLU:
                 case kLegRU:
                     p.angles.x = 0.7f * crouch;
                     break;
                 case kLegLL:
                 case kLegRL:
                     p.angles.x = -1.2f * crouch;
                     break;
                 case kArmLU:
                 case kArmRU:
                     p = armOut(b, 2.6f * air + 0.3f * crouch);
                     break;
             }
             return p;
         }});
    sets.push_back(
        {"fall", 30, false, Keys::kRotationPosition, {0, 0.4f, 0.75f, 1}, [](int b, float t) {
             // Over backwards, flat on the back.
             const float f = t < 0.75f ? t / 0.75f : 1.0f;
             Pose p;
             if (b == kHips) {
                 p.angles.x = 0.5f * kPi * f;
                 p.offset.y = -21 * f;
             } else if (b == kArmLU || b == kArmRU) {
                 p = armOut(b, 1.4f * f);
             } else if (b == kLegLU || b == kLegRU) {
                 p.angles.x = 0.2f * f * (t == 0.4f ? 3.0f : 1.0f);
             }
             return p;
         }});
    sets.push_back(
        {"taunt1", 56, false, Keys::kRotationPosition, evenSamples(8), [](int b, float t) {
             // Both arms up, waving.
             const float up = std::min(1.0f, 4 * std::min(t, 1 - t));
             Pose p;
             if (b == kArmLU || b == kArmRU) {
                 p = armOut(b, up * (2.5f + 0.35f * wave(t, 3)));
             } else if (b == kArmLL || b == kArmRL) {
                 p.angles.z = up * 0.5f * wave(t, 3);
             } else if (b == kHips) {
                 p.angles.y = 0.2f * up * wave(t, 2);
             }
             return p;
         }});
    sets.push_back(
        {"taunt2", 56, false, Keys::kRotationPositionScale, evenSamples(8), [](int b, float t) {
             // Head shaking and swelling, hands on the hips.
             const float on = std::min(1.0f, 4 * std::min(t, 1 - t));
             Pose p;
             if (b == kHead) {
                 p.angles.y = 0.5f * on * wave(t, 2);
                 const float grow = 1 + 0.3f * on;
                 p.size = {grow, grow, grow};
             } else if (b == kArmLU || b == kArmRU) {
                 p = armOut(b, 0.8f * on);
             } else if (b == kArmLL || b == kArmRL) {
                 p.angles.z = (b == kArmLL ? 1.8f : -1.8f) * on;
             } else if (b == kSpine) {
                 p.angles.z = 0.15f * on * wave(t, 2);
             }
             return p;
         }});
    sets.push_back(
        {"celebration", 100, false, Keys::kRotationPosition, evenSamples(12), [](int b, float t) {
             // Two hops with the arms up.
             const float on = std::min(1.0f, 6 * std::min(t, 1 - t));
             const float hop = std::max(0.0f, wave(t, 2));
             Pose p;
             if (b == kHips) {
                 p.offset.y = 10 * hop * on;
             } else if (b == kArmLU || b == kArmRU) {
                 p = armOut(b, 2.8f * on);
             } else if (b == kLegLL || b == kLegRL) {
                 p.angles.x = -0.6f * hop * on;
             }
             return p;
         }});
    sets.push_back(
        {"stand", 10, false, Keys::kRotationPosition, {0, 1}, [](int, float) { return Pose{}; }});
    return sets;
}

struct CharacterLook {
    const char* model;
    const char* skin;
    float baseScale;
    // The four colours feed both the skin texture (skin and spot) and the material colours (cloth
    // and accent).
    uint32_t skinColour, spotColour, clothColour, accentColour;
};

// Entry 0 is the frog, which is built by frogRig. Entries 1 to 4 are built by characterRig.
const CharacterLook kLooks[5] = {
    {"frog.x", "frogSkin.png", 0.4f, 0x4caf3a, 0x2e6b22, 0xd8e86a, 0x101010},
    {"lizard.x", "lizardSkin.png", 0.115f, 0x6abf3f, 0x3d7a24, 0x8a5a2b, 0xe0c020},
    {"punker.x", "punkerSkin.png", 0.1f, 0xe7b48f, 0xd39a74, 0x2a2a2e, 0xe0208a},
    {"surfer.x", "surferSkin.png", 0.12f, 0xc98c5a, 0xb57a4a, 0x1f8fd8, 0xf5d94a},
    {"cat.x", "catSkin.png", 0.1f, 0xf29a3a, 0xb8651c, 0x7a3fb0, 0xffffff},
};

MaterialSpec colourMaterial(uint32_t rgb, float power = 4) {
    // Splits 0xRRGGBB into channels from 0 to 1. These materials are never textured.
    return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f,
            float(rgb & 255) / 255.0f, power, false};
}

Rig characterRig(int character) {
    const CharacterLook& look = kLooks[character];
    Rig rig;
    rig.skin = look.skin;
    rig.unit = 1.0f / look.baseScale;
    rig.headBone = kHead;
    // Joint heights in table units: knees at 12, hips at 25, spine at 30, shoulders at 41 (±9 to
    // the side), elbows at 31 and head at 43. Each upper box below spans exactly between two of
    // these. For example, the upper arm runs 31..41 and the thigh 12..25.
    rig.bones = {{"Hips", -1, {0, 25, 0}},
                 {"Spine", kHips, {0, 30, 0}},
                 {"Head", kSpine, {0, 43, 0}},
                 {"ArmL_Upper", kSpine, {-9, 41, 0}},
                 {"ArmL_Lower", kArmLU, {-9, 31, 0}},
                 {"ArmR_Upper", kSpine, {9, 41, 0}},
                 {"ArmR_Lower", kArmRU, {9, 31, 0}},
                 {"LegL_Upper", kHips, {-3.5f, 25, 0}},
                 {"LegL_Lower", kLegLU, {-3.5f, 12, 0}},
                 {"LegR_Upper", kHips, {3.5f, 25, 0}},
                 {"LegR_Lower", kLegRU, {3.5f, 12, 0}}};
    const int skin = 0, cloth = 1;
    // Material indices: 0 is the textured skin and 1 is the cloth colour, matching bodyMaterials.
    rig.body = {
        // Pelvis: its lower corners are shared by the hips, both thighs and the spine.
        {{0, 25.5f, 0},
         {6, 3.5f, 3.5f},
         cloth,
         {{kHips, 0.6f}, {kSpine, 0.4f}},
         {{kHips, 0.4f}, {kLegLU, 0.25f}, {kLegRU, 0.25f}, {kSpine, 0.1f}}},
        // Chest: its upper corners follow the shoulders and the neck a little.
        {{0, 35.5f, 0},
         {7, 6.5f, 4},
         cloth,
         {{kSpine, 0.7f}, {kArmLU, 0.1f}, {kArmRU, 0.1f}, {kHead, 0.1f}},
         {{kSpine, 0.6f}, {kHips, 0.4f}}},
        {{-9, 36, 0},
         {2.2f, 5, 2.2f},
         skin,
         {{kArmLU, 0.8f}, {kSpine, 0.2f}},
         {{kArmLU, 0.5f}, {kArmLL, 0.5f}}},
        {{-9, 26, 0}, {2, 5, 2}, skin, {{kArmLL, 0.7f}, {kArmLU, 0.3f}}, {{kArmLL, 1}}},
        {{9, 36, 0},
         {2.2f, 5, 2.2f},
         skin,
         {{kArmRU, 0.8f}, {kSpine, 0.2f}},
         {{kArmRU, 0.5f}, {kArmRL, 0.5f}}},
        {{9, 26, 0}, {2, 5, 2}, skin, {{kArmRL, 0.7f}, {kArmRU, 0.3f}}, {{kArmRL, 1}}},
        {{-3.5f, 18.5f, 0},
         {2.6f, 6.5f, 2.6f},
         cloth,
         {{kLegLU, 0.7f}, {kHips, 0.3f}},
         {{kLegLU, 0.5f}, {kLegLL, 0.5f}}},
        {{-3.5f, 6.5f, 0},
         {2.3f, 5.5f, 2.3f},
         skin,
         {{kLegLL, 0.7f}, {kLegLU, 0.3f}},
         {{kLegLL, 1}}},
        {{-3.5f, 1, -1.5f}, {2.5f, 1, 4}, cloth, {{kLegLL, 1}}, {{kLegLL, 1}}},
        {{3.5f, 18.5f, 0},
         {2.6f, 6.5f, 2.6f},
         cloth,
         {{kLegRU, 0.7f}, {kHips, 0.3f}},
         {{kLegRU, 0.5f}, {kLegRL, 0.5f}}},
        {{3.5f, 6.5f, 0},
         {2.3f, 5.5f, 2.3f},
         skin,
         {{kLegRL, 0.7f}, {kLegRU, 0.3f}},
         {{kLegRL, 1}}},
        {{3.5f, 1, -1.5f}, {2.5f, 1, 4}, cloth, {{kLegRL, 1}}, {{kLegRL, 1}}},
    };
    rig.bodyMaterials = {{1, 1, 1, 4, true}, colourMaterial(look.clothColour, 8)};
    const int eyes = 1, accent = 2;
    // Head boxes are relative to the head bone at 43, so the head block spans 44..55. The eyes
    // reach z −5.5, just in front of the face at −5, so they stand out from it.
    rig.head = {{{0, 6.5f, 0}, {5, 5.5f, 5}, skin},
                {{-2.2f, 7.5f, -5.1f}, {1.1f, 1.1f, 0.4f}, eyes},
                {{2.2f, 7.5f, -5.1f}, {1.1f, 1.1f, 0.4f}, eyes}};
    // Index 0 never reaches here because makeCharacterXFile builds the frog for it. The default
    // branch therefore serves index 4 and any other index.
    switch (character) {
        case 1:  // lizard: a long snout and a crest
            rig.head.push_back({{0, 4, -6.5f}, {3.5f, 2, 2.5f}, skin});
            rig.head.push_back({{0, 12.6f, 1}, {0.7f, 1.2f, 4}, accent});
            break;
        case 2:  // punker: a tall crest
            rig.head.push_back({{0, 14.5f, 0.5f}, {0.9f, 3, 4.8f}, accent});
            break;
        case 3:  // surfer: a flat shock of hair
            rig.head.push_back({{0, 12.6f, 0.5f}, {5.4f, 1.2f, 5.4f}, accent});
            break;
        default:  // cat: two ears and a white muzzle
            rig.head.push_back({{-3.2f, 13.3f, 0}, {1.3f, 1.5f, 1}, skin});
            rig.head.push_back({{3.2f, 13.3f, 0}, {1.3f, 1.5f, 1}, skin});
            rig.head.push_back({{0, 4, -5.4f}, {2.2f, 1.4f, 0.6f}, accent});
            break;
    }
    // Head material indices: 0 is the skin texture, 1 the dark glossy eyes and 2 the look's accent
    // colour.
    rig.headMaterials = {
        {1, 1, 1, 4, true}, colourMaterial(0x141414, 20), colourMaterial(look.accentColour, 8)};
    rig.sets = characterSets();
    return rig;
}

// ----- the frog -----

enum FrogBone { kBody, kFrogHead, kFLU, kFLL, kFRU, kFRL, kBLU, kBLL, kBRU, kBRL };

std::vector<AnimationSpec> frogSets() {
    // Legs fold when a is negative for the back legs; the front legs reach forward (+z).
    auto legs = [](int b, float back, float front) {
        Pose p;
        if (b == kBLU || b == kBRU) {
            p.angles.x = back;
        } else if (b == kBLL || b == kBRL) {
            p.angles.x = -back * 0.8f;
        } else if (b == kFLU || b == kFRU) {
            p.angles.x = -front;
        }
        return p;
    };
    std::vector<AnimationSpec> sets;
    sets.push_back(
        {"walk", 100, true, Keys::kRotationPosition, evenSamples(4), [legs](int b, float t) {
             const float s = wave(t);
             Pose p = legs(b, 0.4f * s, 0.3f * s);
             if (b == kBody) {
                 p.offset.y = 0.6f * std::fabs(s);
             }
             return p;
         }});
    sets.push_back({"static", 20, false, Keys::kMatrix, {0, 1}, [](int b, float t) {
                        Pose p;
                        if (b == kFrogHead) {
                            p.angles.x = -0.3f * t;
                        } else if (b == kBody) {
                            p.angles.x = -0.15f * t;
                        }
                        return p;
                    }});
    sets.push_back({"jump",
                    40,
                    false,
                    Keys::kRotationPosition,
                    {0, 0.25f, 0.5f, 0.75f, 1},
                    [legs](int b, float t) {
                        // Push off with the back legs stretched out behind, tuck, land.
                        const float stretch = t == 0.25f || t == 0.5f ? 1.0f : 0.0f;
                        Pose p = legs(b, 1.1f * stretch, 0.6f * stretch);
                        if (b == kBody) {
                            p.angles.x = -0.35f * stretch;
                            p.offset.y = t == 0.5f ? 3.0f : 0.0f;
                        }
                        return p;
                    }});
    sets.push_back({"fall", 40, false, Keys::kRotationPosition, {0, 0.5f, 1}, [](int b, float t) {
                        Pose p;
                        if (b == kBody) {
                            // The body rolls half a turn about z while rising 8 units. With three
                            // samples, it is a quarter turn and 4 units at phase 0.5.
                            p.angles.z = kPi * t;
                            p.offset.y = 8 * t;
                        }
                        return p;
                    }});
    sets.push_back(
        {"taunt1", 60, false, Keys::kRotationPosition, evenSamples(6), [](int b, float t) {
             Pose p;
             if (b == kFrogHead) {
                 p.angles.y = 0.4f * wave(t, 2);
             }
             return p;
         }});
    sets.push_back(
        {"taunt2", 60, false, Keys::kRotationPositionScale, evenSamples(6), [](int b, float t) {
             Pose p;
             if (b == kFrogHead) {
                 // The puff goes from 1 to 1.25 at the sine's peaks of either sign, so the head
                 // swells four times over the set.
                 const float puff = 1 + 0.25f * std::fabs(wave(t, 2));
                 p.size = {puff, puff, puff};
             }
             return p;
         }});
    sets.push_back(
        {"celebration", 80, false, Keys::kRotationPosition, evenSamples(8), [legs](int b, float t) {
             const float hop = std::max(0.0f, wave(t, 2));
             Pose p = legs(b, 0.8f * hop, 0.4f * hop);
             if (b == kBody) {
                 p.offset.y = 5 * hop;
             }
             return p;
         }});
    sets.push_back(
        {"stand", 10, false, Keys::kRotationPosition, {0, 1}, [](int, float) { return Pose{}; }});
    return sets;
}

Rig frogRig() {
    const CharacterLook& look = kLooks[0];
    Rig rig;
    rig.skin = look.skin;
    rig.unit = 1.0f / look.baseScale;
    rig.headBone = kFrogHead;
    // The frog faces +z, so the front legs sit at z 3 and the back legs at z −4. Each lower bone
    // sits further out than its upper bone, which splays the legs.
    rig.bones = {{"Body", -1, {0, 5, 0}},
                 {"Head", kBody, {0, 8, 4}},
                 {"LegFL_Upper", kBody, {-4.5f, 4, 3}},
                 {"LegFL_Lower", kFLU, {-6, 2, 5}},
                 {"LegFR_Upper", kBody, {4.5f, 4, 3}},
                 {"LegFR_Lower", kFRU, {6, 2, 5}},
                 {"LegBL_Upper", kBody, {-4.5f, 4, -4}},
                 {"LegBL_Lower", kBLU, {-7.5f, 3, -3}},
                 {"LegBR_Upper", kBody, {4.5f, 4, -4}},
                 {"LegBR_Lower", kBRU, {7.5f, 3, -3}}};
    const int skin = 0, belly = 1;
    rig.body = {
        {{0, 6, -1},
         {5, 4, 5.5f},
         skin,
         {{kBody, 1}},
         {{kBody, 0.7f}, {kBLU, 0.15f}, {kBRU, 0.15f}}},
        {{0, 2.6f, 0}, {4, 0.8f, 4}, belly, {{kBody, 1}}, {{kBody, 1}}},
        {{-5.2f, 3, 4},
         {1.2f, 1.5f, 1.2f},
         skin,
         {{kFLU, 0.8f}, {kBody, 0.2f}},
         {{kFLU, 0.5f}, {kFLL, 0.5f}}},
        {{-6.2f, 0.8f, 5.5f}, {1.3f, 0.8f, 1.6f}, belly, {{kFLL, 0.8f}, {kFLU, 0.2f}}, {{kFLL, 1}}},
        {{5.2f, 3, 4},
         {1.2f, 1.5f, 1.2f},
         skin,
         {{kFRU, 0.8f}, {kBody, 0.2f}},
         {{kFRU, 0.5f}, {kFRL, 0.5f}}},
        {{6.2f, 0.8f, 5.5f}, {1.3f, 0.8f, 1.6f}, belly, {{kFRL, 0.8f}, {kFRU, 0.2f}}, {{kFRL, 1}}},
        {{-6, 3.5f, -3.5f},
         {2, 1.5f, 1.6f},
         skin,
         {{kBLU, 0.8f}, {kBody, 0.2f}},
         {{kBLU, 0.5f}, {kBLL, 0.5f}}},
        {{-7.2f, 1, -5}, {1.5f, 1, 2.4f}, belly, {{kBLL, 0.8f}, {kBLU, 0.2f}}, {{kBLL, 1}}},
        {{6, 3.5f, -3.5f},
         {2, 1.5f, 1.6f},
         skin,
         {{kBRU, 0.8f}, {kBody, 0.2f}},
         {{kBRU, 0.5f}, {kBRL, 0.5f}}},
        {{7.2f, 1, -5}, {1.5f, 1, 2.4f}, belly, {{kBRL, 0.8f}, {kBRU, 0.2f}}, {{kBRL, 1}}},
    };
    // The second material carries the look's cloth colour, which the frog's belly boxes use.
    rig.bodyMaterials = {{1, 1, 1, 4, true}, colourMaterial(look.clothColour, 4)};
    const int eyes = 1;
    // These are relative to the head bone at (0, 8, 4). Two skin bumps carry the eyes, which sit
    // on their front faces at z 3.9 ± 0.3.
    rig.head = {{{0, 1, 3}, {4.5f, 3, 3.5f}, skin},
                {{-2.6f, 4.6f, 2.5f}, {1.4f, 1.4f, 1.4f}, skin},
                {{2.6f, 4.6f, 2.5f}, {1.4f, 1.4f, 1.4f}, skin},
                {{-2.6f, 5, 3.9f}, {0.8f, 0.8f, 0.3f}, eyes},
                {{2.6f, 5, 3.9f}, {0.8f, 0.8f, 0.3f}, eyes}};
    rig.headMaterials = {{1, 1, 1, 4, true}, colourMaterial(look.accentColour, 20)};
    rig.sets = frogSets();
    return rig;
}

}  // namespace

std::string characterModelName(int character) {
    return kLooks[character].model;
}

std::string characterSkinName(int character) {
    return kLooks[character].skin;
}

// Index 0 gives the frog; 1 to 4 give the characters.
std::string makeCharacterXFile(int character) {
    return writeRig(character == 0 ? frogRig() : characterRig(character));
}

Canvas paintCharacterSkin(int character) {
    const CharacterLook& look = kLooks[character];
    const Colour base = rgb(look.skinColour);
    const Colour spot = rgb(look.spotColour);
    Canvas canvas(64, 64, base);
    // For indices 0 and 1 the texture is 12 px cells, with alternate rows of cells shifted 6 px. A
    // spot of radius √14 ≈ 3.7 px sits in each cell; for example (6, 6) is a cell centre. Index 4
    // gets diagonal stripes covering 5 px of every 16. The others get a top-to-bottom blend.
    canvas.fill([&](float x, float y) {
        switch (character) {
            case 0:
            case 1: {  // scales or spots
                const float cx = std::fmod(x + (int(y / 12) % 2) * 6, 12.0f) - 6;
                const float cy = std::fmod(y, 12.0f) - 6;
                return cx * cx + cy * cy < 14 ? spot : base;
            }
            case 4:  // stripes
                return std::fmod(x + y * 0.5f, 16.0f) < 5 ? spot : base;
            default: {  // a soft shading from top to bottom
                return mix(base, spot, y / 64.0f);
            }
        }
    });
    return canvas;
}

void addCharacters(std::vector<DataFile>& files) {
    for (int character = 0; character < 5; ++character) {
        // Each character adds two entries, its model text and its skin image. The index is
        // captured by value, so each producer keeps its own character after the loop moves on.
        files.push_back({characterModelName(character), [character](Context&, std::string& bytes) {
                             bytes = makeCharacterXFile(character);
                             // Building the model text has no failure path, so this always reports
                             // success.
                             return true;
                         }});
        files.push_back({characterSkinName(character), [character](Context&, std::string& bytes) {
                             // The encoder's result is passed back as the producer's success, and
                             // the skin is saved as an opaque PNG.
                             return encodeImage(paintCharacterSkin(character),
                                                ImageFormat::kPngOpaque, bytes);
                         }});
    }
}

}  // namespace datagen
