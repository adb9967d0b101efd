/*
 * Draws the score of each level as a curve and writes it as a PNG picture. WriteCurvePlot loads
 * the font into a Canvas, maps levels and scores to pixels, then paints from back to front: grid,
 * axes, threshold line, curve, discs, titles and legend. Each Canvas shape clips itself to the
 * picture and works out a coverage per pixel, which Blend mixes into one shared pixel buffer.
 * Whatever is drawn later therefore covers what came before.
 */
#include "levels/curve_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <glm/glm.hpp>

#include "bootstrap/game_app.h"
#include "platform/render/png_writer.h"
#include "platform/ui/font.h"

namespace tapwright::curve_plot {

namespace {

constexpr int kWidth = 1400;
constexpr int kHeight = 720;
// The plot area inside the picture, pixels.
constexpr float kLeft = 100.0f;
constexpr float kRight = kWidth - 40.0f;
constexpr float kTop = 90.0f;
// Picture y grows downwards, so the bottom is the larger value: the plot area runs from 100 to
// 1360 across and from 90 to 620 down.
constexpr float kBottom = kHeight - 100.0f;

struct Colour {
  float r, g, b;
};
constexpr Colour kPaper{0.984f, 0.969f, 0.937f};
constexpr Colour kGrid{0.890f, 0.866f, 0.816f};
constexpr Colour kInk{0.180f, 0.149f, 0.122f};
constexpr Colour kAxis{0.353f, 0.306f, 0.267f};
constexpr Colour kCurve{0.549f, 0.498f, 0.447f};
constexpr Colour kLevel{0.227f, 0.471f, 0.788f};
constexpr Colour kHard{0.839f, 0.271f, 0.255f};
constexpr Colour kBreather{0.247f, 0.639f, 0.302f};

// An RGB picture drawn with antialiased shapes and the game's font.
class Canvas {
 public:
  // Four bytes per pixel, all starting at 255; Blend writes only the first three, so the fourth
  // stays opaque.
  Canvas() : pixels_(static_cast<std::size_t>(kWidth) * kHeight * 4, 255) { Fill(0, 0, kWidth, kHeight, kPaper); }

  void Fill(float x0, float y0, float x1, float y1, Colour colour) {
    for (int y = std::max(0, static_cast<int>(y0)); y < std::min(kHeight, static_cast<int>(std::ceil(y1))); ++y)
      for (int x = std::max(0, static_cast<int>(x0)); x < std::min(kWidth, static_cast<int>(std::ceil(x1))); ++x) Blend(x, y, colour, 1.0f);
  }

  // A segment `thickness` pixels wide, its ends round.
  void Line(glm::vec2 a, glm::vec2 b, float thickness, Colour colour) {
    // The box around the segment is grown to take in the round ends and the soft edge.
    const glm::vec2 low = glm::min(a, b) - glm::vec2(thickness + 1.0f);
    const glm::vec2 high = glm::max(a, b) + glm::vec2(thickness + 1.0f);
    const glm::vec2 ab = b - a;
    // The lower bound avoids a division by zero when a equals b; the segment then becomes a dot.
    const float length2 = std::max(glm::dot(ab, ab), 1e-6f);
    for (int y = std::max(0, static_cast<int>(low.y)); y < std::min(kHeight, static_cast<int>(high.y)); ++y) {
      for (int x = std::max(0, static_cast<int>(low.x)); x < std::min(kWidth, static_cast<int>(high.x)); ++x) {
        const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        // The nearest point of the segment, as a fraction from a to b; clamping it is what makes
        // the ends round.
        const float t = std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f);
        const float distance = glm::length(p - (a + ab * t));
        // Coverage falls from 1 to 0 over one pixel: at thickness 2 it is full up to 0.5 from the
        // centre line, half at 1 and nothing from 1.5.
        Blend(x, y, colour, std::clamp(thickness / 2.0f + 0.5f - distance, 0.0f, 1.0f));
      }
    }
  }

  // The points must differ, since the direction is divided by their distance. Gaps are as long as
  // dashes, and the last dash is cut at b: 1260 pixels with a dash of 10 give 63 dashes.
  void Dashed(glm::vec2 a, glm::vec2 b, float thickness, float dash, Colour colour) {
    const float length = glm::length(b - a);
    const glm::vec2 step = (b - a) / length;
    for (float s = 0.0f; s < length; s += 2.0f * dash) Line(a + step * s, a + step * std::min(length, s + dash), thickness, colour);
  }

  void Disc(glm::vec2 centre, float radius, Colour colour) {
    for (int y = std::max(0, static_cast<int>(centre.y - radius - 1.0f)); y < std::min(kHeight, static_cast<int>(centre.y + radius + 2.0f)); ++y)
      for (int x = std::max(0, static_cast<int>(centre.x - radius - 1.0f)); x < std::min(kWidth, static_cast<int>(centre.x + radius + 2.0f)); ++x) {
        const float distance = glm::length(glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - centre);
        Blend(x, y, colour, std::clamp(radius + 0.5f - distance, 0.0f, 1.0f));
      }
  }

  enum class Align { Left, Centre, Right };

  // Text of `size` pixels to the em, its baseline at `y`.
  void Text(const std::string& text, float x, float y, float size, Align align, Colour colour) {
    if (!font_.Loaded()) return;
    const std::u32string codes = platform::DecodeUtf8(text);
    // The width is summed first because centred and right-aligned text needs it to place the pen.
    // Characters the font lacks take no room in either pass.
    float width = 0.0f;
    for (const char32_t code : codes)
      if (const platform::GlyphAtlas::Glyph* glyph = font_.Get(code)) width += glyph->advance * size;
    float pen = align == Align::Left ? x : align == Align::Centre ? x - width / 2.0f : x - width;
    // The distance field rises from 0 to 1 over 2 spread atlas pixels.
    const float sharpness = 2.0f * platform::GlyphAtlas::kSpread * size / platform::GlyphAtlas::kEmPixels;
    for (const char32_t code : codes) {
      const platform::GlyphAtlas::Glyph* glyph = font_.Get(code);
      if (glyph == nullptr) continue;
      const float left = pen + glyph->offset.x * size;
      // The glyph's offset is measured upwards from the baseline, against the picture's y.
      const float top = y - glyph->offset.y * size;
      const float w = glyph->size.x * size;
      const float h = glyph->size.y * size;
      // Advanced before the skip below, so that a space still moves the pen.
      pen += glyph->advance * size;
      if (w <= 0.0f || h <= 0.0f) continue;  // a space
      for (int py = std::max(0, static_cast<int>(top)); py < std::min(kHeight, static_cast<int>(top + h + 1.0f)); ++py) {
        for (int px = std::max(0, static_cast<int>(left)); px < std::min(kWidth, static_cast<int>(left + w + 1.0f)); ++px) {
          const float u = glyph->uvMin.x + (static_cast<float>(px) + 0.5f - left) / w * (glyph->uvMax.x - glyph->uvMin.x);
          const float v = glyph->uvMin.y + (static_cast<float>(py) + 0.5f - top) / h * (glyph->uvMax.y - glyph->uvMin.y);
          Blend(px, py, colour, std::clamp((Field(u, v) - 0.5f) * sharpness + 0.5f, 0.0f, 1.0f));
        }
      }
    }
  }

  // Must succeed before Text is used, which otherwise draws nothing and reports nothing.
  bool LoadFont(std::string& error) {
    const std::filesystem::path fonts = AssetsDir() / "fonts";
    return font_.Load(fonts / "Comfortaa-Bold.ttf", fonts / "FontAwesome.ttf", error);
  }

  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

 private:
  // The position must lie inside the picture; the drawing loops clip before calling. Colours run
  // from 0 to 1 and bytes from 0 to 255: a byte of 100 blended toward 200 at alpha 0.5 becomes
  // 150.
  void Blend(int x, int y, Colour colour, float alpha) {
    if (alpha <= 0.0f) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4];
    const float channels[3] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::lround(p[c] + (channels[c] * 255.0f - p[c]) * alpha));
  }

  // The atlas's distance field at texture coordinates (u, v), bilinear.
  float Field(float u, float v) const {
    const std::vector<std::uint8_t>& atlas = font_.Pixels();
    const int size = platform::GlyphAtlas::kAtlasSize;
    // Half a pixel is taken off because atlas samples sit at pixel centres. The upper limit keeps
    // x at size - 2 or less, so the neighbour x + 1 stays in the same row.
    const float fx = std::clamp(u * size - 0.5f, 0.0f, size - 1.001f);
    const float fy = std::clamp(v * size - 0.5f, 0.0f, size - 1.001f);
    const int x = static_cast<int>(fx);
    const int y = static_cast<int>(fy);
    const float tx = fx - x;
    const float ty = fy - y;
    const auto at = [&](int ax, int ay) {
      const std::size_t i = static_cast<std::size_t>(ay) * size + static_cast<std::size_t>(ax);
      return i < atlas.size() ? atlas[i] / 255.0f : 0.0f;  // below the glyphs' rows the atlas is empty
    };
    return (at(x, y) * (1 - tx) + at(x + 1, y) * tx) * (1 - ty) + (at(x, y + 1) * (1 - tx) + at(x + 1, y + 1) * tx) * ty;
  }

  std::vector<std::uint8_t> pixels_;
  platform::GlyphAtlas font_;
};

std::string Whole(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

}  // namespace

bool WriteCurvePlot(const std::vector<Point>& points, double hardScore, const std::filesystem::path& file, std::string& error) {
  if (points.empty()) {
    error = "no levels to draw";
    return false;
  }
  Canvas canvas;
  if (!canvas.LoadFont(error)) return false;
  // The highest level number, not the number of points, sets the horizontal scale. The points may
  // come in any order, but there must be at least one.
  const int last = std::max_element(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.level < b.level; })->level;
  // Each level sits in the middle of its own equal column: with 100 levels, level 1 lands at 106.3
  // and level 100 at 1353.7.
  const auto X = [last](double level) { return kLeft + static_cast<float>((level - 0.5) / last) * (kRight - kLeft); };
  // Score 0 lands at 620, 50 at 355 and 100 at 90; a score beyond that range falls outside the
  // plot area.
  const auto Y = [](double score) { return kBottom - static_cast<float>(score / 100.0) * (kBottom - kTop); };

  for (int score = 0; score <= 100; score += 10) {
    canvas.Line({kLeft, Y(score)}, {kRight, Y(score)}, 1.0f, kGrid);
    canvas.Text(Whole(score), kLeft - 14.0f, Y(score) + 7.0f, 20.0f, Canvas::Align::Right, kAxis);
  }
  for (int level = 10; level <= last; level += 10) {
    canvas.Line({X(level), kTop}, {X(level), kBottom}, 1.0f, kGrid);
    canvas.Text(Whole(level), X(level), kBottom + 30.0f, 20.0f, Canvas::Align::Centre, kAxis);
  }
  canvas.Line({kLeft, kBottom}, {kRight, kBottom}, 2.0f, kAxis);
  canvas.Line({kLeft, kTop}, {kLeft, kBottom}, 2.0f, kAxis);
  // The threshold only places this line and its label; the discs take their colour from each
  // point's own hard flag.
  canvas.Dashed({kLeft, Y(hardScore)}, {kRight, Y(hardScore)}, 2.0f, 10.0f, kHard);
  canvas.Text("hard from " + Whole(hardScore), kRight - 6.0f, Y(hardScore) - 10.0f, 18.0f, Canvas::Align::Right, kHard);

  std::vector<Point> sorted = points;
  // Sorted as a copy, leaving the caller's order alone. The curve and the breather test both need
  // neighbours in level order.
  std::sort(sorted.begin(), sorted.end(), [](const Point& a, const Point& b) { return a.level < b.level; });
  for (std::size_t i = 1; i < sorted.size(); ++i)
    canvas.Line({X(sorted[i - 1].level), Y(sorted[i - 1].score)}, {X(sorted[i].level), Y(sorted[i].score)}, 2.0f, kCurve);
  // Drawn after all the segments, so that the discs cover the joints of the curve.
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // A breather is a level that is not hard right after a hard one in the sorted list: hard,
    // plain, plain gives a hard disc, a breather disc and a level disc.
    const bool breather = i > 0 && sorted[i - 1].hard && !sorted[i].hard;
    const Colour colour = sorted[i].hard ? kHard : breather ? kBreather : kLevel;
    canvas.Disc({X(sorted[i].level), Y(sorted[i].score)}, sorted[i].hard ? 7.0f : 5.0f, colour);
  }

  canvas.Text("Difficulty of every level", kLeft, 48.0f, 32.0f, Canvas::Align::Left, kInk);
  canvas.Text("score", kLeft - 14.0f, kTop - 18.0f, 20.0f, Canvas::Align::Right, kAxis);
  canvas.Text("level", (kLeft + kRight) / 2.0f, kBottom + 70.0f, 22.0f, Canvas::Align::Centre, kAxis);
  const float legendY = 48.0f;
  // The three legend entries start at 660, 860 and 1060; their discs are raised 7 pixels from the
  // baseline to sit level with the letters.
  float legendX = kRight - 700.0f;
  for (const auto& [colour, label] : {std::pair{kLevel, "level"}, std::pair{kHard, "hard level"}, std::pair{kBreather, "breather after a hard level"}}) {
    canvas.Disc({legendX, legendY - 7.0f}, 7.0f, colour);
    canvas.Text(label, legendX + 16.0f, legendY, 20.0f, Canvas::Align::Left, kInk);
    legendX += 200.0f;
  }
  return platform::WritePng(file, kWidth, kHeight, canvas.Pixels(), error);
}

}  // namespace tapwright::curve_plot
