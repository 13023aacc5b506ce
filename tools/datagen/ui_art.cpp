// The toolkit and screen pictures. Colours follow the toolkit's palette: deep teal frames
// (0x004966), light grey fills and a sky-blue selection (0x49acde).
#include "ui_art.h"

#include <algorithm>
#include <cmath>

#include "card_art.h"

namespace datagen {
namespace {

constexpr float kPi = 3.14159265f;
const Colour kTeal = rgb(0x004966);
const Colour kTealLight = rgb(0x105e7d);
const Colour kSky = rgb(0x49acde);
const Colour kWhite = rgb(0xffffff);

Box whole(const Canvas& c) {
    return {0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())};
}

// Rotates a shape about (cx, cy) by `angle` radians, clockwise on screen for positive angles. Each
// sample point is turned the opposite way before the original shape is asked.
Shape turned(Shape s, float cx, float cy, float angle) {
    const float cs = std::cos(angle), sn = std::sin(angle);
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        return s(cx + dx * cs + dy * sn, cy - dx * sn + dy * cs);
    };
}

// A small card for pictures: white with a suit, or a blue back.
void miniCard(Canvas& c, float cx, float cy, float w, float angle, int suit, bool faceUp) {
    // Cards are 1.6 times as tall as they are wide.
    const float h = w * 1.6f;
    const Box b{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
    const float reach = h;
    // A square reaching one card height from the centre holds the card at any angle, since the
    // card's half-diagonal is only about 0.94 of its width.
    const Box bounds{cx - reach, cy - reach, cx + reach, cy + reach};
    // The shadow is offset 2 right and 3 down, and turned about its own shifted centre so it
    // follows the card's rotation.
    const Box dropped{b.left + 2, b.top + 3, b.right + 2, b.bottom + 3};
    c.fillShape(turned(roundedRect(dropped, w * 0.12f), cx + 2, cy + 3, angle), bounds,
                Colour{0, 0, 0, 0.3f});
    c.fillShape(turned(roundedRect(b, w * 0.1f), cx, cy, angle), bounds, rgb(0x9a9a92));
    // A one-pixel inset, so the grey fill underneath shows as the card's edge.
    const Box inner{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
    if (faceUp) {
        c.fillShape(turned(roundedRect(inner, w * 0.09f), cx, cy, angle), bounds, rgb(0xfcfbf7));
        // Suits 1 and 2 are inked red, the others near-black.
        const Colour ink = suit <= 2 ? rgb(0xc8102e) : rgb(0x161616);
        c.fillShape(turned(suitShape(suit, cx, cy, w * 0.55f), cx, cy, angle), bounds, ink);
        // A small corner pip near the top left, turned with the card.
        c.fillShape(
            turned(suitShape(suit, b.left + w * 0.2f, b.top + w * 0.22f, w * 0.24f), cx, cy, angle),
            bounds, ink);
    } else {
        c.fillShape(turned(roundedRect(inner, w * 0.09f), cx, cy, angle), bounds, kWhite);
        const Box pattern{b.left + w * 0.1f, b.top + w * 0.1f, b.right - w * 0.1f,
                          b.bottom - w * 0.1f};
        c.fillShape(turned(roundedRect(pattern, w * 0.06f), cx, cy, angle), bounds,
                    [&](float x, float y) {
                        // The product of two diagonal sines flips sign in a diamond lattice, which
                        // becomes the back's two-tone pattern.
                        const float v = std::sin((x + y) * 0.9f) * std::sin((x - y) * 0.9f);
                        return mix(rgb(0x1c3f8c), rgb(0x3c6fd0), v > 0 ? 0.8f : 0.1f);
                    });
    }
}

Colour buttonTop(ButtonState s) {
    switch (s) {
        case ButtonState::kHighlight:
            return rgb(0x3fa9d8);
        case ButtonState::kPressed:
            return rgb(0x053a52);
        case ButtonState::kDisabled:
            return rgb(0x7b8a91);
        // Normal state.
        default:
            return rgb(0x1b7ea6);
    }
}

Colour buttonBottom(ButtonState s) {
    switch (s) {
        case ButtonState::kHighlight:
            return rgb(0x136f96);
        case ButtonState::kPressed:
            return rgb(0x0e5f80);
        case ButtonState::kDisabled:
            return rgb(0x56636a);
        default:
            return rgb(0x004966);
    }
}

void feltTable(Canvas& c, const Box& b, uint32_t seed) {
    c.fillShape(roundedRect(b, 18), b, [&](float x, float y) {
        const float n = fractalNoise(x / 6, y / 6, 256, seed, 3);
        const float cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        // Distance from the centre is measured as fractions of the width and height, so the
        // falloff takes the box's shape. The edge colour is reached at d ≥ 1/1.4 ≈ 0.71, which is
        // about where the corners lie (0.707).
        const float d = std::hypot((x - cx) / (b.right - b.left), (y - cy) / (b.bottom - b.top));
        return scaled(mix(rgb(0x2f8a4a), rgb(0x18552c), std::min(1.0f, d * 1.4f)),
                      0.92f + 0.16f * n);
    });
}

}  // namespace

Canvas paintCursorArrow() {
    Canvas c(32, 32);
    const std::vector<float> arrow = {5,  5,  5,     25,    10,    20.5f, 13.5f,
                                      28, 17, 26.5f, 13.5f, 19.5f, 20,    19.5f};
    std::vector<float> outline;
    Canvas shadow(32, 32);
    // The shadow is the same outline moved 1.5 pixels down and right. It is blurred and drawn
    // first, so the arrow covers most of it.
    std::vector<float> shifted = arrow;
    for (size_t i = 0; i < shifted.size(); ++i) {
        shifted[i] += 1.5f;
    }
    shadow.fillShape(polygon(shifted), whole(shadow), Colour{0, 0, 0, 0.45f});
    shadow.blur(1, 2);
    c.draw(shadow, 0, 0);
    // Black edge one pixel wide round a white body.
    c.fillShape(polygon(arrow), whole(c), rgb(0x000000));
    // The body polygon sits about a pixel inside the black arrow, leaving the black showing as the
    // edge.
    const std::vector<float> body = {6.2f,  8,     6.2f,  22.2f, 10.4f, 18.4f, 14.1f,
                                     26.3f, 15.5f, 25.7f, 11.9f, 18.3f, 17.3f, 18.3f};
    c.fillShape(polygon(body), whole(c), vertical(5, 26, kWhite, rgb(0xdfe8ee)));
    return c;
}

Canvas paintCursorBeam() {
    Canvas c(32, 32);
    const Colour ink = rgb(0x101010);
    const Colour halo{1, 1, 1, 0.8f};
    // Hot spot at (15, 17): the stem is centred there.
    c.fillShape(roundedRect({13, 6, 18, 29}, 1), whole(c), halo);
    c.fillShape(roundedRect({10, 5, 21, 9}, 1), whole(c), halo);
    c.fillShape(roundedRect({10, 26, 21, 30}, 1), whole(c), halo);
    c.fillShape(roundedRect({14.5f, 7, 16.5f, 28}, 0), whole(c), ink);
    c.fillShape(roundedRect({11, 6, 14.5f, 8}, 0), whole(c), ink);
    c.fillShape(roundedRect({16.5f, 6, 20, 8}, 0), whole(c), ink);
    c.fillShape(roundedRect({11, 27, 14.5f, 29}, 0), whole(c), ink);
    c.fillShape(roundedRect({16.5f, 27, 20, 29}, 0), whole(c), ink);
    return c;
}

Canvas paintLoadingPart(Context& ctx, int number) {
    // Numbers 2 to 7 select a part; any other number gives the footer.
    switch (number) {
        case 2: {  // the bar's trough
            Canvas c(176, 16);
            c.fillShape(roundedRect(whole(c), 7), whole(c),
                        vertical(0, 16, rgb(0x06202c), rgb(0x0d3a4d)));
            return c;
        }
        case 3: {  // the bar's frame, open in the middle
            Canvas c(188, 28);
            c.fillShape(ring({0.5f, 0.5f, 187.5f, 27.5f}, 13, 6), whole(c),
                        vertical(0, 28, rgb(0x9fd6f0), rgb(0x1b6f92)));
            c.fillShape(ring({0.5f, 0.5f, 187.5f, 27.5f}, 13, 1.2f), whole(c), rgb(0x012c3d));
            return c;
        }
        case 4: {  // the fill; it scrolls sideways, so it repeats every 22 pixels
            Canvas c(176, 16);
            c.fill([](float x, float y) {
                // Diagonal stripes 11 pixels wide repeat every 22 pixels. The width of 176 is
                // exactly 8 repeats, so the texture wraps without a seam as it scrolls.
                const float stripe = std::fmod(x + y + 176.0f, 22.0f) < 11 ? 1.0f : 0.0f;
                const Colour base = mix(rgb(0x7fd4ff), rgb(0x1d86c4), y / 16.0f);
                return mix(base, rgb(0xc8f0ff), 0.35f * stripe);
            });
            return c;
        }
        case 5: {  // a soft reflection under the bar
            Canvas c(177, 8);
            c.fill([](float x, float y) {
                // Alpha fades in over 30 pixels from each end, and fades out to nothing at the
                // bottom row.
                const float edge = std::min(x, 177 - x) / 30.0f;
                return Colour{0.5f, 0.8f, 1.0f, std::min(1.0f, edge) * 0.45f * (1 - y / 8.0f)};
            });
            return c;
        }
        case 6: {  // the marker at the bar's start
            Canvas c(10, 9);
            c.fillShape(suitShape(1, 5, 4.5f, 9), whole(c), rgb(0xffd84a));
            return c;
        }
        case 7: {  // the picture above the bar: a fan of cards
            Canvas c(125, 257);
            const int suits[] = {4, 2, 3, 1};
            for (int i = 0; i < 4; ++i) {
                // Angles run from -0.33 to 0.33 radians. Each card sits on an arc of radius 70
                // around (62, 210), tilted by its angle, so the leftmost card lands near (39,
                // 144).
                const float a = (i - 1.5f) * 0.22f;
                miniCard(c, 62 + std::sin(a) * 70, 150 - std::cos(a) * 70 + 60, 56, a, suits[i],
                         true);
            }
            return c;
        }
        default: {  // the footer: the four suits between two rules
            Canvas c(219, 16);
            const Colour rule{0.75f, 0.85f, 0.9f, 0.8f};
            c.fillShape(roundedRect({4, 7, 70, 9}, 1), whole(c), rule);
            c.fillShape(roundedRect({149, 7, 215, 9}, 1), whole(c), rule);
            // The suits sit at x = 80, 100, 120 and 140, between the rules that end at 70 and
            // start at 149.
            for (int s = 1; s <= 4; ++s) {
                c.fillShape(suitShape(s, 80 + (s - 1) * 20.0f, 8, 12), whole(c),
                            s <= 2 ? rgb(0xff5a6e) : rgb(0xe8eef2));
            }
            (void)ctx;
            return c;
        }
    }
}

Canvas paintTextureNotSet() {
    Canvas c(64, 64);
    c.fill([](float x, float y) {
        // An 8-pixel checkerboard.
        const bool odd = (static_cast<int>(x) / 8 + static_cast<int>(y) / 8) % 2;
        return odd ? rgb(0xb0b0b0) : rgb(0x808080);
    });
    return c;
}

Canvas paintMenuButton(ButtonState state) {
    Canvas c(256, 64);
    const Box b{1, 3, 255, 61};
    Canvas shadow(256, 64);
    // The shadow box (3..255 by 6..63) sits 2 right and 3 down from the button's box (1..255 by
    // 3..61).
    shadow.fillShape(roundedRect({3, 6, 255, 63}, 12), whole(c), Colour{0, 0, 0, 0.4f});
    shadow.blur(2, 2);
    // A pressed button drops its shadow, so it looks pushed in.
    if (state != ButtonState::kPressed) {
        c.draw(shadow, 0, 0);
    }
    c.fillShape(roundedRect(b, 12), b,
                vertical(b.top, b.bottom, buttonTop(state), buttonBottom(state)));
    // A glossy upper half.
    c.fillShape(roundedRect({5, 6, 251, 30}, 9), b,
                vertical(6, 30, Colour{1, 1, 1, 0.38f}, Colour{1, 1, 1, 0.06f}));
    // The border is light when highlighted and dark otherwise.
    c.fillShape(ring(b, 12, 1.5f), b,
                state == ButtonState::kHighlight ? rgb(0xbfeaff) : rgb(0x012c3d));
    return c;
}

Canvas paintButtonArrow(int width, int height) {
    Canvas c(width, height);
    // A right-pointing triangle, inset by half a pixel from the canvas edges.
    c.fillShape(polygon({0.5f, 0.5f, width - 0.5f, height / 2.0f, 0.5f, height - 0.5f}), whole(c),
                vertical(0, static_cast<float>(height), kWhite, rgb(0xbfe6f7)));
    return c;
}

Canvas paintCheckBox(bool checked) {
    // The dark opaque background shows as a one-pixel margin round the box.
    Canvas c(18, 19, rgb(0x00263a));
    c.fillShape(roundedRect({1, 1, 17, 18}, 2), whole(c),
                vertical(1, 18, rgb(0xffffff), rgb(0xd6dde2)));
    c.fillShape(ring({1, 1, 17, 18}, 2, 1.2f), whole(c), kTeal);
    if (checked) {
        c.fillShape(polygon({3.5f, 9.5f, 6, 7.5f, 8, 11, 14, 3.5f, 16, 5.5f, 8, 15}), whole(c),
                    rgb(0x0a7a3a));
    }
    return c;
}

Canvas paintFocusStipple() {
    Canvas c(24, 25);
    for (int x = 0; x < 24; ++x) {
        for (int y = 0; y < 25; ++y) {
            const bool edge = x == 0 || y == 0 || x == 23 || y == 24;
            // Sets every other pixel of the one-pixel border: (0,0) is set but (23,0) is not,
            // because 23 + 0 is odd.
            if (edge && (x + y) % 2 == 0) {
                c.set(x, y, Colour{kSky.r, kSky.g, kSky.b, 1});
            }
        }
    }
    return c;
}

Canvas paintScrollButton(bool up, ButtonState state) {
    Canvas c(18, 19);
    c.fillShape(roundedRect({0, 0, 18, 19}, 3), whole(c),
                vertical(0, 19, buttonTop(state), buttonBottom(state)));
    c.fillShape(ring({0, 0, 18, 19}, 3, 1), whole(c), rgb(0x012c3d));
    // Disabled buttons show a greyed arrow.
    const Colour arrow = state == ButtonState::kDisabled ? rgb(0xb8c2c6) : kWhite;
    if (up) {
        c.fillShape(polygon({4.5f, 12.5f, 9, 6, 13.5f, 12.5f}), whole(c), arrow);
    } else {
        c.fillShape(polygon({4.5f, 6.5f, 13.5f, 6.5f, 9, 13}), whole(c), arrow);
    }
    return c;
}

Canvas paintComboArrow() {
    Canvas c(12, 7);
    c.fillShape(polygon({0.5f, 0.5f, 11.5f, 0.5f, 6, 6.5f}), whole(c), kTeal);
    return c;
}

Canvas paintMessageIcon(Context& ctx, bool question) {
    Canvas c(50, 50);
    const Colour top = question ? rgb(0x5cc2f2) : rgb(0xffd24a);
    const Colour bottom = question ? rgb(0x1a6fb0) : rgb(0xe08a00);
    // A dark copy of the disc, 1 right and 1.5 down, serves as its shadow.
    c.fillShape(circle(26, 26.5f, 22), whole(c), Colour{0, 0, 0, 0.3f});
    c.fillShape(circle(25, 25, 22), whole(c), vertical(3, 47, top, bottom));
    c.fillShape(ellipse(25, 14, 15, 8), whole(c), Colour{1, 1, 1, 0.3f});
    // A ring 1.5 pixels wide, made as the disc minus a slightly smaller one.
    c.fillShape(subtract(circle(25, 25, 22), circle(25, 25, 20.5f)), whole(c),
                Colour{1, 1, 1, 0.8f});
    // This changes the shared face's pixel size and leaves it at 32 afterwards, so later users of
    // the face must set their own size.
    TextPainter& heavy = ctx.face("heavy");
    heavy.setPixelSize(32);
    // The glyph's baseline is at row 37, centred on the disc's x = 25.
    heavy.drawCentred(c, question ? "?" : "!", 25, 37, kWhite);
    return c;
}

Canvas paintLogo(Context& ctx, int width, int height) {
    Canvas c(width, height);
    TextPainter& face = ctx.face("heavyOblique");
    face.setPixelSize(height - 8);
    const std::string name = "Quilvarine";
    float pixels = static_cast<float>(height - 8);
    // The size shrinks one pixel at a time until the name fits the width minus 26 pixels, or the
    // size reaches 8. The 26 pixels leave room for the suit at the right. A logo 60 pixels high
    // starts at 52.
    while (face.measure(name) > width - 26 && pixels > 8) {
        face.setPixelSize(static_cast<int>(--pixels));
    }
    const float baseline = height - 10.0f;
    Canvas outline(width, height);
    // The dark outline is drawn separately, blurred and stacked three times, so the soft edge
    // builds up round the letters.
    face.draw(outline, name, 4, baseline, rgb(0x02202e));
    outline.blur(1, 2);
    for (int i = 0; i < 3; ++i) {
        c.draw(outline, 0, 0);
    }
    // The gradient runs from the top down to the baseline.
    face.draw(c, name, 4, baseline, vertical(4, baseline, rgb(0xfff27a), rgb(0xff9a1a)));
    c.fillShape(suitShape(4, width - 11.0f, 12, 16), whole(c), rgb(0xffffff));
    return c;
}

Canvas paintAppIcon(int size) {
    Canvas c(size, size);
    // For example, size 32 gives u ≈ 0.67, so the 9-unit corner radius becomes 6 pixels.
    const float u = size / 48.0f;  // drawn on a 48-unit grid
    c.fillShape(roundedRect({1 * u, 1 * u, 47 * u, 47 * u}, 9 * u), whole(c),
                vertical(0, size, rgb(0x2f9a4e), rgb(0x14612c)));
    // The back, turned a little, behind the face.
    c.fillShape(polygon({9 * u, 12 * u, 27 * u, 7 * u, 34 * u, 35 * u, 16 * u, 40 * u}), whole(c),
                rgb(0x0b1f3a, 0.35f));
    c.fillShape(polygon({8 * u, 11 * u, 26 * u, 6 * u, 33 * u, 34 * u, 15 * u, 39 * u}), whole(c),
                rgb(0xffffff));
    c.fillShape(
        polygon({10 * u, 12.5f * u, 25 * u, 8.5f * u, 31 * u, 32.5f * u, 16 * u, 36.5f * u}),
        whole(c), vertical(8 * u, 37 * u, rgb(0x2f6fd6), rgb(0x173f8c)));
    // The face: an ace of hearts.
    const Box face{17 * u, 10 * u, 41 * u, 42 * u};
    c.fillShape(roundedRect({face.left + 1 * u, face.top + 1.5f * u, face.right + 1 * u,
                             face.bottom + 1.5f * u},
                            3 * u),
                whole(c), rgb(0x0b1f3a, 0.35f));
    c.fillShape(roundedRect(face, 3 * u), whole(c), rgb(0xffffff));
    c.fillShape(suitShape(2, 29 * u, 26 * u, 13 * u), whole(c), rgb(0xd81f26));
    // The two small corner pips are drawn only at 96 pixels and up.
    if (size >= 96) {
        c.fillShape(suitShape(2, 21.5f * u, 15 * u, 4 * u), whole(c), rgb(0xd81f26));
        c.fillShape(suitShape(2, 36.5f * u, 37 * u, 4 * u, true), whole(c), rgb(0xd81f26));
    }
    return c;
}

Canvas paintCloud(int width, int height, uint32_t seed) {
    Canvas c(width, height);
    c.fill([=](float x, float y) {
        // The cloud is centred at half the width and 60% of the way down. The ny term counts 1.6
        // times, so the body is wider than it is tall.
        const float nx = (x / width - 0.5f) * 2, ny = (y / height - 0.6f) * 2;
        const float body = 1 - (nx * nx + ny * ny * 1.6f);
        const float n = fractalNoise(x / 24, y / 24, 64, seed, 4);
        // Noise pushes the edge in and out, and the factor 2.2 sharpens it. Alpha peaks at 0.9 on
        // the next line.
        const float a = std::clamp((body + (n - 0.5f) * 0.9f) * 2.2f, 0.0f, 1.0f);
        // Brightness runs from 1.0 at the top down to 0.82 at the bottom.
        const float shade = 0.82f + 0.18f * (1 - y / height);
        return Colour{shade, shade, std::min(1.0f, shade + 0.04f), a * 0.9f};
    });
    return c;
}

Canvas paintBackground(Context& ctx, bool lobby) {
    Canvas c(1024, 768);
    if (lobby) {
        c.fill([](float x, float y) {
            const float n = fractalNoise(x / 64, y / 64, 64, 7, 4);
            // A glow centred at (700, 200) that falls off as a Gaussian.
            const float glow =
                std::exp(-((x - 700) * (x - 700) + (y - 200) * (y - 200)) / 200000.0f);
            return mix(mix(rgb(0x032a3b), rgb(0x0b5a78), y / 768.0f * 0.6f + n * 0.3f),
                       rgb(0x49acde), glow * 0.35f);
        });
        // A band of network nodes and links across the top right.
        for (int i = 0; i < 14; ++i) {
            const float x = 420 + i * 44.0f, y = 90 + 40 * std::sin(i * 1.3f);
            const float x2 = 420 + (i + 1) * 44.0f, y2 = 90 + 40 * std::sin((i + 1) * 1.3f);
            // Each link is a quad two pixels thick from one node to the next, with bounds drawn
            // just round it.
            c.fillShape(polygon({x, y - 1, x2, y2 - 1, x2, y2 + 1, x, y + 1}),
                        {x - 2, std::min(y, y2) - 2, x2 + 2, std::max(y, y2) + 2},
                        Colour{0.6f, 0.85f, 1, 0.35f});
            c.fillShape(circle(x, y, 5), {x - 6, y - 6, x + 6, y + 6},
                        Colour{0.8f, 0.95f, 1, 0.8f});
        }
    } else {
        c.fill(vertical(0, 520, rgb(0x3e8fd6), rgb(0xcbe8f7)));
        // The hills are painted onto a separate transparent canvas, then drawn over the sky in one
        // step.
        Canvas hills(1024, 768);
        auto hill = [&](float base, float amp, float period, float phase, Colour top,
                        Colour bottom) {
            // The shape is everything below a sine ridge; its bounds start at the ridge's highest
            // point, base - amp.
            hills.fillShape(
                [=](float x, float y) { return y > base + amp * std::sin(x / period + phase); },
                {0, base - amp, 1024, 768}, vertical(base - amp, 768, top, bottom));
        };
        hill(470, 40, 160, 0.3f, rgb(0x8fc76b), rgb(0x5b9a42));
        // The nearer hill is drawn second, so it covers the first.
        hill(560, 30, 120, 2.0f, rgb(0x6aae4c), rgb(0x3b7a30));
        c.draw(hills, 0, 0);
        // The table in the middle distance.
        feltTable(c, {300, 560, 980, 740}, 3);
        // A 10-pixel wooden rim over the felt, with the same 18-pixel corner.
        c.fillShape(ring({300, 560, 980, 740}, 18, 10), {300, 560, 980, 740},
                    vertical(560, 740, rgb(0x9a6a3c), rgb(0x5a3a1c)));
        const int suits[] = {2, 4, 1, 3, 2};
        for (int i = 0; i < 5; ++i) {
            // The fifth card (i = 4) lies face down, and the odd cards sit 10 pixels lower. The
            // tilts run from -0.24 to 0.24 radians.
            miniCard(c, 470 + i * 80.0f, 640 + (i % 2) * 10.0f, 50, (i - 2) * 0.12f, suits[i],
                     i != 4);
        }
    }
    (void)ctx;
    return c;
}

Canvas paintGamePreview(int kind) {
    Canvas c(200, 139);
    feltTable(c, whole(c), 11 + kind);
    const float w = 20;
    int suit = 1;
    // Hands out suits in turn, starting at 2: 2, 3, 4, 1, 2, and so on.
    auto next = [&]() { return (suit++ % 4) + 1; };
    switch (kind) {
        case 0:  // Klondike: seven growing columns under the foundations
            for (int col = 0; col < 7; ++col) {
                const float x = 20 + col * 26.5f;
                // In the foundation row, only columns 3, 5 and 6 are face up.
                miniCard(c, x, 22, w, 0, next(), col >= 3 && col != 4);
                // Each column shows at most four cards, and only its last card is face up.
                for (int row = 0; row <= col && row < 4; ++row) {
                    miniCard(c, x, 62 + row * 10.0f, w, 0, next(), row == std::min(col, 3));
                }
            }
            break;
        case 1:  // Freecell: free cells, foundations, eight columns
            for (int i = 0; i < 8; ++i) {
                // The first four top cards lie face down and the last four face up.
                miniCard(c, 16 + i * 24.0f, 22, w, 0, next(), i >= 4);
                for (int row = 0; row < 4; ++row) {
                    miniCard(c, 16 + i * 24.0f, 62 + row * 11.0f, w, 0, next(), true);
                }
            }
            break;
        case 2:  // thirteen: a ring of piles round a middle card
            for (int i = 0; i < 8; ++i) {
                const float a = i * kPi / 4;
                // Eight piles on an ellipse, 64 across and 40 down from the middle card.
                miniCard(c, 100 + std::cos(a) * 64, 70 + std::sin(a) * 40, w, 0, next(), true);
            }
            miniCard(c, 100, 70, w + 4, 0, 2, true);
            break;
        case 3:  // Golf: columns and a discard pile
            for (int col = 0; col < 7; ++col) {
                for (int row = 0; row < 4; ++row) {
                    miniCard(c, 22 + col * 26.0f, 18 + row * 11.0f, w, 0, next(), true);
                }
            }
            // A face-down stock beside the face-up discard.
            miniCard(c, 80, 112, w, 0, 1, false);
            miniCard(c, 110, 112, w, 0, 3, true);
            break;
        default:  // Ruvod Adad: a race track of stones and the piles
            for (int i = 0; i < 12; ++i) {
                // Twelve stones, 16 pixels apart, along the bottom.
                c.fillShape(ellipse(14 + i * 16.0f, 122, 6, 4), whole(c), rgb(0xd9d2b8));
            }
            c.fillShape(ellipse(110, 114, 9, 7), whole(c), rgb(0x3fae3a));
            c.fillShape(circle(106, 109, 2), whole(c), kWhite);
            c.fillShape(circle(114, 109, 2), whole(c), kWhite);
            for (int i = 0; i < 5; ++i) {
                miniCard(c, 30 + i * 35.0f, 30, w, 0, next(), true);
                // The lower row alternates: cards 0, 2 and 4 are face up.
                miniCard(c, 30 + i * 35.0f, 76, w, 0, next(), i % 2 == 0);
            }
            break;
    }
    // A 3-pixel wooden frame round the whole preview.
    c.fillShape(ring({0.5f, 0.5f, 199.5f, 138.5f}, 6, 3), whole(c), rgb(0x5a3a1c));
    return c;
}

Canvas paintMenuPicture(Context& ctx, bool solo) {
    // The play-now panel stretches these over its right part: its description runs down the
    // picture's left side and, on a window 935 pixels wide, the panel ends before the right
    // edge of the picture with opponents. The art keeps to the part left free; the rest stays
    // transparent. Cards above the table reach up past the panel's title band.
    const int width = solo ? 415 : 494, height = solo ? 323 : 347;
    Canvas c(width, height);
    const float left = solo ? 222.0f : 172.0f;
    const float right = solo ? width - 10.0f : 398.0f;
    // The table starts at x = 222 or 172, leaving the left part free for the panel's description.
    const Box table{left, solo ? 110.0f : 150.0f, right, height - 12.0f};
    feltTable(c, table, solo ? 21 : 22);
    c.fillShape(ring(table, 14, 8), table,
                vertical(table.top, table.bottom, rgb(0xa5753f), rgb(0x5a3a1c)));
    if (solo) {
        for (int col = 0; col < 4; ++col) {
            // A triangle of columns, one to four cards long, with each column's last card face up.
            for (int row = 0; row <= col; ++row) {
                miniCard(c, left + 36 + col * 38.0f, table.top + 48 + row * 16.0f, 30, 0,
                         (col + row) % 4 + 1, row == col);
            }
        }
        for (int s = 1; s <= 4; ++s) {
            // Four cards across the top, each tilted a little more than the last, from -0.15 to
            // 0.15 radians.
            miniCard(c, left + s * 38.0f - 2, 46, 32, (s - 2.5f) * 0.1f, s, true);
        }
    } else {
        // Three hands fanned above the table, one for each seat.
        for (int seat = 0; seat < 3; ++seat) {
            const float cx = left + 42 + seat * 71.0f;
            for (int i = 0; i < 5; ++i) {
                const float a = (i - 2) * 0.2f;
                // Each seat fans five cards on an arc of radius 34; the middle seat (seat 1) sits
                // 14 pixels lower.
                miniCard(c, cx + std::sin(a) * 34, 125 - std::cos(a) * 34 + seat % 2 * 14, 28, a,
                         (seat + i) % 4 + 1, true);
            }
        }
        for (int i = 0; i < 4; ++i) {
            // Four cards in a row near the table's foot, one per suit.
            miniCard(c, left + 40 + i * 48.0f, height - 75.0f, 32, 0, i + 1, true);
        }
    }
    (void)ctx;
    return c;
}

}  // namespace datagen
