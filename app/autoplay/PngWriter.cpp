/*
 * Draws simple shapes into an in-memory RGB picture and saves it as a PNG without a compression
 * library. The shape routines paint through Plot, which clips to the picture and blends, so shapes
 * may lie partly outside. WritePng turns the pixels into scanlines, wraps those in a zlib stream
 * of stored blocks, and frames that stream with the length and checksum that each PNG chunk
 * carries.
 */
#include "app/autoplay/PngWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace cellbreak::autoplay {

namespace {

// Table-driven CRC-32, one byte per step. It returns the raw register, so the caller still has to
// apply the final inversion, as Chunk does.
std::uint32_t Crc(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

// Most significant byte first, the order PNG and the zlib trailer both use.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so the start is taken after
    // the length is written.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

}  // namespace

// Sizes below 1 become 1. The pixel count reads the raised members, which relies on width_ and
// height_ being declared before pixels_.
Picture::Picture(int width, int height, Rgb background)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), background) {}

void Picture::Plot(int x, int y, Rgb c, float alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Rgb& p =
        pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    // With alpha 0.25, 200 over 100 gives 75 + 50 = 125.
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    auto mix = [a](std::uint8_t under, std::uint8_t over) {
        return static_cast<std::uint8_t>(std::lround(under * (1 - a) + over * a));
    };
    p = {mix(p.r, c.r), mix(p.g, c.g), mix(p.b, c.b)};
}

Rgb Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

// Corners may come in any order and both are painted: x from 5 to 3 fills columns 3, 4 and 5.
void Picture::FillRect(int x0, int y0, int x1, int y1, Rgb c, float alpha) {
    for (int y = std::max(0, std::min(y0, y1)); y <= std::min(height_ - 1, std::max(y0, y1)); ++y)
        for (int x = std::max(0, std::min(x0, x1)); x <= std::min(width_ - 1, std::max(x0, x1)); ++x)
            Plot(x, y, c, alpha);
}

// The centre is rounded to a whole pixel. A radius of 1.5 paints a full 3 by 3 block, since 1 + 1
// is under 2.25.
void Picture::Disc(float cx, float cy, float radius, Rgb c, float alpha) {
    const int r = static_cast<int>(std::ceil(radius));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (static_cast<float>(dx * dx + dy * dy) <= radius * radius)
                Plot(static_cast<int>(std::lround(cx)) + dx, static_cast<int>(std::lround(cy)) + dy, c,
                     alpha);
}

void Picture::Line(float x0, float y0, float x1, float y1, Rgb c, float width, float alpha) {
    const float length = std::hypot(x1 - x0, y1 - y0);
    // Samples lie at most one pixel apart, so the stroke has no gaps; a length of 4.2 gives 5
    // steps. The minimum of 1 avoids dividing by zero for a single point.
    const int steps = std::max(1, static_cast<int>(std::ceil(length)));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
        if (width <= 1.01f)
            Plot(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), c, alpha);
        else
            Disc(x, y, width * 0.5f, c, alpha);
    }
}

void Picture::Polygon(const std::vector<std::pair<float, float>>& corners, Rgb c, float alpha) {
    if (corners.size() < 3) return;
    float minY = corners[0].second, maxY = minY;
    for (const auto& p : corners) minY = std::min(minY, p.second), maxY = std::max(maxY, p.second);
    for (int y = std::max(0, static_cast<int>(std::floor(minY)));
         y <= std::min(height_ - 1, static_cast<int>(std::ceil(maxY))); ++y) {
        const float sy = static_cast<float>(y) + 0.5f;
        float lo = 1e9f, hi = -1e9f;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const auto [ax, ay] = corners[i];
            const auto [bx, by] = corners[(i + 1) % corners.size()];
            // The half-open test skips level edges, so by - ay is not zero in the division.
            if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) {
                const float x = ax + (sy - ay) / (by - ay) * (bx - ax);
                lo = std::min(lo, x), hi = std::max(hi, x);
            }
        }
        // Paints the pixels whose middles lie between the crossings: 2.3 to 5.6 gives columns 2 to
        // 5. A row without crossings keeps lo above hi and paints nothing.
        for (int x = std::max(0, static_cast<int>(std::ceil(lo - 0.5f)));
             x <= std::min(width_ - 1, static_cast<int>(std::floor(hi - 0.5f))); ++x)
            Plot(x, y, c, alpha);
    }
}

bool Picture::WritePng(const std::string& path, std::string& error) const {
    // Raw scanlines, each led by filter type 0.
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(height_) * (static_cast<std::size_t>(width_) * 3 + 1));
    for (int y = 0; y < height_; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width_; ++x) {
            const Rgb p = At(x, y);
            raw.insert(raw.end(), {p.r, p.g, p.b});
        }
    }
    // zlib stream of stored blocks.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    // Adler-32 of the uncompressed bytes, which closes the zlib stream.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521u;
        b = (b + a) % 65521u;
    }
    for (std::size_t at = 0; at < raw.size() || raw.empty();) {
        // A stored block's length is a 16-bit field: 70000 bytes become a block of 65535 and a
        // last one of 4465.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        // Bit 0 marks the final block; the type bits stay 0 for stored. The length and its
        // complement follow, low byte first: 4465 gives 71 11 8E EE.
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n & 0xFF));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        if (last) break;
    }
    Put32(z, (b << 16) | a);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(width_));
    Put32(header, static_cast<std::uint32_t>(height_));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffer, so a write that fails only then is still caught by the check
    // below.
    out.close();
    if (!out) {
        error = "writing " + path + " failed";
        return false;
    }
    return true;
}

}  // namespace cellbreak::autoplay
