// The static meshes are well-formed text .x files: one vertex per normal and texture pair
// (32-byte vertices), closed and outward-wound where they cast stencil shadows, the sky box
// wound to be seen from inside, and every texture they name in the data folder.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "data_folder.h"

namespace {

// A point or direction in double precision, used for positions, normals and the vector helpers
// below.
struct V3 {
    double x, y, z;
};

// Holds what readX gathers from one file: positions and normals as parsed, faces as a flat list of
// three vertex indices per triangle, only the counts of texture coordinates and materials, and
// each texture file name in the order it appears.
struct XMesh {
    std::vector<V3> positions, normals;
    std::vector<int> faces;
    size_t texcoords = 0;
    size_t materials = 0;
    std::vector<std::string> textures;
};

// Reads numbers in order from a block of the standard text template layout.
class Numbers {
public:
    // Keeps a reference to text, so the string must outlive the reader; at is the offset where
    // reading begins.
    Numbers(const std::string& text, size_t at) : text_(text), at_(at) {}
    // Skips to the next character that can start a number (a digit, minus sign or dot), parses
    // from there with strtod, and moves past the parsed number. For example, from "3;\n 1.0;-2"
    // successive calls return 3, 1.0 and -2. At the end of the text strtod parses nothing, so the
    // call returns 0 and the offset stays where it is.
    double next() {
        while (at_ < text_.size() && !(std::isdigit(static_cast<unsigned char>(text_[at_])) ||
                                       text_[at_] == '-' || text_[at_] == '.')) {
            ++at_;
        }
        char* end = nullptr;
        const double v = std::strtod(text_.c_str() + at_, &end);
        at_ = static_cast<size_t>(end - text_.c_str());
        return v;
    }

private:
    const std::string& text_;
    size_t at_;
};

// Parses the text .x layout by searching for block names and reading their numbers in order. Each
// failed check is reported as a non-fatal expectation, so a bad file still returns the partly
// filled mesh.
XMesh readX(const std::string& name) {
    const std::string text = datatest::readDataFile(name);
    XMesh m;
    EXPECT_EQ(text.substr(0, 16), "xof 0303txt 0032") << name;
    for (const char* block :
         {"Header {", "Frame ", "FrameTransformMatrix {", "Mesh ", "MeshNormals {",
          "MeshTextureCoords {", "MeshMaterialList {", "Material {"}) {
        EXPECT_NE(text.find(block), std::string::npos) << name << " lacks " << block;
    }
    // Reads a count followed by that many triples, then a face count followed by faces, each
    // prefixed by its corner count. With faces given, the indices are stored; with nullptr, they
    // are compared to m.faces. The positions block must therefore be read first.
    auto readBlock = [&](size_t at, std::vector<V3>& points, std::vector<int>* faces) {
        Numbers n(text, at);
        const int count = static_cast<int>(n.next());
        for (int i = 0; i < count; ++i) {
            const double x = n.next(), y = n.next(), z = n.next();
            points.push_back({x, y, z});
        }
        const int faceCount = static_cast<int>(n.next());
        std::vector<int> read;
        for (int f = 0; f < faceCount; ++f) {
            EXPECT_EQ(n.next(), 3) << name << ": only triangles";
            for (int k = 0; k < 3; ++k) {
                read.push_back(static_cast<int>(n.next()));
            }
        }
        if (faces) {
            *faces = read;
        } else {
            EXPECT_EQ(read, m.faces) << name << ": normals indexed unlike positions";
        }
    };
    // Matching "\n Mesh " with a space after it skips MeshNormals and the other Mesh* blocks. The
    // brace search then steps over any mesh name between the keyword and its block.
    const size_t mesh = text.find("{", text.find("\n Mesh "));
    readBlock(mesh + 1, m.positions, &m.faces);
    // The offset 13 is the length of "MeshNormals {", so reading starts just past the brace; 19
    // and 18 below do the same for their block names.
    readBlock(text.find("MeshNormals {") + 13, m.normals, nullptr);
    Numbers uv(text, text.find("MeshTextureCoords {") + 19);
    m.texcoords = static_cast<size_t>(uv.next());
    // The material list begins with the material count, followed by the count of per-face material
    // indices, which must equal the number of triangles.
    Numbers materials(text, text.find("MeshMaterialList {") + 18);
    m.materials = static_cast<size_t>(materials.next());
    EXPECT_EQ(static_cast<size_t>(materials.next()), m.faces.size() / 3) << name;
    // Takes the text between the first pair of quotes after each TextureFilename. Searching again
    // from at + 1 moves on to the next occurrence.
    for (size_t at = text.find("TextureFilename"); at != std::string::npos;
         at = text.find("TextureFilename", at + 1)) {
        const size_t open = text.find('"', at), close = text.find('"', open + 1);
        m.textures.push_back(text.substr(open + 1, close - open - 1));
    }
    for (int index : m.faces) {
        EXPECT_TRUE(index >= 0 && index < static_cast<int>(m.positions.size())) << name;
    }
    return m;
}

V3 sub(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Six times the enclosed volume; positive when faces are clockwise seen from outside.
double signedVolume(const XMesh& m) {
    // Sums a·((b−a)×(c−a)) over the triangles; each term is six times the signed volume of the
    // tetrahedron formed by the triangle and the origin. For a closed mesh the origin's share
    // cancels, whatever its position.
    double v = 0;
    for (size_t f = 0; f < m.faces.size(); f += 3) {
        const V3 a = m.positions[m.faces[f]], b = m.positions[m.faces[f + 1]],
                 c = m.positions[m.faces[f + 2]];
        v += dot(a, cross(sub(b, a), sub(c, a)));
    }
    return v;
}

// The outline a stencil shadow lit from above would extrude: edges of faces turned away from
// the light that are not shared by two such faces.
size_t shadowOutlineEdges(const XMesh& m) {
    // Only the sign of the dot product with this vector is used, so only its direction along +y
    // matters.
    const V3 light{0, 150, 0};
    std::map<std::pair<int, int>, int> edges;
    for (size_t f = 0; f < m.faces.size(); f += 3) {
        const int i[3] = {m.faces[f], m.faces[f + 1], m.faces[f + 2]};
        const V3 e1 = sub(m.positions[i[1]], m.positions[i[0]]);
        const V3 e2 = sub(m.positions[i[2]], m.positions[i[1]]);
        // Selects faces whose e2×e1 cross product has a y component of zero or more. Note that
        // this is the reverse of the usual e1×e2 order.
        if (dot(cross(e2, e1), light) >= 0) {
            for (int k = 0; k < 3; ++k) {
                const int a = i[k], b = i[(k + 1) % 3];
                // Each undirected edge is toggled once for every selected face that uses it. An
                // edge shared by two selected faces goes back to 0, so only edges with exactly one
                // selected neighbour (or an odd count) stay at 1.
                edges[{std::min(a, b), std::max(a, b)}] ^= 1;
            }
        }
    }
    size_t outline = 0;
    for (const auto& [edge, odd] : edges) {
        outline += odd;
    }
    return outline;
}

TEST(MeshFiles, EveryMeshReadsWithMatchingNormalsCoordinatesAndTextures) {
    for (const char* name : {"terrain.x", "terrainSF.x", "skybox.x", "cardplane.x", "Heart.x",
                             "Spade.x", "Club.x", "Diamond.x", "shotclock.x"}) {
        const XMesh m = readX(name);
        EXPECT_GT(m.faces.size(), 0u) << name;
        EXPECT_EQ(m.normals.size(), m.positions.size()) << name;
        EXPECT_EQ(m.texcoords, m.positions.size()) << name;
        // Vertex count must fit the 16-bit index range, up to 65535.
        EXPECT_LE(m.positions.size(), 65535u) << name << ": 16-bit indices";
        EXPECT_GE(m.materials, 1u) << name;
        for (const std::string& texture : m.textures) {
            EXPECT_FALSE(datatest::findFile(texture).empty()) << name << " names " << texture;
        }
    }
}

TEST(MeshFiles, ShadowCastersAreClosedOutwardSolidsWithShortOutlines) {
    for (const char* name : {"cardplane.x", "Heart.x", "Spade.x", "Club.x", "Diamond.x"}) {
        const XMesh m = readX(name);
        // Closed: every edge is used once in each direction.
        std::map<std::pair<int, int>, int> directed;
        for (size_t f = 0; f < m.faces.size(); f += 3) {
            for (int k = 0; k < 3; ++k) {
                // Counts each directed edge (from, to) in the order the face lists its corners.
                ++directed[{m.faces[f + k], m.faces[f + (k + 1) % 3]}];
            }
        }
        for (const auto& [edge, count] : directed) {
            EXPECT_EQ(count, 1) << name << ": edge used twice the same way";
            // The reversed edge must also exist, meaning a neighbouring face shares this edge in
            // the opposite direction.
            EXPECT_EQ(directed.count({edge.second, edge.first}), 1u) << name << ": open edge";
        }
        EXPECT_GT(signedVolume(m), 0) << name << ": faces must be clockwise seen from outside";
        const size_t outline = shadowOutlineEdges(m);
        EXPECT_GT(outline, 0u) << name;
        // Caps the number of outline edges the shadow pass has to extrude.
        EXPECT_LE(outline, 1349u) << name;
    }
}

TEST(MeshFiles, TheSkyBoxIsSeenFromInsideAndTheTableIsFlatWhereBallsBounce) {
    const XMesh sky = readX("skybox.x");
    // A negative sum means the faces run counterclockwise seen from outside, that is clockwise
    // seen from within the box.
    EXPECT_LT(signedVolume(sky), 0);
    double reach = 0;
    for (const V3& p : sky.positions) {
        // reach ends as the largest distance of any vertex from the origin.
        reach = std::max(reach, std::sqrt(dot(p, p)));
    }
    EXPECT_LT(reach, 3500) << "the sky box must lie inside the far plane";

    for (const char* name : {"terrain.x", "terrainSF.x"}) {
        const XMesh t = readX(name);
        double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
        for (const V3& p : t.positions) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        }
        // Drawn 4.5 times as large: bonus balls start near x -450..-350 and fly right.
        EXPECT_LT(minX * 4.5, -450) << name;
        EXPECT_GT(maxX * 4.5, 450) << name;
        EXPECT_LT(minZ * 4.5, 0) << name;
        EXPECT_GT(maxZ * 4.5, 300) << name;
    }
}

}  // namespace
