// The card pictures. Every card is 200 x 320 pixels (the card's 50 x 80 proportions); the
// corner index is large so that a card can be read when only its top strip shows in a pile.
#include "card_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace datagen {
namespace {

constexpr float kPi = 3.14159265f;

struct CardStyle {
    Colour red, diamond, club, black;
    Colour paperTop, paperBottom, edge;
    std::string rankFace;
    float rankPixels;
    bool jumboCentre;
};

CardStyle styleOf(int set) {
    CardStyle s;
    s.red = rgb(0xc8102e);
    s.diamond = s.red;
    s.black = rgb(0x161616);
    s.club = s.black;
    s.paperTop = rgb(0xffffff);
    s.paperBottom = rgb(0xf3f1ea);
    s.edge = rgb(0x4c5a52);
    s.rankFace = "condensedBold";
    s.rankPixels = 66;
    s.jumboCentre = false;
    if (set == 2) {
        s.diamond = rgb(0x1d5fc4);
        s.club = rgb(0x13803a);
    } else if (set == 3) {
        s.paperTop = rgb(0xfffdf4);
        s.paperBottom = rgb(0xf2ead4);
        s.rankFace = "serifCondBold";
        s.rankPixels = 78;
        s.jumboCentre = true;
    }
    return s;
}

Colour suitColour(const CardStyle& s, int suit) {
    switch (suit) {
        case 1:
            return s.diamond;
        case 2:
            return s.red;
        case 3:
            return s.club;
        default:
            return s.black;
    }
}

const char* rankText(int rank) {
    static const char* const kRanks[] = {"",  "A", "2", "3",  "4", "5", "6",
                                         "7", "8", "9", "10", "J", "Q", "K"};
    return kRanks[rank];
}

// The half-side is 0.7 × size, wider than the 0.5 × size half-height that suitShape maps the unit
// shape to. Suit shapes spread up to about 0.9 unit (0.45 × size) sideways, so this box keeps
// every shape and its anti-aliased edge inside the region that fillShape samples.
Box around(float cx, float cy, float size) {
    return {cx - size * 0.7f, cy - size * 0.7f, cx + size * 0.7f, cy + size * 0.7f};
}

// Paints a suit symbol with a faint lighter top so it does not look flat.
void paintSuit(Canvas& c, int suit, float cx, float cy, float size, const Colour& colour,
               bool flipped = false) {
    // The light tone is 22% of the way to white. The gradient runs over the symbol's height from
    // light to full colour. When flipped, the ends swap, so the lighter end stays at the symbol's
    // own top, which now points down.
    const Colour light = mix(colour, rgb(0xffffff), 0.22f);
    c.fillShape(
        suitShape(suit, cx, cy, size, flipped), around(cx, cy, size),
        vertical(cy - size / 2, cy + size / 2, flipped ? colour : light, flipped ? light : colour));
}

// The whole canvas is first filled with the edge colour, so the four corners outside the rounded
// body keep that colour. The body is then painted with the paper gradient, and a thin line is
// drawn 2.5 px inside the outline.
void paintPaper(Canvas& c, const CardStyle& s) {
    c.fill(s.edge);
    const Box body{0.5f, 0.5f, kCardWidth - 0.5f, kCardHeight - 0.5f};
    c.fillShape(roundedRect(body, 14), body, vertical(0, kCardHeight, s.paperTop, s.paperBottom));
    c.fillShape(ring({2.5f, 2.5f, kCardWidth - 2.5f, kCardHeight - 2.5f}, 12, 1.6f), body,
                rgb(0xb9b6ab));
}

// A card fanned in a column shows only its top strip: the next card lies 15.2 units nearer
// the player on a card 80 units long. It sits one unit higher too, so seen from the
// table's camera it covers a little more than that; a unit and a quarter allows for the
// views that look at a column from lowest.
constexpr float kPixelsPerUnit = kCardHeight / 80.0f;
constexpr float kShownStrip = (15.2f - 1.25f) * kPixelsPerUnit;
constexpr float kIndexTop = 6;
constexpr float kIndexLeft = 12;

// How far the ink of the rank texts reaches above and below the baseline at the face's
// present size, the extremes over every rank so that all thirteen share one baseline.
struct Ink {
    // above is the rows above the baseline (glyph top). below is the rows under it (rows − top).
    int above = 0, below = 0;
};

// This reads whichever pixel size the face was last given, so it must be called after
// setPixelSize. It takes maxima over the glyphs of all thirteen rank texts, including both
// characters of "10".
Ink rankInk(const TextPainter& face) {
    Ink ink;
    for (int rank = 1; rank <= 13; ++rank) {
        for (const char* p = rankText(rank); *p != 0; ++p) {
            const GlyphBitmap g = face.glyph(static_cast<unsigned char>(*p));
            ink.above = std::max(ink.above, g.top);
            ink.below = std::max(ink.below, g.rows - g.top);
        }
    }
    return ink;
}

// The corner index: rank at the top left, suit at the top right, the same turned half way
// round at the bottom. Both lie wholly inside the strip a fanned card shows, so the tails
// of "Q" and "J" are not cut off by the card above; the rank is drawn as large as that
// allows, up to the set's size.
void paintIndex(Context& ctx, Canvas& c, const CardStyle& s, int suit, int rank) {
    // The layer is only 92 px tall. Its half-turned copy is placed at 320 − 92 = 228, so the
    // bottom index ends flush with the bottom edge.
    constexpr int kStrip = 92;
    Canvas layer(kCardWidth, kStrip);
    const Colour colour = suitColour(s, suit);
    TextPainter& face = ctx.face(s.rankFace);
    // The size steps down one pixel at a time from the set's size. It stops at the first size
    // where 6 px of top margin plus the tallest ascent and deepest descent fit within 55.8 px. The
    // face keeps the last size tried.
    int pixels = static_cast<int>(s.rankPixels);
    Ink ink;
    for (; pixels > 12; --pixels) {
        face.setPixelSize(pixels);
        ink = rankInk(face);
        if (kIndexTop + ink.above + ink.below <= kShownStrip) {
            break;
        }
    }
    // Putting the baseline at top margin + ascent makes the tallest glyph start exactly 6 px below
    // the card's top.
    const float baseline = kIndexTop + ink.above;
    const int capHeight = face.capHeight();
    // The pip is capped at 44 px (50 px in the large-print set) and at 95% of the cap height, so
    // it is never taller than the capital letters beside it.
    const float pip = std::min(s.jumboCentre ? 50.0f : 44.0f, capHeight * 0.95f);
    // This is the pip centre: 14 px from the right edge plus about half the pip's width. For a 44
    // px pip it is 200 − 14 − 22.88 = 163.12.
    const float pipX = kCardWidth - 14 - pip * 0.52f;
    const std::string text = rankText(rank);
    // "10" is the widest rank: narrower type keeps it clear of the pip.
    const float room = pipX - pip * 0.6f - 6 - kIndexLeft;
    if (face.measure(text) > room) {
        // The size is scaled by room / width and truncated. For example, a 66 px face measuring
        // 130 px wide becomes int(66 × 118.72 / 130) = 60. Only the height search above sets the
        // baseline, so a narrower rank keeps it.
        face.setPixelSize(static_cast<int>(pixels * room / face.measure(text)));
    }
    face.draw(layer, text, kIndexLeft, baseline, colour);
    // The pip centre sits half a cap height above the baseline, so it lines up with the middle of
    // the capital letters.
    paintSuit(layer, suit, pipX, baseline - capHeight / 2.0f, pip, colour);
    c.draw(layer, 0, 0);
    // The half-turned copy makes the bottom index read correctly when the card is viewed from the
    // other end.
    c.draw(layer.rotated180(), 0, kCardHeight - kStrip);
}

void paintPips(Canvas& c, const CardStyle& s, int suit, int rank) {
    struct Pip {
        float col, row;
    };
    // This is indexed by rank, so entry 0 is an empty filler. col −1, 0 or 1 picks a column 44 px
    // either side of the centre. row runs from 0 to 1 over the span from y 100 to y 220. Ranks 1
    // to 10 have entries; an ace and the large-print set never reach this table.
    static const std::vector<std::vector<Pip>> kLayouts = {
        {},
        {{0, 0.5f}},
        {{0, 0}, {0, 1}},
        {{0, 0}, {0, 0.5f}, {0, 1}},
        {{-1, 0}, {1, 0}, {-1, 1}, {1, 1}},
        {{-1, 0}, {1, 0}, {0, 0.5f}, {-1, 1}, {1, 1}},
        {{-1, 0}, {1, 0}, {-1, 0.5f}, {1, 0.5f}, {-1, 1}, {1, 1}},
        {{-1, 0}, {1, 0}, {0, 0.25f}, {-1, 0.5f}, {1, 0.5f}, {-1, 1}, {1, 1}},
        {{-1, 0}, {1, 0}, {0, 0.25f}, {-1, 0.5f}, {1, 0.5f}, {0, 0.75f}, {-1, 1}, {1, 1}},
        {{-1, 0},
         {1, 0},
         {-1, 1 / 3.0f},
         {1, 1 / 3.0f},
         {0, 0.5f},
         {-1, 2 / 3.0f},
         {1, 2 / 3.0f},
         {-1, 1},
         {1, 1}},
        {{-1, 0},
         {1, 0},
         {0, 1 / 6.0f},
         {-1, 1 / 3.0f},
         {1, 1 / 3.0f},
         {-1, 2 / 3.0f},
         {1, 2 / 3.0f},
         {0, 5 / 6.0f},
         {-1, 1},
         {1, 1}},
    };
    const Colour colour = suitColour(s, suit);
    // An ace, or any pip card of the large-print set, gets one large centre symbol with a soft
    // drop shadow instead of a pip layout.
    if (rank == 1 || s.jumboCentre) {
        const float size = rank == 1 ? 104 : 92;
        constexpr int kSide = 160;
        // The shadow is drawn 2 px right and 3 px down of the centre on a 160 px square and
        // blurred. It is then placed at (20, 80), so the square's centre (80, 80) lands on the
        // card centre (100, 160).
        Canvas shadow(kSide, kSide);
        shadow.fillShape(suitShape(suit, kSide / 2 + 2, kSide / 2 + 3, size),
                         around(kSide / 2 + 2, kSide / 2 + 3, size), Colour{0, 0, 0, 0.28f});
        shadow.blur(3, 2);
        c.draw(shadow, 100 - kSide / 2, 160 - kSide / 2);
        paintSuit(c, suit, 100, 160, size, colour);
        if (s.jumboCentre && rank > 1) {
            // The count under the jumbo pip keeps the large-print set easy to read.
            return;
        }
        return;
    }
    const float top = 100, bottom = 220;
    // Ranks 9 and 10 use smaller pips because their layouts have more rows.
    const float size = rank >= 9 ? 31.0f : 36.0f;
    for (const Pip& p : kLayouts[rank]) {
        const float x = 100 + p.col * 44;
        const float y = top + (bottom - top) * p.row;
        // Pips strictly below the middle row are turned upside down, so the card looks the same
        // either way up. A pip exactly on row 0.5 stays upright.
        paintSuit(c, suit, x, y, size, colour, p.row > 0.5f);
    }
}

// The panel is a rounded cream gradient, tinted 8% towards the suit colour. It gets a 3 px
// suit-coloured border and a thin gold ring inset 5 px. All three are clipped to the panel box.
void paintCourt(Context& ctx, Canvas& c, const CardStyle& s, int suit, int rank) {
    const Colour colour = suitColour(s, suit);
    const Colour gold = rgb(0xc9a13b);
    const Box panel{34, 82, 166, 238};
    c.fillShape(
        roundedRect(panel, 8), panel,
        vertical(panel.top, panel.bottom, rgb(0xfdf6e3), mix(rgb(0xf0dfb4), colour, 0.08f)));
    c.fillShape(ring(panel, 8, 3), panel, colour);
    c.fillShape(ring({39, 87, 161, 233}, 5, 1.5f), panel, gold);
    // Headwear over the letter: a crown for the king, a circlet for the queen, a plume for
    // the jack.
    const float cx = 100;
    if (rank == 13) {
        // A seven-point outline forms three spikes, at x − 34, x and x + 34. The balls below are
        // placed just above those spike tips, at y 101, 95 and 101.
        c.fillShape(polygon({cx - 30, 132, cx - 34, 102, cx - 17, 118, cx, 96, cx + 17, 118,
                             cx + 34, 102, cx + 30, 132}),
                    {60, 90, 140, 136}, vertical(96, 132, rgb(0xf2d16b), gold));
        for (float dx : {-34.0f, 0.0f, 34.0f}) {
            c.fillShape(circle(cx + dx, dx == 0 ? 95 : 101, 4), {50, 85, 150, 110}, gold);
        }
    } else if (rank == 12) {
        c.fillShape(roundedRect({cx - 28, 118, cx + 28, 130}, 5), {60, 110, 140, 135},
                    vertical(118, 130, rgb(0xf2d16b), gold));
        for (int i = -2; i <= 2; ++i) {
            // The bead heights are 112 − (2 − |i|) × 3, giving 106 in the middle, 109 beside it
            // and 112 at the ends. This makes an arched row.
            c.fillShape(circle(cx + i * 12, 112 - (2 - std::abs(i)) * 3, 4.5f), {60, 95, 140, 125},
                        gold);
        }
    } else {
        c.fillShape(ellipse(cx + 6, 110, 9, 20), {80, 85, 120, 135},
                    vertical(90, 130, mix(colour, rgb(0xffffff), 0.3f), colour));
        c.fillShape(roundedRect({cx - 24, 122, cx + 24, 132}, 4), {60, 115, 140, 135},
                    vertical(122, 132, rgb(0xf2d16b), gold));
    }
    TextPainter& serif = ctx.face("serifBold");
    serif.setPixelSize(92);
    // The letter is drawn twice: first a shadow 2 px right and down at 18% black, then the letter
    // itself in the suit colour.
    serif.drawCentred(c, rankText(rank), cx + 2, 214, Colour{0, 0, 0, 0.18f});
    serif.drawCentred(c, rankText(rank), cx, 212, colour);
    // The two small suit marks sit at opposite corners of the panel, and the lower one is flipped.
    // This keeps the face symmetric under a half turn.
    paintSuit(c, suit, 52, 100, 18, colour);
    paintSuit(c, suit, 148, 220, 18, colour, true);
}

void paintBackPattern(Canvas& c, const Colour& dark, const Colour& light, uint32_t seed) {
    const Box inner{12, 12, kCardWidth - 12.0f, kCardHeight - 12.0f};
    c.fillShape(roundedRect(inner, 8), inner, [&](float x, float y) {
        // A lattice of diamonds with a soft sheen.
        const float u = (x + y) / 18.0f, v = (x - y) / 18.0f;
        const float fu = u - std::floor(u), fv = v - std::floor(v);
        const float line = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
        const float sheen = 0.12f * std::sin((x + y * 0.6f) / 60.0f);
        // The base blend moves between dark and light by 0.25, ±0.12 of slow sine sheen, and up to
        // 0.06 of noise. The noise repeats every 64 cells of 20 px, far wider than the card. The
        // seed is the back's number, so each design's grain differs.
        Colour base =
            mix(dark, light, 0.25f + sheen + 0.06f * fractalNoise(x / 20, y / 20, 64, seed, 2));
        if (line < 0.09f) {
            base = mix(base, light, 0.75f);
        }
        return base;
    });
    c.fillShape(ring(inner, 8, 2.5f), inner, light);
}

void paintMedallion(Context& ctx, Canvas& c, const Colour& dark, const Colour& light) {
    const float cx = kCardWidth / 2.0f, cy = kCardHeight / 2.0f;
    // A light disc of radius 44 is drawn under a dark disc of radius 39, leaving a 5 px light rim.
    // The radial centre is raised 10 px, so the inner disc is lighter towards its top.
    c.fillShape(circle(cx, cy, 44), {50, 110, 150, 210}, light);
    c.fillShape(circle(cx, cy, 39), {50, 110, 150, 210},
                radial(cx, cy - 10, 45, mix(dark, light, 0.35f), dark));
    for (int i = 0; i < 4; ++i) {
        // The angles are 45° plus quarter turns, at radius 26, with y pointing down. Suit 1 falls
        // bottom right (about 118.4, 178.4), suit 2 bottom left, suit 3 top left and suit 4 top
        // right.
        const float a = i * kPi / 2 + kPi / 4;
        c.fillShape(suitShape(i + 1, cx + std::cos(a) * 26, cy + std::sin(a) * 26, 14),
                    {50, 110, 150, 210}, light);
    }
    TextPainter& serif = ctx.face("serifBold");
    serif.setPixelSize(40);
    serif.drawCentred(c, "Q", cx, cy + 14, light);
}

void paintPark(Canvas& c) {
    const Box inner{12, 12, kCardWidth - 12.0f, kCardHeight - 12.0f};
    // The scene is painted on a separate full-size canvas and only later cut to the rounded inner
    // frame. That lets sky, hills and trees be drawn over the whole area without spilling past the
    // border.
    Canvas scene(kCardWidth, kCardHeight);
    scene.fill(vertical(12, 170, rgb(0x5fa8e6), rgb(0xcfe9f7)));
    scene.fillShape(circle(148, 64, 18), {120, 40, 175, 90}, rgb(0xfff3c4));
    for (int i = 0; i < 3; ++i) {
        // Each cloud steps 50 px right and 22 px lower. Each is two overlapping ellipses united
        // into one shape, so the 85% white is not applied twice where they overlap.
        const float y = 70 + i * 22.0f, x = 40 + i * 50.0f;
        scene.fillShape(unite({ellipse(x, y, 24, 9), ellipse(x + 14, y - 6, 15, 9)}),
                        {x - 30, y - 20, x + 40, y + 12}, Colour{1, 1, 1, 0.85f});
    }
    auto hill = [&](float base, float amp, float phase, const Colour& top, const Colour& bottom) {
        // The inside test is everything below a sine line. Its wavelength is 2π × 38 ≈ 239 px, and
        // amp pixels is its swing. The second hill is drawn later and lower, so it covers the
        // first.
        scene.fillShape(
            [=](float x, float y) { return y > base + amp * std::sin(x / 38.0f + phase); },
            {0, base - amp, kCardWidth, kCardHeight},
            vertical(base - amp, kCardHeight, top, bottom));
    };
    hill(176, 14, 0.5f, rgb(0x8cc46a), rgb(0x5e9a44));
    hill(206, 12, 2.2f, rgb(0x6fb04f), rgb(0x3f7f33));
    // A pond and two trees.
    scene.fillShape(ellipse(112, 262, 52, 16), {60, 240, 170, 285},
                    vertical(246, 278, rgb(0x7fc1e8), rgb(0x3f86c0)));
    for (float tx : {46.0f, 160.0f}) {
        // The left tree (x 46) stands lower, on the nearer hill, than the right one (x 160). Each
        // has an 8 × 34 px trunk and three overlapping circles as a crown, lit from the upper
        // left.
        const float ty = tx < 100 ? 214 : 196;
        scene.fillShape(roundedRect({tx - 4, ty, tx + 4, ty + 34}, 2),
                        {tx - 5, ty, tx + 5, ty + 35}, rgb(0x6b4a2b));
        scene.fillShape(unite({circle(tx, ty - 6, 20), circle(tx - 13, ty + 6, 14),
                               circle(tx + 13, ty + 6, 14)}),
                        {tx - 30, ty - 30, tx + 30, ty + 24},
                        radial(tx - 6, ty - 14, 34, rgb(0x5fae4a), rgb(0x2d6b2a)));
    }
    Canvas masked(kCardWidth, kCardHeight);
    masked.fillShape(roundedRect(inner, 8), inner, [&](float x, float y) {
        // Every subsample of a pixel truncates to the same scene pixel, so the scene is copied
        // unchanged inside. Only the rounded edge gets partial coverage.
        return scene.at(static_cast<int>(x), static_cast<int>(y));
    });
    c.draw(masked, 0, 0);
    c.fillShape(ring(inner, 8, 2.5f), inner, rgb(0x2f6b3a));
}

void paintAbstract(Canvas& c) {
    const Box inner{12, 12, kCardWidth - 12.0f, kCardHeight - 12.0f};
    Canvas art(kCardWidth, kCardHeight, rgb(0x1b1d3a));
    const Colour palette[] = {rgb(0xe94f37), rgb(0xf6c026), rgb(0x3f88c5),
                              rgb(0x44bba4), rgb(0xf2f2f2), rgb(0x8e44ad)};
    // The fixed seed makes the arrangement identical on every run. next() steps a linear
    // congruential generator and returns bits 8 to 23, giving 0 to 65535.
    uint32_t state = 12345;
    auto next = [&]() {
        state = state * 1103515245u + 12345u;
        return (state >> 8) & 0xffff;
    };
    for (int i = 0; i < 16; ++i) {
        // x and y fall anywhere on the card. The size r ranges from 14 to 53, and one of six
        // palette colours is chosen.
        const float x = next() % kCardWidth, y = next() % kCardHeight;
        const float r = 14 + next() % 40;
        const Colour col = palette[next() % 6];
        // Shapes cycle through a flat rounded bar, a disc and an upward-pointing triangle. Their
        // 80–85% opacity lets overlapping shapes show through one another.
        if (i % 3 == 0) {
            art.fillShape(roundedRect({x - r, y - r / 2, x + r, y + r / 2}, 3),
                          {x - r, y - r, x + r, y + r}, Colour{col.r, col.g, col.b, 0.85f});
        } else if (i % 3 == 1) {
            art.fillShape(circle(x, y, r), {x - r, y - r, x + r, y + r},
                          Colour{col.r, col.g, col.b, 0.8f});
        } else {
            art.fillShape(polygon({x, y - r, x + r, y + r, x - r, y + r}),
                          {x - r, y - r, x + r, y + r}, Colour{col.r, col.g, col.b, 0.8f});
        }
    }
    Canvas masked(kCardWidth, kCardHeight);
    masked.fillShape(roundedRect(inner, 8), inner, [&](float x, float y) {
        return art.at(static_cast<int>(x), static_cast<int>(y));
    });
    c.draw(masked, 0, 0);
    c.fillShape(ring(inner, 8, 2.5f), inner, rgb(0xf6c026));
}

}  // namespace

Shape suitShape(int suit, float cx, float cy, float size, bool flipped) {
    // s is half the requested height. map turns a pixel into unit coordinates around (cx, cy).
    // Negating v for flipped mirrors the shape top to bottom about cy.
    const float s = size / 2.0f;
    const float sign = flipped ? -1.0f : 1.0f;
    // Unit shapes in -1..1 with y downwards.
    auto map = [=](float x, float y, float& u, float& v) {
        u = (x - cx) / s;
        v = sign * (y - cy) / s;
    };
    switch (suit) {
        case 1:
            return [=](float x, float y) {
                float u, v;
                map(x, y, u, v);
                // The diamond is a superellipse with exponent 0.9, which gives slightly concave
                // sides, narrowed by 0.8. At u = 0 it spans |v| ≤ 1, and at v = 0 it spans |u| ≤
                // 0.8.
                return std::pow(std::fabs(u) / 0.8f, 0.9f) + std::pow(std::fabs(v), 0.9f) <= 1.0f;
            };
        case 2: {
            // The heart is two lobes at v −0.42 plus a triangle from v −0.3 down to a point at v
            // 0.98. Because y points down, the point is at the bottom.
            const Shape body = unite({circle(-0.5f, -0.42f, 0.53f), circle(0.5f, -0.42f, 0.53f),
                                      polygon({-1.0f, -0.3f, 1.0f, -0.3f, 0.0f, 0.98f})});
            return [=](float x, float y) {
                float u, v;
                map(x, y, u, v);
                return body(u, v);
            };
        }
        case 3: {
            // The club is three leaves (top, left, right) with a small centre disc filling the gap
            // between them. A stem widens into a foot along the bottom edge.
            const Shape body = unite({circle(0.0f, -0.5f, 0.42f), circle(-0.48f, 0.1f, 0.42f),
                                      circle(0.48f, 0.1f, 0.42f), circle(0.0f, -0.05f, 0.24f),
                                      polygon({-0.07f, 0.0f, 0.07f, 0.0f, 0.12f, 0.55f, 0.36f,
                                               0.98f, -0.36f, 0.98f, -0.12f, 0.55f})});
            return [=](float x, float y) {
                float u, v;
                map(x, y, u, v);
                return body(u, v);
            };
        }
        default: {
            // The spade is two low lobes at v 0.2 with a triangle rising to a point at v −1. The
            // stem is the club's, starting lower at v 0.3.
            const Shape body = unite({circle(-0.47f, 0.2f, 0.5f), circle(0.47f, 0.2f, 0.5f),
                                      polygon({-0.96f, 0.08f, 0.96f, 0.08f, 0.0f, -1.0f}),
                                      polygon({-0.07f, 0.3f, 0.07f, 0.3f, 0.12f, 0.62f, 0.36f,
                                               0.98f, -0.36f, 0.98f, -0.12f, 0.62f})});
            return [=](float x, float y) {
                float u, v;
                map(x, y, u, v);
                return body(u, v);
            };
        }
    }
}

// The paper is painted first and the index last, so the corner indices lie over any centre art.
// Ranks 11 to 13 get the court panel; lower ranks get pips.
Canvas paintCardFace(Context& ctx, int set, int suit, int rank) {
    const CardStyle style = styleOf(set);
    Canvas c(kCardWidth, kCardHeight);
    paintPaper(c, style);
    if (rank >= 11) {
        paintCourt(ctx, c, style, suit, rank);
    } else {
        paintPips(c, style, suit, rank);
    }
    paintIndex(ctx, c, style, suit, rank);
    return c;
}

// Every back uses set 1's paper. Number 6 is the park and number 2 the abstract art. Other numbers
// are looked up in the theme table, and an unlisted number returns the plain paper.
Canvas paintCardBack(Context& ctx, int number) {
    Canvas c(kCardWidth, kCardHeight);
    const CardStyle paper = styleOf(1);
    paintPaper(c, paper);
    struct Theme {
        int number;
        uint32_t dark, light;
    };
    static const Theme kThemes[] = {{1, 0x1c3f8c, 0x9cc2ff},
                                    {3, 0xb8500f, 0xffc98a},
                                    {4, 0x1f6b35, 0xa6e3a1},
                                    {7, 0xb23a78, 0xffb3d9},
                                    {8, 0xb88a00, 0xfff09a}};
    if (number == 6) {
        paintPark(c);
        return c;
    }
    if (number == 2) {
        paintAbstract(c);
        return c;
    }
    for (const Theme& t : kThemes) {
        if (t.number == number) {
            paintBackPattern(c, rgb(t.dark), rgb(t.light), static_cast<uint32_t>(number));
            paintMedallion(ctx, c, rgb(t.dark), rgb(t.light));
        }
    }
    return c;
}

Canvas paintWildCard(Context& ctx) {
    Canvas c(kCardWidth, kCardHeight);
    paintPaper(c, styleOf(1));
    const Box panel{22, 70, 178, 250};
    c.fillShape(roundedRect(panel, 12), panel, [](float x, float y) {
        // h rises along the diagonal at one radian per 90 px. The three channels are sine waves
        // about a third of a turn (2.1 rad) apart, which sweeps the hues.
        const float h = (x + y) / 90.0f;
        return Colour{0.55f + 0.45f * std::sin(h), 0.55f + 0.45f * std::sin(h + 2.1f),
                      0.55f + 0.45f * std::sin(h + 4.2f), 1.0f};
    });
    std::vector<float> star;
    for (int i = 0; i < 10; ++i) {
        // The star has ten vertices starting straight up and stepping 36°. They alternate between
        // radius 62 and radius 26 around (100, 160), which makes a five-pointed star.
        const float a = -kPi / 2 + i * kPi / 5;
        const float r = i % 2 == 0 ? 62 : 26;
        star.push_back(100 + std::cos(a) * r);
        star.push_back(160 + std::sin(a) * r);
    }
    c.fillShape(polygon(star), {30, 90, 170, 230},
                radial(100, 150, 70, rgb(0xffffff), rgb(0xfff1a8)));
    TextPainter& heavy = ctx.face("heavy");
    heavy.setPixelSize(40);
    heavy.drawCentred(c, "WILD", 101, 55, Colour{0, 0, 0, 0.2f});
    heavy.drawCentred(c, "WILD", 100, 53, rgb(0x5b2a86));
    // The bottom label is drawn at the same spot on its own 64 px strip, then turned half round
    // and placed at y 256. It reads upside down at the card's foot.
    Canvas bottom(kCardWidth, 64);
    heavy.drawCentred(bottom, "WILD", 100, 53, rgb(0x5b2a86));
    c.draw(bottom.rotated180(), 0, kCardHeight - 64);
    for (int suit = 1; suit <= 4; ++suit) {
        // Diamond is at the left (50, 160), heart at the right (150, 160), club at the top (100,
        // 94) and spade at the bottom (100, 226).
        const float x = 100 + (suit == 1 ? -50 : suit == 2 ? 50 : 0);
        const float y = 160 + (suit == 3 ? -66 : suit == 4 ? 66 : 0);
        if (suit <= 2) {
            paintSuit(c, suit, x, y, 22, rgb(0xc8102e));
        } else {
            paintSuit(c, suit, x, y, 22, rgb(0x161616));
        }
    }
    return c;
}

Canvas paintEmptySlot() {
    // Drawn over the table with an additive blend: black leaves the table as it is.
    Canvas c(kCardWidth, kCardHeight, rgb(0x000000));
    // The slot shows a dark rounded body inset 4 px, a 4 px outline ring, a fainter inner ring
    // inset 14 px and a 70 px club in the centre. All are dark tones, so the additive blend only
    // slightly brightens the table.
    const Box body{4, 4, kCardWidth - 4.0f, kCardHeight - 4.0f};
    c.fillShape(roundedRect(body, 14), body, rgb(0x141814));
    c.fillShape(ring(body, 14, 4), body, rgb(0x6f7f70));
    const Box inner{14, 14, kCardWidth - 14.0f, kCardHeight - 14.0f};
    c.fillShape(ring(inner, 8, 1.5f), inner, rgb(0x3c463d));
    c.fillShape(suitShape(3, 100, 160, 70), around(100, 160, 70), rgb(0x2c342d));
    return c;
}

Canvas paintOwnerColour(const Colour& colour) {
    // A glow round the edge over a light tint, laid over the face while a card is highlighted.
    Canvas c(100, 160);
    c.fill([&](float x, float y) {
        const float d = std::min(std::min(x, 100 - x), std::min(y, 160 - y));
        // d is the distance to the nearest edge, and edge falls from 1 at the border to 0 at 16 px
        // in. Alpha is 0.22 + 0.7 × edge². That is 0.92 at the border, 0.395 at d = 8, and 0.22 at
        // the centre.
        const float edge = std::clamp(1.0f - d / 16.0f, 0.0f, 1.0f);
        return Colour{colour.r, colour.g, colour.b, 0.22f + 0.7f * edge * edge};
    });
    return c;
}

}  // namespace datagen
