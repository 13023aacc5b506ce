// Fonts drawn for real: a line of each kind of font into a window through OpenGL, read back;
// each line's ink must land inside the box its metrics give and nowhere else. The picture is
// kept as fonts.png beside the test program.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "platform/gfx/gl_backend.h"
#include "platform/gfx/pixel_probe.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "support/temp_home.h"

namespace {

// The window, its back buffer and the row stride used to index the read-back pixels (y * kWidth +
// x) all take these sizes, which is why the read-back width is asserted to equal kWidth.
constexpr uint32_t kWidth = 512;
constexpr uint32_t kHeight = 400;

// A half-open pixel rectangle: a pixel is inside when left <= x < right and top <= y < bottom.
struct Box {
    int32_t left, top, right, bottom;  // right and bottom not included
};

// One text to draw, with its place and colour and the box its ink must stay in; the box is worked
// out before anything is drawn.
struct Line {
    CD3DFont* font;
    float x, y;
    uint32_t colour;
    std::u16string text;
    Box box;
};

// Where a bitmap font's glyph quads go for a text of glyphs only (no spaces or pairs).
Box bitmapInk(const CD3DFont& font, float x, float y, std::u16string_view text) {
    // The box starts inverted so that the first glyph's min and max replace every side; an empty
    // text returns this inverted box, which holds no pixel.
    Box box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    float pen = x;
    const GlyphRect* previous = nullptr;
    for (char16_t ch : text) {
        // at() throws for a character the metrics lack, so the text must use only glyphs the font
        // has.
        const GlyphRect& g = font.glyphs().at(uint16_t(ch));
        // The previous glyph's spacing is added only once another glyph follows, so the last
        // glyph's spacing never widens the box: at x = 8 with glyphs 10 wide and spacing 2, the
        // first starts at 8 and the second at 8 + 10 + 2 = 20.
        if (previous != nullptr) {
            pen += previous->spacing;
        }
        // The pen is cut to a whole pixel before the glyph's own offset is added.
        const int32_t left = int32_t(pen) + g.xOffset;
        const int32_t top = int32_t(y) + g.yOffset;
        box.left = std::min(box.left, left);
        box.top = std::min(box.top, top);
        // The width takes x1 - x0 columns while the height takes y1 - y0 + 1 rows, so a glyph with
        // y0 = 2 and y1 = 12 spans 11 rows.
        box.right = std::max(box.right, left + g.x1 - g.x0);
        box.bottom = std::max(box.bottom, top + g.y1 + 1 - g.y0);
        pen += float(g.x1 - g.x0);
        previous = &g;
    }
    return box;
}

class FontGlTest : public ::testing::Test {
protected:
    // The static flag runs SDL's video start-up once per process, so later tests reuse it; the
    // hidden OpenGL window and the device's back buffer share one size.
    void SetUp() override {
        ASSERT_TRUE(gLog.openAt(home.file("Log")));
        static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        ASSERT_TRUE(videoUp) << SDL_GetError();
        window =
            SDL_CreateWindow("fonts", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        system = std::make_unique<qv::gfx::GlSystem>(window);
        ASSERT_TRUE(system->ok());
        qv::gfx::PresentParams params;
        params.backBufferWidth = kWidth;
        params.backBufferHeight = kHeight;
        device = system->createDevice(params);
        ASSERT_NE(device, nullptr);
        manager = std::make_unique<ResourceManager>();
        manager->setDevice(device.get(), &device->caps());
        manager->setTexturesFolder(qv::utf8ToUtf16(std::string(QV_DATA_FOLDER) + "/"));
    }
    // Teardown runs in reverse order of creation: fonts hold the manager, the manager holds the
    // device, and the device comes from the system and window.
    void TearDown() override {
        fonts.clear();
        manager.reset();
        device.reset();
        system.reset();
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
    }

    // The font gets the manager before its device objects are made; EXPECT lets the test go on
    // after a failed step, and the returned reference stays valid as the vector grows because each
    // font lives behind its own unique_ptr.
    CD3DFont& add(std::unique_ptr<CD3DFont> font) {
        font->setResourceManager(manager.get());
        EXPECT_EQ(font->InitDeviceObjects(device.get()), 0);
        EXPECT_EQ(font->RestoreDeviceObjects(), 0);
        fonts.push_back(std::move(font));
        return *fonts.back();
    }
    CD3DFont& gdi(uint32_t points, uint32_t flags) {
        return add(std::make_unique<CD3DFont>(u"Arial", points, flags));
    }
    // The metrics path joins the textures folder (already ending in "/") and the file name with a
    // backslash, while the texture is passed by name alone.
    CD3DFont& bitmap(const std::u16string& texture, const std::u16string& metrics) {
        return add(
            std::make_unique<CD3DFont>(texture, manager->getTexturesFolder() + u"\\" + metrics));
    }

    qvtest::TempHome home;
    SDL_Window* window = nullptr;
    std::unique_ptr<qv::gfx::GlSystem> system;
    std::unique_ptr<qv::gfx::Device> device;
    std::unique_ptr<ResourceManager> manager;
    std::vector<std::unique_ptr<CD3DFont>> fonts;
};

// A pixel counts as ink when any colour channel exceeds 48; alpha is ignored, so the 0xFF000000
// clear colour is never ink.
bool inked(uint32_t argb) {
    return ((argb >> 16) & 0xFF) > 48 || ((argb >> 8) & 0xFF) > 48 || (argb & 0xFF) > 48;
}

TEST_F(FontGlTest, EachKindOfLineInksOnlyItsBox) {
    std::vector<Line> lines;
    // The box is the text extent placed at the truncated origin: at x = 8 an extent 300 wide gives
    // columns 8 to 307.
    auto gdiLine = [&](CD3DFont& font, float x, float y, uint32_t colour, std::u16string text) {
        int32_t w = 0, h = 0;
        font.GetTextExtent(text, w, h);
        lines.push_back(
            {&font, x, y, colour, text, {int32_t(x), int32_t(y), int32_t(x) + w, int32_t(y) + h}});
    };
    auto bitmapLine = [&](CD3DFont& font, float x, float y, std::u16string text) {
        lines.push_back({&font, x, y, 0xFFFFFFFF, text, bitmapInk(font, x, y, text)});
    };
    gdiLine(gdi(9, 4), 8, 6, 0xFFFFFFFF, u"Play Quilvarine  Options  Quit  (9-point sans)");
    gdiLine(gdi(9, 5), 8, 26, 0xFFFFE080, u"Bold: Klondike, Golf, Freecell - vWy 0123456789");
    gdiLine(gdi(10, 5), 8, 46, 0xFF80C0FF, u"Ten-point bold: Your turn. Drag a card.");
    gdiLine(gdi(48, 5), 8, 66, 0xFFFFFFFF, u"Quilvarine");
    bitmapLine(bitmap(u"fontArial.png", u"fontArial.txt"), 8, 150, u"Quilvarine");
    bitmapLine(bitmap(u"fontArialWhite.png", u"fontArial.txt"), 200, 150, u"Quilvarine");
    bitmapLine(bitmap(u"fontMetroblack.png", u"fontMetroblack.txt"), 8, 182, u"Quilvarine");
    bitmapLine(bitmap(u"fontMetroblackWhite.png", u"fontMetroblack.txt"), 8, 222, u"Quilvarine");
    bitmapLine(bitmap(u"fontBauhaus.png", u"fontBauhaus.txt"), 8, 262, u"Quilvarine");
    bitmapLine(bitmap(u"fontV2IZorovozorazUzuv.png", u"fontV2I.txt"), 8, 305, u"Quilvarine");

    // Every line is drawn in one scene over black, with depth cleared to 1.
    ASSERT_EQ(device->beginScene(), qv::gfx::kOk);
    device->clear(qv::gfx::clearflag::kTarget | qv::gfx::clearflag::kDepth, 0xFF000000, 1, 0);
    for (const Line& line : lines) {
        ASSERT_EQ(line.font->DrawText(line.x, line.y, line.colour, line.text), 0);
    }
    ASSERT_EQ(device->endScene(), qv::gfx::kOk);
    std::vector<uint32_t> pixels;
    qv::gfx::SurfaceDesc desc;
    ASSERT_TRUE(device->readBackBuffer(pixels, desc));
    ASSERT_EQ(desc.width, kWidth);
    qv::gfx::testing::writePng("fonts.png", pixels, desc.width, desc.height);

    // Each inked pixel is credited to the first line whose box holds it, so where boxes overlap
    // the earlier line takes the pixel.
    std::vector<int> inside(lines.size(), 0);
    int outside = 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            if (!inked(pixels[y * kWidth + x])) {
                continue;
            }
            bool found = false;
            for (size_t i = 0; i < lines.size(); ++i) {
                const Box& b = lines[i].box;
                if (int32_t(x) >= b.left && int32_t(x) < b.right && int32_t(y) >= b.top &&
                    int32_t(y) < b.bottom) {
                    ++inside[i];
                    found = true;
                    break;
                }
            }
            // Only the first five stray pixels are reported to keep the output short, but every
            // one is counted and checked below.
            if (!found && ++outside <= 5) {
                ADD_FAILURE() << "ink outside every line at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(outside, 0);
    // A line passes with more than a twelfth of its box inked: a 300 by 15 box needs over 375
    // pixels.
    for (size_t i = 0; i < lines.size(); ++i) {
        const Box& b = lines[i].box;
        // A good share of the box is ink: the glyphs are there and are not faint.
        EXPECT_GT(inside[i], (b.right - b.left) * (b.bottom - b.top) / 12)
            << "line " << i << " (" << qv::utf16ToUtf8(lines[i].text) << ")";
    }
}

}  // namespace

// The names over the table: a bitmap font drawn in the scene is set upright on whole pixels
// from glyphs made at the size the scene shows it, where its origin projects, and its letters
// share one baseline.
TEST_F(FontGlTest, SceneLabelsStandOnOneBaselineAtTheSizeTheyAreShown) {
    CD3DFont& font = bitmap(u"fontBauhaus.png", u"fontBauhaus.txt");
    // The font's 24-texel size spans 12 pixels; the origin lands on pixel (x, 60).
    const float perUnit = 12.0f / (24.0f / 14.0f);
    // With identity view and projection, world space is already clip space: the scale turns one
    // unit into perUnit pixels (two clip units span the whole width or height), and the
    // translation turns pixel (x, 60) into clip coordinates, e.g. x = 100 gives 200 / 512 - 1 and
    // row 60 gives 1 - 120 / 400 = 0.7.
    auto place = [&](float x) {
        using qv::gfx::Matrix4;
        const Matrix4 world =
            Matrix4::scaling(perUnit * 2 / kWidth, perUnit * 2 / kHeight, 1) *
            Matrix4::translation(2 * x / kWidth - 1, 1 - 2 * 60.0f / kHeight, 0.5f);
        device->setTransform(qv::gfx::TransformKind::World, world);
    };
    device->setTransform(qv::gfx::TransformKind::View, qv::gfx::Matrix4::identity());
    device->setTransform(qv::gfx::TransformKind::Projection, qv::gfx::Matrix4::identity());
    // Lighting stays on with white ambient light and a white material, so the pure-white pixels
    // counted in inkBox show that lighting leaves the fill unchanged.
    device->setRenderState(qv::gfx::RenderState::Lighting, 1);
    device->setRenderState(qv::gfx::RenderState::Ambient, 0xFFFFFFFF);
    qv::gfx::Material white;
    white.diffuse = white.ambient = {1, 1, 1, 1};
    device->setMaterial(white);

    ASSERT_EQ(device->beginScene(), qv::gfx::kOk);
    device->clear(qv::gfx::clearflag::kTarget | qv::gfx::clearflag::kDepth, 0xFF000000, 1, 0);
    place(100.0f);
    ASSERT_EQ(font.Render3DTextBitmap(u"H", true), 0);
    place(200.4f);  // a fraction of a pixel is rounded away
    ASSERT_EQ(font.Render3DTextBitmap(u"x", true), 0);
    ASSERT_EQ(device->endScene(), qv::gfx::kOk);
    // One entry means both letters were made at one size, the 12 pixels they are shown at.
    EXPECT_EQ(font.labelSizes(), std::vector<int32_t>{12});
    std::vector<uint32_t> pixels;
    qv::gfx::SurfaceDesc desc;
    ASSERT_TRUE(device->readBackBuffer(pixels, desc));
    qv::gfx::testing::writePng("labels.png", pixels, desc.width, desc.height);

    // The scan covers every row of the columns [from, to); a strip with no ink keeps right and
    // bottom at -1.
    auto inkBox = [&](int32_t from, int32_t to) {
        Box box{1 << 20, 1 << 20, -1, -1};
        int white = 0;
        for (int32_t y = 0; y < int32_t(kHeight); ++y) {
            for (int32_t x = from; x < to; ++x) {
                const uint32_t p = pixels[size_t(y) * kWidth + size_t(x)];
                white += (p & 0xFFFFFF) == 0xFFFFFF;
                if (inked(p)) {
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
                }
            }
        }
        EXPECT_GT(white, 3) << "the fill shows its own white, unblended";
        return box;
    };
    // The two column windows lie around the origins at 100 and 200, far enough apart that each
    // holds one letter.
    const Box h = inkBox(90, 150);
    const Box x = inkBox(190, 250);
    // The capital's outline starts on the origin's row; the small letter's lower; both rest on
    // one baseline, the capital about 9 pixels tall at this size.
    EXPECT_EQ(h.top, 60);
    EXPECT_GT(x.top, h.top + 1);
    EXPECT_EQ(x.bottom, h.bottom);
    EXPECT_NEAR(h.bottom - h.top, 12, 3);
    EXPECT_NEAR(h.left, 100, 2);
    // The origin at 200.4 is expected to land within two pixels of column 200.
    EXPECT_NEAR(x.left, 200, 2);
}
