// Screen-space quads on the recording device: the vertex layout of single quads and strips,
// the half-pixel shift, when vertices are rewritten, textures and the drawing sequence.
#include "ui/ui_quad_manager.h"

#include "resources/resource_manager.h"
#include "support/recording_device.h"

namespace {

using namespace qv::gfx;

class QuadTest : public RecordingDeviceTest {
protected:
    // Sets the quad up on the device with the given rectangle and repeat count.
    void make(UIQuadManager& quad, int32_t repeat, bool restore = true) {
        // Fixture on the recording device: make builds a quad with one fixed rectangle and texture
        // window, and vertices reads its buffer back so tests can compare it against expectQuad.
        quad.device = device.get();
        // Sets left 10, right 42, top 20 and bottom 36, so each quad is 16 high. Sets u from 0.25
        // to 0.75 and v from 0.125 (top) to 0.875 (bottom). expectQuad checks against these same
        // numbers.
        quad.setup(u"TextureNotSet.png", 10, 42, 20, 36, 0.25f, 0.75f, 0.125f, 0.875f, repeat);
        ASSERT_EQ(quad.initDeviceObjects(), kOk);
        // With restore false the quad stops after init, so a test can see the vertices as they
        // were first written, before the half-pixel shift.
        if (restore) {
            ASSERT_EQ(quad.restoreDeviceObjects(), kOk);
        }
    }
    // Reads the whole buffer of kVertexCount vertices, not just the quads in use, so index 6 * i +
    // k works for any quad up to the largest repeat.
    std::vector<ScreenVertex> vertices(const UIQuadManager& quad) {
        return bufferVertices(quad.vertexBuffer, UIQuadManager::kVertexCount);
    }
};

// The six vertices of quad i: two triangles, (l,b) (l,t) (r,b) and (r,t) (r,b) (l,t).
void expectQuad(const std::vector<ScreenVertex>& v, int i, float l, float r, float t, float b,
                const char* what) {
    struct Corner {
        float x, y, u, v;
    };
    const Corner corners[6] = {{l, b, 0.25f, 0.875f}, {l, t, 0.25f, 0.125f}, {r, b, 0.75f, 0.875f},
                               {r, t, 0.75f, 0.125f}, {r, b, 0.75f, 0.875f}, {l, t, 0.25f, 0.125f}};
    for (int k = 0; k < 6; ++k) {
        // Quad i owns vertices 6 * i to 6 * i + 5, in the corner order above.
        const ScreenVertex& got = v[size_t(6 * i + k)];
        EXPECT_FLOAT_EQ(got.x, corners[k].x) << what << " quad " << i << " vertex " << k;
        EXPECT_FLOAT_EQ(got.y, corners[k].y) << what << " quad " << i << " vertex " << k;
        EXPECT_EQ(got.z, 0.0f);
        EXPECT_EQ(got.rhw, 1.0f);
        EXPECT_EQ(got.colour, 0xd2ffffffu);  // alpha 210 over white
        EXPECT_EQ(got.u, corners[k].u);
        EXPECT_EQ(got.v, corners[k].v);
    }
}

TEST_F(QuadTest, InitWritesTheExactEdgesAndRestoreShiftsThemHalfAPixel) {
    struct Case {
        int32_t repeat;
        bool restore;
        float shift;
    };
    // The shift is 0.5 only after restore. For example, left 10 is expected as 9.5 in a restored
    // quad and as 10 in a quad that was only created.
    const Case cases[] = {{0, false, 0}, {0, true, 0.5f}, {49, false, 0}, {49, true, 0.5f}};
    for (const Case& c : cases) {
        UIQuadManager quad;
        make(quad, c.repeat, c.restore);
        const auto v = vertices(quad);
        // Quads stack downwards by the unshifted height, 16.
        for (int i : {0, 1, c.repeat}) {
            // With repeat 0 the list is {0, 1, 0}. Quad 1 does not exist and is skipped, and quad
            // 0 is checked twice. With repeat 49 the first, second and last quads are checked.
            if (i > c.repeat) {
                continue;
            }
            // For the last quad of repeat 49, dy = 16 * 49 = 784, so its top is 20 + 784 = 804 and
            // its bottom 820, before the shift.
            const float dy = 16.0f * float(i);
            expectQuad(v, i, 10 - c.shift, 42 - c.shift, 20 - c.shift + dy, 36 - c.shift + dy,
                       c.restore ? "restored" : "created");
        }
        // ready becomes true only through restoreDeviceObjects.
        EXPECT_EQ(quad.ready, c.restore);
        quad.deleteDeviceObjects();
    }
}

TEST_F(QuadTest, DrawsTwoTrianglesPerQuadAndClampsTheStripAtFifty) {
    struct Case {
        int32_t repeat, triangles;
    };
    // Each quad is two triangles. Repeat 49 gives 50 quads and 100 triangles. Repeat 80 is clamped
    // to the same 100, because repeatCount is capped at kMaxRepeatCount.
    for (const Case& c : {Case{0, 2}, Case{49, 100}, Case{80, 100}}) {
        UIQuadManager quad;
        make(quad, c.repeat);
        quad.setRect(0, 10, 0, 10, c.repeat);
        // Drops the events from setup and setRect, so draws holds only what render issued.
        backend().takeEvents();
        quad.render();
        const auto draws = backend().draws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].call.primitiveCount, uint32_t(c.triangles)) << c.repeat;
        EXPECT_LE(quad.repeatCount, UIQuadManager::kMaxRepeatCount);
        quad.deleteDeviceObjects();
    }
}

TEST_F(QuadTest, ChangesBeforeRestoreOnlyStoreUntilTheNextRewrite) {
    UIQuadManager quad;
    make(quad, 0, false);
    const auto created = vertices(quad);
    quad.setRect(100, 110, 200, 220, 0);  // not ready yet: stored only
    EXPECT_EQ(vertices(quad)[0].x, created[0].x);
    ASSERT_EQ(quad.restoreDeviceObjects(), kOk);
    // Vertex 0 is (left, bottom), so it shows 100 - 0.5 and 220 - 0.5 once restore has written the
    // stored rectangle.
    EXPECT_EQ(vertices(quad)[0].x, 99.5f);
    EXPECT_EQ(vertices(quad)[0].y, 219.5f);

    // The arguments are uLeft, uRight, vTop and vBottom. The buffer keeps its old u of 0.25 until
    // setRect rewrites it; after that, vertex 0 takes uLeft 0 and vBottom 0.5.
    quad.setTexCoords(0, 0.5f, 0, 0.5f);  // waits for the next rewrite
    EXPECT_EQ(vertices(quad)[0].u, 0.25f);
    quad.setRect(100, 110, 200, 220, 0);
    EXPECT_EQ(vertices(quad)[0].u, 0.0f);
    EXPECT_EQ(vertices(quad)[0].v, 0.5f);
    quad.deleteDeviceObjects();
    EXPECT_FALSE(quad.ready);
}

TEST_F(QuadTest, RenderSetsItsStatesInOrderAndLeavesBlendingOn) {
    UIQuadManager quad;
    make(quad, 2);
    // An index of 0 or more means the shared texture table holds the quad's texture. The expected
    // texture id is read from that table.
    ASSERT_GE(quad.textureIndex, 0);
    const TextureId texture = gResourceManager.textureAt(size_t(quad.textureIndex)).texture;
    takeCalls();
    quad.render();
    // After the draw, ZEnable, Lighting and the two filters are set back, but blending is not. The
    // 28 in the stream entry is the size of ScreenVertex's seven 4-byte fields.
    const std::string buffer = std::to_string(quad.vertexBuffer);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                               "AlphaBlendEnable=1",  "SrcBlend=5",
                               "DestBlend=6",         "ZEnable=0",
                               "Lighting=0",          "stage0 ColorArg1=2",
                               "stage0 ColorArg2=0",  "stage0 ColorOp=4",
                               "stage0 AlphaArg1=2",  "stage0 AlphaArg2=0",
                               "stage0 AlphaOp=4",    "stage0 MinFilter=0",
                               "stage0 MagFilter=0",  "texture0=" + std::to_string(texture),
                               "format=0x144",        "stream=" + buffer + "/28",
                               "draw TriangleList 6", "ZEnable=1",
                               "Lighting=1",          "stage0 MinFilter=3",
                               "stage0 MagFilter=3",
                           }));
    quad.deleteDeviceObjects();
}

TEST_F(QuadTest, MissingTexturesDrawUntextured) {
    UIQuadManager shared;
    shared.device = device.get();
    shared.setup(u"NoSuchPicture.png", 0, 8, 0, 8, 0, 1, 0, 1, 0);
    // -1 means the shared table has no entry for the name. Both quads below still draw once, with
    // texture slot 0 empty.
    EXPECT_EQ(shared.textureIndex, -1);
    UIQuadManager own(u"NoSuchCursor.png");
    own.device = device.get();
    for (UIQuadManager* quad : {&shared, &own}) {
        ASSERT_EQ(quad->initDeviceObjects(), kOk);
        ASSERT_EQ(quad->restoreDeviceObjects(), kOk);
        backend().takeEvents();
        quad->render();
        const auto draws = backend().draws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].state.texture[0], 0u);
        quad->deleteDeviceObjects();
    }
}

TEST_F(QuadTest, AnOwnTextureIsLoadedWithInsetCoordinatesAndReleased) {
    UIQuadManager quad(u"arrowcursor.PNG");  // found whatever the case
    EXPECT_FALSE(quad.sharedTexture);
    // A quad built from a file name gets its own texture, alpha 210, and texture coordinates inset
    // from 0 and 1 by 0.0005.
    EXPECT_EQ(quad.alpha, 210);
    EXPECT_EQ(quad.uLeft, 0.0005f);
    EXPECT_EQ(quad.vBottom, 0.9995f);
    quad.device = device.get();
    quad.setRect(5, 37, 5, 37, 0);
    ASSERT_EQ(quad.initDeviceObjects(), kOk);
    // The own texture is loaded by initDeviceObjects, before restore.
    EXPECT_NE(quad.ownTexture, 0u);
    ASSERT_EQ(quad.restoreDeviceObjects(), kOk);
    backend().takeEvents();
    quad.render();
    EXPECT_EQ(backend().draws().at(0).state.texture[0], quad.ownTexture);
    EXPECT_EQ(gResourceManager.textureCount(), 0u);  // not through the shared table
    quad.deleteDeviceObjects();
    // deleteDeviceObjects releases the own texture and sets its id back to 0.
    EXPECT_EQ(quad.ownTexture, 0u);
}

TEST_F(QuadTest, AQuadWithoutABufferNeverDraws) {
    UIQuadManager quad;
    quad.device = device.get();
    quad.setup(u"", 0, 8, 0, 8, 0, 1, 0, 1, 0);
    EXPECT_NE(quad.restoreDeviceObjects(), kOk);  // no init: nothing to restore
    EXPECT_FALSE(quad.ready);
    backend().takeEvents();
    quad.render();
    EXPECT_TRUE(backend().draws().empty());

    UIQuadManager detached;  // no device at all
    // initDeviceObjects fails with no device. render must then draw nothing rather than use the
    // missing buffer.
    EXPECT_NE(detached.initDeviceObjects(), kOk);
    detached.render();
    EXPECT_TRUE(backend().draws().empty());
}

}  // namespace
