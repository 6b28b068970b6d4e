/*
 * Draws each picture as a function from pixel position to palette index, with nothing random in
 * it, so each run gives the same picture. drawPicture picks the drawing by block id; the drawing
 * starts from a blank picture, fills the palette, runs eachPixel over the whole area and, for the
 * title and issue pictures, stamps letters on top. Those two share out the index range by hand
 * between background, lettering and shadow, so ramps and index formulas must change together.
 * composeIssue stores the pixels and the palette as separate blocks.
 */
#include "tools/demo/demo_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/font8x16.h"

namespace jub::demo {

namespace {

constexpr int kW = 640;
constexpr int kH = 480;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;  // 0 to 63
};

// Palette entries from..to (inclusive) blend from a to b.
void ramp(Palette& p, int from, int to, Rgb a, Rgb b) {
  for (int i = from; i <= to; ++i) {
    const double t = to == from ? 0.0 : static_cast<double>(i - from) / (to - from);
    p[i * 3] = static_cast<std::uint8_t>(std::lround(a.r + (b.r - a.r) * t));
    p[i * 3 + 1] = static_cast<std::uint8_t>(std::lround(a.g + (b.g - a.g) * t));
    p[i * 3 + 2] = static_cast<std::uint8_t>(std::lround(a.b + (b.b - a.b) * t));
  }
}

Picture blank() {
  Picture pic;
  pic.pixels.assign(static_cast<std::size_t>(kW) * kH, 0);
  return pic;
}

// The mask wraps an index past 255 to the start of the palette instead of limiting it: 256 becomes
// 0.
void eachPixel(Picture& pic, const std::function<int(int, int)>& f) {
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) pic.pixels[static_cast<std::size_t>(y) * kW + x] = static_cast<std::uint8_t>(f(x, y) & 0xFF);
  }
}

// Text from the console font, each dot a square of scale pixels; colour index varies by row.
void letters(Picture& pic, std::string_view s, int left, int top, int scale, int firstIndex, int indexCount, int shadowIndex) {
  // The shadow pass comes first so that the faces overwrite it where the two overlap; scale 12
  // shifts the shadow 8 pixels right and down.
  for (int pass = 0; pass < 2; ++pass) {
    const int off = pass == 0 ? scale / 2 + 2 : 0;
    for (std::size_t c = 0; c < s.size(); ++c) {
      // Without the cast a character above 7Fh could be negative and index before the font.
      const auto ch = static_cast<std::uint8_t>(s[c]);
      for (int gy = 0; gy < 16; ++gy) {
        const std::uint8_t bits = kFont8x16[ch * 16 + gy];
        for (int gx = 0; gx < 8; ++gx) {
          if (!(bits & (0x80 >> gx))) continue;
          for (int dy = 0; dy < scale; ++dy) {
            for (int dx = 0; dx < scale; ++dx) {
              const int x = left + (static_cast<int>(c) * 8 + gx) * scale + dx + off;
              const int y = top + gy * scale + dy + off;
              if (x < 0 || x >= kW || y < 0 || y >= kH) continue;
              // The colour runs once from top to bottom: at scale 12 with 64 indices from 128, the
              // first pixel row gets 128 and the last, row 191, gets 128 + 191 * 64 / 192 = 191.
              const int index = pass == 0 ? shadowIndex : firstIndex + (gy * scale + dy) * indexCount / (16 * scale);
              pic.pixels[static_cast<std::size_t>(y) * kW + x] = static_cast<std::uint8_t>(index);
            }
          }
        }
      }
    }
  }
}

// Negative for text wider than the picture, which letters then clips. "JUB" at scale 12 is 288
// wide and starts at 176.
int centredLeft(std::string_view s, int scale) { return (kW - static_cast<int>(s.size()) * 8 * scale) / 2; }

Picture title() {
  Picture pic = blank();
  ramp(pic.palette, 0, 127, {2, 2, 12}, {63, 30, 12});   // night to dawn
  ramp(pic.palette, 128, 191, {63, 60, 20}, {50, 22, 0});  // gold letters
  ramp(pic.palette, 192, 254, {20, 20, 40}, {63, 63, 63});
  ramp(pic.palette, 255, 255, {0, 0, 6}, {0, 0, 6});        // shadow
  eachPixel(pic, [](int x, int y) {
    const int sky = y * 128 / kH;
    const bool star = ((x * 7919 + y * 104729) % 997) == 0 && y < 300;
    return star ? 254 : sky;
  });
  letters(pic, "JUB", centredLeft("JUB", 12), 60, 12, 128, 64, 255);
  letters(pic, "the demo issue", centredLeft("the demo issue", 4), 290, 4, 200, 50, 255);
  letters(pic, "press any key", centredLeft("press any key", 2), 420, 2, 230, 20, 255);
  return pic;
}

Picture issue() {
  Picture pic = blank();
  ramp(pic.palette, 0, 63, {0, 10, 20}, {10, 40, 50});
  ramp(pic.palette, 64, 127, {10, 40, 50}, {40, 10, 45});
  ramp(pic.palette, 128, 191, {40, 10, 45}, {0, 10, 20});
  ramp(pic.palette, 192, 239, {63, 63, 40}, {63, 40, 0});
  ramp(pic.palette, 240, 255, {0, 0, 0}, {0, 0, 0});
  eachPixel(pic, [](int x, int y) {
    const double v = std::sin(x / 37.0) + std::sin(y / 23.0) + std::sin((x + y) / 51.0) + std::sin(std::hypot(x - 320, y - 240) / 29.0);
    // The four sines sum to between -4 and 4, which lands on 0 to 191 and leaves 192 upwards to
    // the lettering and its shadow.
    return static_cast<int>((v + 4.0) / 8.0 * 191.0);
  });
  letters(pic, "ISSUE", centredLeft("ISSUE", 9), 80, 9, 192, 48, 240);
  letters(pic, "one", centredLeft("one", 6), 260, 6, 192, 48, 240);
  return pic;
}

Picture mandelbrot() {
  Picture pic = blank();
  ramp(pic.palette, 0, 63, {0, 0, 8}, {10, 30, 63});
  ramp(pic.palette, 64, 127, {10, 30, 63}, {63, 63, 63});
  ramp(pic.palette, 128, 191, {63, 63, 63}, {63, 40, 0});
  ramp(pic.palette, 192, 254, {63, 40, 0}, {20, 0, 10});
  ramp(pic.palette, 255, 255, {0, 0, 0}, {0, 0, 0});
  eachPixel(pic, [](int x, int y) {
    // Both axes step 0.005 a pixel, so the set is not stretched.
    const double cr = -2.2 + x * 3.2 / kW;
    const double ci = -1.2 + y * 2.4 / kH;
    double zr = 0, zi = 0;
    for (int i = 0; i < 255; ++i) {
      const double t = zr * zr - zi * zi + cr;
      zi = 2 * zr * zi + ci;
      zr = t;
      // Escaped points stay within 0 to 254, since 255 is kept for the black inside: step 63 gives
      // 252, step 64 wraps to 1.
      if (zr * zr + zi * zi > 4) return (i * 4) % 255;
    }
    return 255;
  });
  return pic;
}

Picture sunset() {
  Picture pic = blank();
  ramp(pic.palette, 0, 99, {8, 4, 24}, {63, 28, 10});   // sky
  ramp(pic.palette, 100, 139, {63, 63, 30}, {63, 45, 0});  // sun
  ramp(pic.palette, 140, 199, {40, 12, 10}, {4, 2, 12});   // sea
  ramp(pic.palette, 200, 255, {10, 4, 16}, {2, 1, 4});     // hills
  eachPixel(pic, [](int x, int y) {
    const int horizon = 300;
    const double hill = 250 + 25 * std::sin(x / 70.0) + 12 * std::sin(x / 23.0 + 1.0);
    if (y < horizon) {
      // Tested before the hills, so the sun lies in front of them; its indices run from 100 at the
      // centre to 138 at the rim.
      if (std::hypot(x - 400, y - 250) < 70) return 100 + static_cast<int>(std::hypot(x - 400, y - 250) * 39 / 70);
      if (y > hill) return 200 + (y - static_cast<int>(hill)) * 55 / 60;
      return y * 99 / horizon;
    }
    const int depth = (y - horizon) * 59 / (kH - horizon);
    // The reflection narrows from 89 pixels either side of the sun's column at the horizon to 31
    // at the bottom.
    const bool glitter = std::abs(x - 400) < 90 - depth && ((y / 3 + x / 17) % 5 == 0);
    return glitter ? 110 : 140 + depth;
  });
  return pic;
}

Picture rings() {
  Picture pic = blank();
  for (int i = 0; i < 256; ++i) {
    // Three sines a third of a turn apart; entry 255 leads back to entry 0, so the wrap of the
    // index in the drawing shows no seam.
    const double a = i * 2 * kPi / 256;
    pic.palette[i * 3] = static_cast<std::uint8_t>(std::lround(31.5 + 31.5 * std::sin(a)));
    pic.palette[i * 3 + 1] = static_cast<std::uint8_t>(std::lround(31.5 + 31.5 * std::sin(a + 2 * kPi / 3)));
    pic.palette[i * 3 + 2] = static_cast<std::uint8_t>(std::lround(31.5 + 31.5 * std::sin(a + 4 * kPi / 3)));
  }
  eachPixel(pic, [](int x, int y) {
    const double d1 = std::hypot(x - 220, y - 200);
    const double d2 = std::hypot(x - 430, y - 290);
    return static_cast<int>((d1 + d2) * 1.5) % 256;
  });
  return pic;
}

Picture tunnel() {
  Picture pic = blank();
  ramp(pic.palette, 0, 127, {0, 0, 0}, {0, 50, 40});
  ramp(pic.palette, 128, 255, {0, 0, 0}, {50, 63, 20});
  eachPixel(pic, [](int x, int y) {
    const double dx = x - 320.0, dy = y - 240.0;
    // Keeps the centre pixel from dividing by zero.
    const double dist = std::max(1.0, std::hypot(dx, dy));
    const int u = static_cast<int>(8000.0 / dist) & 31;
    const int v = static_cast<int>((std::atan2(dy, dx) + kPi) * 32 / kPi) & 31;
    const int shade = std::min(127, static_cast<int>(dist * 127 / 300));
    // Bit 4 of u and v makes the tiles: at x 420, y 240, u is 16, v is 0 and shade is 42, so the
    // index is 170.
    return ((u ^ v) & 16 ? 128 : 0) + shade;
  });
  return pic;
}

Picture nebula() {
  Picture pic = blank();
  ramp(pic.palette, 0, 95, {0, 0, 4}, {25, 5, 35});
  ramp(pic.palette, 96, 191, {25, 5, 35}, {63, 30, 50});
  ramp(pic.palette, 192, 254, {63, 30, 50}, {63, 63, 63});
  ramp(pic.palette, 255, 255, {63, 63, 63}, {63, 63, 63});
  eachPixel(pic, [](int x, int y) {
    if (((x * 2654435761u) ^ (y * 40503u)) % 1500 == 0) return 255;
    double v = 0, amplitude = 1, f = 1.0 / 90;
    for (int octave = 0; octave < 5; ++octave) {
      v += amplitude * std::sin(x * f + std::sin(y * f * 1.3) * 2.0) * std::cos(y * f - std::cos(x * f * 0.7));
      amplitude *= 0.5;
      f *= 2.1;
    }
    const double glow = std::exp(-std::hypot(x - 330, y - 230) / 260.0);
    // The clamp keeps the clouds off 255, the star index, and off negative values, which eachPixel
    // would wrap to bright ones.
    return std::clamp(static_cast<int>((v * 0.5 + 0.5) * 140 * glow + glow * 110), 0, 254);
  });
  return pic;
}

Picture checkerFloor() {
  Picture pic = blank();
  ramp(pic.palette, 0, 127, {63, 50, 40}, {15, 25, 55});  // sky, light at the horizon
  ramp(pic.palette, 128, 191, {5, 5, 10}, {55, 55, 60});   // dark tiles by distance
  ramp(pic.palette, 192, 255, {10, 5, 5}, {63, 20, 20});   // red tiles by distance
  eachPixel(pic, [](int x, int y) {
    const int horizon = 200;
    if (y < horizon) return 127 - y * 127 / horizon;
    // The + 1 avoids a division by zero on the horizon row; z falls from 12000 there to about 43
    // at the bottom.
    const double z = 12000.0 / (y - horizon + 1);
    const double worldX = (x - 320) * z / 400.0;
    // floor, because worldX is negative left of the centre, and truncation would merge the two
    // tiles beside it into one.
    const int tile = (static_cast<int>(std::floor(worldX / 40)) + static_cast<int>(z / 40)) & 1;
    const int fog = std::clamp(63 - static_cast<int>(z / 12), 0, 63);
    return (tile ? 192 : 128) + fog;
  });
  return pic;
}

Picture plasma() {
  Picture pic = blank();
  for (int i = 0; i < 256; ++i) {
    const double a = i * 2 * kPi / 256;
    pic.palette[i * 3] = static_cast<std::uint8_t>(std::lround(31.5 + 31.5 * std::cos(a)));
    pic.palette[i * 3 + 1] = static_cast<std::uint8_t>(std::lround(20 + 20 * std::sin(a * 2)));
    pic.palette[i * 3 + 2] = static_cast<std::uint8_t>(std::lround(31.5 - 31.5 * std::cos(a)));
  }
  eachPixel(pic, [](int x, int y) {
    const double v = std::sin(x / 16.0) + std::sin(y / 8.0 + x / 32.0) + std::sin(std::hypot(x - 160, y - 120) / 12.0) +
                     std::sin(std::hypot(x - 500, y - 380) / 20.0);
    return static_cast<int>((v + 4) * 32) % 256;
  });
  return pic;
}

}  // namespace

Picture drawPicture(const BlockId& pixels) {
  if (pixels.item == StartItem::TitlePicture) return title();
  if (pixels.item == StartItem::IssuePicture) return issue();
  // Entries count from 1 in the order of the ScreenshotsMenu labels in demo_text.cpp, so a case
  // moved here alone puts a picture under the wrong label.
  if (!pixels.item && pixels.menu == MenuId::ScreenshotsMenu) {
    switch (pixels.entry) {
      case 1: return mandelbrot();
      case 2: return sunset();
      case 3: return rings();
      case 4: return tunnel();
      case 5: return nebula();
      case 6: return checkerFloor();
      case 7: return plasma();
      default: break;
    }
  }
  throw std::invalid_argument("no picture is drawn for " + blockName(pixels));
}

}  // namespace jub::demo
