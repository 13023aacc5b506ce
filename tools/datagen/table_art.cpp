// The table's pictures. Surfaces that repeat over a mesh (felt, wood) tile seamlessly: their
// noise repeats with the texture.
#include "table_art.h"

#include <algorithm>
#include <cmath>

namespace datagen {
namespace {

// A box covering the whole canvas, used as the bounds for shapes that may reach anywhere on it.
Box whole(const Canvas& c) {
    return {0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())};
}

}  // namespace

Canvas paintHudPanel() {
    Canvas c(128, 128);
    // Header: a dark title strip with a light rule under it.
    c.fillShape(roundedRect({0, 0, 128, 18}, 0), whole(c),
                vertical(0, 18, rgb(0x0b5a78), rgb(0x003247)));
    // This overlaps the last 1.5 rows of the header strip, so the rule sits at its foot.
    c.fillShape(roundedRect({0, 16.5f, 128, 18}, 0), whole(c), rgb(0x49acde));
    // Body: one translucent row, repeated once per player.
    c.fillShape(
        roundedRect({0, 62, 128, 80}, 0), whole(c),
        vertical(62, 80, Colour{0.02f, 0.16f, 0.22f, 0.78f}, Colour{0.0f, 0.1f, 0.15f, 0.78f}));
    // The rule is drawn on the body's last row, over the translucent fill.
    c.fillShape(roundedRect({0, 79, 128, 80}, 0), whole(c), Colour{0.29f, 0.67f, 0.87f, 0.5f});
    return c;
}

Canvas paintHighScorePanel() {
    Canvas c(256, 256);
    // Cap band (top and bottom of the table): a framed, gently lit plate.
    const Box cap{0, 0, 256, 70};
    c.fillShape(roundedRect(cap, 0), whole(c), vertical(0, 70, rgb(0x1b7ea6), rgb(0x003a52)));
    c.fillShape(roundedRect({0, 0, 256, 3}, 0), whole(c), rgb(0x9fd6f0));
    c.fillShape(roundedRect({0, 67, 256, 70}, 0), whole(c), rgb(0x012c3d));
    // Row band: a light translucent row with a thin separator.
    c.fillShape(
        roundedRect({0, 72, 256, 95}, 0), whole(c),
        vertical(72, 95, Colour{0.06f, 0.22f, 0.3f, 0.85f}, Colour{0.02f, 0.14f, 0.2f, 0.85f}));
    c.fillShape(roundedRect({0, 94, 256, 95}, 0), whole(c), Colour{0.6f, 0.85f, 1.0f, 0.45f});
    return c;
}

Canvas paintPlayerBox(const Colour& colour) {
    Canvas c(128, 256);
    const Box b{3, 3, 125, 253};
    c.fillShape(roundedRect(b, 14), b, Colour{colour.r, colour.g, colour.b, 0.16f});
    c.fillShape(ring(b, 14, 5), b, Colour{colour.r, colour.g, colour.b, 0.85f});
    c.fillShape(ring({9, 9, 119, 247}, 9, 1.5f), b, Colour{1, 1, 1, 0.45f});
    return c;
}

Canvas paintParticle(bool smoke) {
    Canvas c(64, 64, rgb(0x000000));
    c.fill([smoke](float x, float y) {
        const float d = std::hypot(x - 32, y - 32) / 30.0f;
        float v = std::clamp(1 - d, 0.0f, 1.0f);
        // Smoothstep: 1 at the centre and 0 from 30 pixels out, with soft shoulders; halfway (15
        // pixels) gives 0.5.
        v = v * v * (3 - 2 * v);
        if (smoke) {
            // Smoke keeps 55–100% of the falloff depending on the noise, which breaks the disc
            // into puffs.
            v *= 0.55f + 0.45f * fractalNoise(x / 10, y / 10, 64, 5, 3);
            return Colour{v * 0.75f, v * 0.75f, v * 0.78f, 1};
        }
        return Colour{v, v, v, 1};
    });
    return c;
}

Canvas paintPointingArrow() {
    Canvas c(64, 64);
    c.fill([](float x, float y) {
        const float across = std::fabs(y - 32) / 32.0f;
        // The shine is brightest along the middle row. A quarter of the height off centre (across
        // 0.5), it is e^-2 ≈ 0.14.
        const float shine = std::exp(-across * across * 8);
        const Colour base = mix(rgb(0x1f9a3a), rgb(0x0b5a20), across);
        return mix(base, rgb(0xb9ffb0), shine * 0.5f + 0.1f * std::sin(x / 4));
    });
    return c;
}

Canvas paintSky(int face) {
    Canvas c(256, 256);
    if (face == 1) {  // overhead: a deep blue with thin clouds
        c.fill([](float x, float y) {
            const float n = fractalNoise(x / 32, y / 32, 8, 31, 4);
            // Clouds appear only where the noise exceeds 0.55, and are never more than 70% white.
            return mix(rgb(0x2f79c8), rgb(0xffffff), std::clamp((n - 0.55f) * 2.2f, 0.0f, 0.7f));
        });
    } else if (face == 2) {  // underfoot: meadow
        c.fill([](float x, float y) {
            const float n = fractalNoise(x / 16, y / 16, 16, 41, 4);
            return mix(rgb(0x2f6a26), rgb(0x6aa84a), n);
        });
    } else {  // the four sides: sky fading to a haze over distant hills
        c.fill([](float x, float y) {
            const float n = fractalNoise(x / 32, y / 24, 8, 17, 4);
            Colour sky = mix(rgb(0x2f79c8), rgb(0xd8eef9), std::clamp(y / 180.0f, 0.0f, 1.0f));
            sky = mix(sky, rgb(0xffffff),
                      std::clamp((n - 0.58f) * 2.5f, 0.0f, 0.75f) * (1 - y / 200.0f));
            // Both sines make whole cycles (3 and 7) across 256 pixels, so the ridge has the same
            // height at both side edges. It stays between rows 168 and 212.
            const float ridge = 190 + 14 * std::sin(x * 2 * 3.14159265f / 256 * 3) +
                                8 * std::sin(x * 2 * 3.14159265f / 256 * 7 + 1);
            if (y > ridge) {
                // Below the ridge, the hills darken over 40 rows.
                return mix(rgb(0x6f9a80), rgb(0x3f6f48),
                           std::clamp((y - ridge) / 40.0f, 0.0f, 1.0f));
            }
            return sky;
        });
    }
    return c;
}

Canvas paintFelt(const Colour& centre, const Colour& edge, uint32_t seed) {
    Canvas c(256, 256);
    c.fill([&](float x, float y) {
        const float n = fractalNoise(x / 4, y / 4, 64, seed, 3);
        const float weave = 0.03f * std::sin(x * 1.7f) * std::sin(y * 1.7f);
        // Noise shifts the colour at most a quarter of the way toward the edge colour, and the
        // brightness between 0.94 and 1.06. A faint ±3% weave is added on top.
        return scaled(mix(centre, edge, 0.25f * n), 0.94f + 0.12f * n + weave);
    });
    return c;
}

Canvas paintWood() {
    Canvas c(256, 256);
    c.fill([](float x, float y) {
        const float n = fractalNoise(x / 64, y / 8, 4, 53, 3);
        // The stripes run along the rows, repeating about every 2π·5 ≈ 31 pixels, bent by the
        // noise.
        const float grain = 0.5f + 0.5f * std::sin(y / 5.0f + n * 9.0f);
        return mix(rgb(0x5a3419), rgb(0x9a6234), 0.35f + 0.5f * grain * n + 0.15f * n);
    });
    return c;
}

Canvas paintClockFace() {
    Canvas c(128, 128);
    c.fill(radial(64, 64, 64, rgb(0x222a30), rgb(0x0d1114)));
    c.fillShape(ring({2, 2, 126, 126}, 62, 6), whole(c),
                vertical(0, 128, rgb(0xffe27a), rgb(0xc98a10)));
    for (int i = 0; i < 12; ++i) {
        // Dots are placed every 30 degrees clockwise from the top. Indices 0, 3, 6 and 9 (twelve,
        // three, six and nine o'clock) get the larger dots.
        const float a = i * 3.14159265f / 6;
        const float x = 64 + std::sin(a) * 50, y = 64 - std::cos(a) * 50;
        c.fillShape(circle(x, y, i % 3 == 0 ? 4.0f : 2.5f), whole(c), rgb(0xf2f2f2));
    }
    return c;
}

}  // namespace datagen
