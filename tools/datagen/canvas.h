// An RGBA picture in floating point with the few anti-aliased drawing operations the data
// generator paints its textures with: shapes given by an inside test, gradients, noise, blur.
// Straight (not premultiplied) alpha; row 0 is the top.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace datagen {

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

Colour rgb(uint32_t hex, float alpha = 1.0f);
Colour mix(const Colour& a, const Colour& b, float t);
Colour scaled(const Colour& c, float factor);

// A point set in pixel coordinates: true where the point lies inside.
using Shape = std::function<bool(float x, float y)>;
// A colour for a pixel position.
using Paint = std::function<Colour(float x, float y)>;

struct Box {
    float left, top, right, bottom;
};

class Canvas {
public:
    Canvas(int width, int height, Colour fill = {0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }
    Colour at(int x, int y) const;
    void set(int x, int y, const Colour& c);
    // Composites c over the pixel with the given coverage (0 to 1).
    void blend(int x, int y, const Colour& c, float coverage);

    void fill(const Colour& c);
    void fill(const Paint& paint);
    // Paints the shape inside the box, 4x4 samples a pixel for smooth edges.
    void fillShape(const Shape& shape, const Box& bounds, const Paint& paint);
    void fillShape(const Shape& shape, const Box& bounds, const Colour& c);
    // Copies another canvas over this one at (x, y), blending by its alpha.
    void draw(const Canvas& other, int x, int y, float opacity = 1.0f);
    // Copies another canvas rotated half a turn (for the mirrored corner of a card).
    Canvas rotated180() const;
    Canvas scaledTo(int width, int height) const;
    // Box blur of every channel, radius in pixels, a few passes for a soft falloff.
    void blur(int radius, int passes = 3);

private:
    int width_, height_;
    std::vector<Colour> pixels_;
};

// Shapes in pixel coordinates.
Shape roundedRect(const Box& b, float radius);
Shape circle(float cx, float cy, float radius);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape polygon(std::vector<float> xy);
Shape unite(std::vector<Shape> shapes);
Shape subtract(Shape a, Shape b);
Shape ring(const Box& b, float radius, float thickness);

Paint vertical(float top, float bottom, const Colour& a, const Colour& b);
Paint radial(float cx, float cy, float radius, const Colour& inner, const Colour& outer);

// Smooth value noise in 0..1, repeating every `period` cells in both directions.
float noise(float x, float y, int period, uint32_t seed);
float fractalNoise(float x, float y, int period, uint32_t seed, int octaves);

}  // namespace datagen
