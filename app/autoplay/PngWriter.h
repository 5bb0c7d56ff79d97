#pragma once
// A small RGB picture and a PNG writer for it (stored, uncompressed deflate blocks: the files
// are a few hundred kilobytes and need no library).

#include <cstdint>
#include <string>
#include <vector>

namespace cellbreak::autoplay {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

class Picture {
public:
    Picture(int width, int height, Rgb background);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Pixels outside the picture are ignored; `alpha` blends over what is there.
    void Plot(int x, int y, Rgb c, float alpha = 1);
    void FillRect(int x0, int y0, int x1, int y1, Rgb c, float alpha = 1);
    void Line(float x0, float y0, float x1, float y1, Rgb c, float width = 1, float alpha = 1);
    void Disc(float cx, float cy, float radius, Rgb c, float alpha = 1);
    // A convex polygon (corners in order).
    void Polygon(const std::vector<std::pair<float, float>>& corners, Rgb c, float alpha = 1);
    Rgb At(int x, int y) const;

    // Writes the picture; false (with `error`) when the file cannot be written.
    bool WritePng(const std::string& path, std::string& error) const;

private:
    int width_, height_;
    std::vector<Rgb> pixels_;
};

}  // namespace cellbreak::autoplay
