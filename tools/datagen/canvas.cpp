// Drawing operations of the generator's picture type.
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace datagen {

Colour rgb(uint32_t hex, float alpha) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f,
            alpha};
}

// Linear blend of all four channels. t is not clamped, so values outside 0 to 1 extrapolate;
// vertical and radial clamp it first.
Colour mix(const Colour& a, const Colour& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Multiplies the colour channels, caps each at 1 and leaves alpha unchanged.
Colour scaled(const Colour& c, float factor) {
    return {std::min(1.0f, c.r * factor), std::min(1.0f, c.g * factor),
            std::min(1.0f, c.b * factor), c.a};
}

// Pixels are stored row by row, width * height of them, each starting as fill. The count is
// computed in size_t.
Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

// Coordinates outside the canvas are clamped, so a read past an edge returns the nearest edge
// pixel. blur and scaledTo rely on this at the borders.
Colour Canvas::at(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

// Writes outside the canvas are ignored.
void Canvas::set(int x, int y, const Colour& c) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) {
        pixels_[static_cast<size_t>(y) * width_ + x] = c;
    }
}

// Source-over compositing of unpremultiplied colours, with alpha scaled by coverage. For example,
// an opaque c at coverage 0.5 over an opaque pixel gives sa 0.5, outA 1 and keep 0.5, so each
// channel ends up halfway between the two colours.
void Canvas::blend(int x, int y, const Colour& c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f) {
        return;
    }
    Colour& d = pixels_[static_cast<size_t>(y) * width_ + x];
    const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    const float outA = sa + d.a * (1.0f - sa);
    // outA is 0 only when both source and destination are fully transparent. Storing the source
    // colour with alpha 0 avoids dividing by 0.
    if (outA <= 0.0f) {
        d = {c.r, c.g, c.b, 0.0f};
        return;
    }
    const float keep = d.a * (1.0f - sa);
    d.r = (c.r * sa + d.r * keep) / outA;
    d.g = (c.g * sa + d.g * keep) / outA;
    d.b = (c.b * sa + d.b * keep) / outA;
    d.a = outA;
}

void Canvas::fill(const Colour& c) {
    std::fill(pixels_.begin(), pixels_.end(), c);
}

// Samples paint at each pixel centre and replaces the pixels rather than blending.
void Canvas::fill(const Paint& paint) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            set(x, y, paint(x + 0.5f, y + 0.5f));
        }
    }
}

void Canvas::fillShape(const Shape& shape, const Box& bounds, const Paint& paint) {
    constexpr int kSamples = 4;
    // The pixel range is clipped to the canvas and reaches one pixel past the rounded-up right and
    // bottom edges. For example, left 2.3 and right 5.7 cover pixels 2 to 6.
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(bounds.top)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(bounds.right)) + 1);
    const int y1 = std::min(height_, static_cast<int>(std::ceil(bounds.bottom)) + 1);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    // The shape at every pixel corner: a pixel whose four corners agree is taken as wholly in
    // or out (our shapes have no features thinner than a pixel), the rest are sampled 4 x 4.
    const int cw = x1 - x0 + 1;
    // The corner grid has one more column and one more row than the pixel range. Entry (x, y)
    // holds the shape's value at the integer point that is the top-left corner of pixel (x, y).
    std::vector<uint8_t> corner(static_cast<size_t>(cw) * (y1 - y0 + 1));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            corner[static_cast<size_t>(y - y0) * cw + (x - x0)] = shape(x, y) ? 1 : 0;
        }
    }
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const size_t i = static_cast<size_t>(y - y0) * cw + (x - x0);
            // The corners of pixel (x, y) are i (top-left), i + 1 (top-right), i + cw
            // (bottom-left) and i + cw + 1 (bottom-right).
            const int corners = corner[i] + corner[i + 1] + corner[i + cw] + corner[i + cw + 1];
            float coverage;
            if (corners == 0) {
                continue;
            } else if (corners == 4) {
                coverage = 1.0f;
            } else {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        // The 16 samples sit at offsets 0.125, 0.375, 0.625 and 0.875 in each
                        // direction. For example, 6 hits give a coverage of 0.375.
                        if (shape(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) {
                            ++hits;
                        }
                    }
                }
                coverage = static_cast<float>(hits) / (kSamples * kSamples);
            }
            if (coverage > 0) {
                blend(x, y, paint(x + 0.5f, y + 0.5f), coverage);
            }
        }
    }
}

void Canvas::fillShape(const Shape& shape, const Box& bounds, const Colour& c) {
    fillShape(shape, bounds, [c](float, float) { return c; });
}

// Composites other with its top-left at (x, y). opacity acts as coverage for every pixel, fully
// transparent source pixels are skipped, and parts off the canvas are dropped by blend.
void Canvas::draw(const Canvas& other, int x, int y, float opacity) {
    for (int sy = 0; sy < other.height_; ++sy) {
        for (int sx = 0; sx < other.width_; ++sx) {
            const Colour& c = other.pixels_[static_cast<size_t>(sy) * other.width_ + sx];
            if (c.a > 0.0f) {
                blend(x + sx, y + sy, c, opacity);
            }
        }
    }
}

// Maps (x, y) to (width - 1 - x, height - 1 - y); on a 4-wide canvas, column 0 goes to column 3.
Canvas Canvas::rotated180() const {
    Canvas out(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            out.set(width_ - 1 - x, height_ - 1 - y, at(x, y));
        }
    }
    return out;
}

Canvas Canvas::scaledTo(int width, int height) const {
    // Box filter over the source area of every target pixel (premultiplied).
    Canvas out(width, height);
    // The number of source pixels per target pixel in each direction. Shrinking 4 to 2 gives 2, so
    // target column 1 averages source columns 2 and 3.
    const float fx = static_cast<float>(width_) / width;
    const float fy = static_cast<float>(height_) / height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx0 = static_cast<int>(x * fx);
            const int sy0 = static_cast<int>(y * fy);
            // At least one source pixel is always taken. When enlarging 2 to 4, fx is 0.5 and
            // target column 1 reads only source column 0.
            const int sx1 = std::max(sx0 + 1, static_cast<int>((x + 1) * fx));
            const int sy1 = std::max(sy0 + 1, static_cast<int>((y + 1) * fy));
            Colour sum{0, 0, 0, 0};
            int n = 0;
            for (int sy = sy0; sy < sy1; ++sy) {
                for (int sx = sx0; sx < sx1; ++sx) {
                    const Colour c = at(sx, sy);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                    ++n;
                }
            }
            // Alpha is the plain average over the n pixels. Colour is weighted by alpha, so
            // transparent pixels do not pull the colour; if all are transparent, the colour stays
            // black with alpha 0.
            Colour c{0, 0, 0, sum.a / n};
            if (sum.a > 0) {
                c.r = sum.r / sum.a;
                c.g = sum.g / sum.a;
                c.b = sum.b / sum.a;
            }
            out.set(x, y, c);
        }
    }
    return out;
}

// Each pass is a box filter of 2 * radius + 1 pixels, run along every row and then every column.
// The passes are repeated, and colour is weighted by alpha as in scaledTo.
void Canvas::blur(int radius, int passes) {
    std::vector<Colour> line;
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? height_ : width_;
        const int inner = horizontal ? width_ : height_;
        // Each row or column is computed into line before any of it is written back, because at()
        // reads from this same canvas.
        line.resize(inner);
        for (int o = 0; o < outer; ++o) {
            for (int i = 0; i < inner; ++i) {
                Colour sum{0, 0, 0, 0};
                for (int k = -radius; k <= radius; ++k) {
                    // Indices are clamped at the ends, so edge pixels are counted again and the
                    // divisor stays 2 * radius + 1.
                    const int j = std::clamp(i + k, 0, inner - 1);
                    const Colour c = horizontal ? at(j, o) : at(o, j);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
                const float n = 2.0f * radius + 1.0f;
                Colour c{0, 0, 0, sum.a / n};
                if (sum.a > 0) {
                    c = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / n};
                }
                line[i] = c;
            }
            for (int i = 0; i < inner; ++i) {
                if (horizontal) {
                    set(i, o, line[i]);
                } else {
                    set(o, i, line[i]);
                }
            }
        }
    };
    for (int p = 0; p < passes; ++p) {
        pass(true);
        pass(false);
    }
}

// Clamps the point to the box shrunk by radius, then tests its distance from that clamped point.
// For example, with a box from 0 to 10 and radius 2, the point (0.5, 0.5) clamps to (2, 2) at
// squared distance 4.5 > 4, so it lies outside the rounded corner.
Shape roundedRect(const Box& b, float radius) {
    return [b, radius](float x, float y) {
        if (x < b.left || x > b.right || y < b.top || y > b.bottom) {
            return false;
        }
        const float cx = std::clamp(x, b.left + radius, b.right - radius);
        const float cy = std::clamp(y, b.top + radius, b.bottom - radius);
        const float dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= radius * radius;
    };
}

Shape circle(float cx, float cy, float radius) {
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= radius * radius;
    };
}

Shape ellipse(float cx, float cy, float rx, float ry) {
    return [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    };
}

// xy holds x0, y0, x1, y1 and so on. This is an even-odd crossing test; j starts at the last
// vertex, so the closing edge is included. The first condition makes yi and yj differ before the
// division.
Shape polygon(std::vector<float> xy) {
    return [xy = std::move(xy)](float x, float y) {
        bool inside = false;
        const size_t n = xy.size() / 2;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = xy[2 * i], yi = xy[2 * i + 1];
            const float xj = xy[2 * j], yj = xy[2 * j + 1];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
                inside = !inside;
            }
        }
        return inside;
    };
}

// True if any shape contains the point; an empty list contains nothing.
Shape unite(std::vector<Shape> shapes) {
    return [shapes = std::move(shapes)](float x, float y) {
        for (const auto& s : shapes) {
            if (s(x, y)) {
                return true;
            }
        }
        return false;
    };
}

Shape subtract(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && !b(x, y); };
}

// The inner box is inset by thickness, and its radius is reduced by the same amount, down to no
// less than 0. For example, radius 6 with thickness 2 gives an inner radius of 4, so the band
// keeps a steady width around the corners.
Shape ring(const Box& b, float radius, float thickness) {
    const Box inner{b.left + thickness, b.top + thickness, b.right - thickness,
                    b.bottom - thickness};
    return subtract(roundedRect(b, radius), roundedRect(inner, std::max(0.0f, radius - thickness)));
}

Paint vertical(float top, float bottom, const Colour& a, const Colour& b) {
    return [=](float, float y) {
        // Gives colour a above top and colour b below bottom, with a linear blend in between.
        return mix(a, b, std::clamp((y - top) / (bottom - top), 0.0f, 1.0f));
    };
}

Paint radial(float cx, float cy, float radius, const Colour& inner, const Colour& outer) {
    return [=](float x, float y) {
        // Distance from the centre as a fraction of radius, clamped so everything beyond radius is
        // outer.
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / radius;
        return mix(inner, outer, std::clamp(d, 0.0f, 1.0f));
    };
}

namespace {

// Wraps coordinates into 0 to period - 1, negatives included: with x = -1 and period 8, -1 % 8 =
// -1, plus 8 gives 7. The noise therefore tiles with this period. The hash is cut to 24 bits and
// divided by 16777215, giving a value from 0 to 1.
float lattice(int x, int y, int period, uint32_t seed) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / 16777215.0f;
}

// The curve 3t² - 2t³ runs from 0 to 1 with zero slope at both ends, so cell edges do not show.
float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

// Value noise: the four surrounding lattice values are blended bilinearly with smoothed weights.
// For example, x = 2.25 gives xi = 2 and a weight of smooth(0.25) = 0.15625 towards xi + 1.
float noise(float x, float y, int period, uint32_t seed) {
    const int xi = static_cast<int>(std::floor(x));
    const int yi = static_cast<int>(std::floor(y));
    const float tx = smooth(x - xi), ty = smooth(y - yi);
    const float a = lattice(xi, yi, period, seed), b = lattice(xi + 1, yi, period, seed);
    const float c = lattice(xi, yi + 1, period, seed), d = lattice(xi + 1, yi + 1, period, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Each octave doubles the frequency and the period and halves the weight, and uses seed + o so
// octaves differ. Dividing by the total weight keeps the result from 0 to 1; three octaves weigh
// 0.5, 0.25 and 0.125, for a total of 0.875.
float fractalNoise(float x, float y, int period, uint32_t seed, int octaves) {
    float sum = 0, weight = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += noise(x, y, period, seed + o) * weight;
        total += weight;
        x *= 2;
        y *= 2;
        period *= 2;
        weight *= 0.5f;
    }
    return sum / total;
}

}  // namespace datagen
