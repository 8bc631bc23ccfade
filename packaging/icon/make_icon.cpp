// Draws the add-on's icon: a rounded square in warm dune colours with a white
// "D" and a dune line across its foot. Usage: dunelo-icon OUTPUT.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "png_writer.h"

namespace {

constexpr int kSize = 256;
constexpr int kSamples = 4;  // per axis, for smooth edges

struct Colour {
  double r, g, b, a;
};

Colour Mix(const Colour& from, const Colour& to, double t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

// Colour over what lies beneath, both straight alpha.
Colour Over(const Colour& top, const Colour& below) {
  const double a = top.a + below.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto channel = [&](double t, double b) { return (t * top.a + b * below.a * (1 - top.a)) / a; };
  return {channel(top.r, below.r), channel(top.g, below.g), channel(top.b, below.b), a};
}

bool InRoundedSquare(double x, double y, double margin, double radius) {
  const double low = margin + radius;
  const double high = kSize - margin - radius;
  const double dx = std::max({low - x, 0.0, x - high});
  const double dy = std::max({low - y, 0.0, y - high});
  return x >= margin && x <= kSize - margin && y >= margin && y <= kSize - margin && dx * dx + dy * dy <= radius * radius;
}

// A "D": a stem and a half ring, hollow in the middle.
bool InLetter(double x, double y) {
  const double cx = 122, cy = 118, outer = 70, inner = 38;
  const double top = cy - outer, bottom = cy + outer, left = 74, stemRight = left + 32;
  if (y < top || y > bottom || x < left) return false;
  const double dx = x - cx, dy = y - cy;
  const double d2 = dx * dx + dy * dy;
  if (x <= cx) return x <= stemRight || y <= top + (outer - inner) || y >= bottom - (outer - inner);
  return d2 <= outer * outer && d2 >= inner * inner;
}

// Below a gentle wave near the bottom: the dune.
bool InDune(double x, double y) { return y > 208 + 10 * std::sin((x - 20) / 256.0 * 2 * M_PI); }

Colour Sample(double x, double y) {
  if (!InRoundedSquare(x, y, 8, 44)) return {0, 0, 0, 0};
  const Colour top{0.96, 0.65, 0.25, 1}, bottom{0.78, 0.33, 0.24, 1}, dune{0.55, 0.22, 0.18, 1};
  Colour c = Mix(top, bottom, y / kSize);
  if (InDune(x, y)) c = Over({dune.r, dune.g, dune.b, 0.85}, c);
  if (InLetter(x, y)) c = {1, 0.98, 0.94, 1};
  return c;
}

icon::Image Draw() {
  icon::Image image{kSize, kSize, std::vector<std::uint8_t>(kSize * kSize * 4)};
  for (int py = 0; py < kSize; ++py) {
    for (int px = 0; px < kSize; ++px) {
      // Premultiplied average of the subsamples, then back to straight alpha.
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Colour c = Sample(px + (sx + 0.5) / kSamples, py + (sy + 0.5) / kSamples);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      const double n = kSamples * kSamples;
      auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
      std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(py) * kSize + static_cast<std::size_t>(px)) * 4];
      out[0] = byte(a > 0 ? r / a : 0);
      out[1] = byte(a > 0 ? g / a : 0);
      out[2] = byte(a > 0 ? b / a : 0);
      out[3] = byte(a / n);
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argc > 0 ? argv[0] : "dunelo-icon");
    return 2;
  }
  try {
    icon::WritePng(Draw(), argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
  return 0;
}
