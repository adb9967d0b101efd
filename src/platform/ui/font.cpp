/*
 * Draws glyphs on first use into one atlas as signed distance fields, and decodes UTF-8 into the
 * code points they are looked up by. Load has to succeed first, and it keeps the font bytes
 * because later glyphs are drawn from them. Get answers from the glyphs already drawn or known to
 * be missing and otherwise calls Render, which rasterises at a finer scale, turns coverage into
 * distances, averages those down and packs the result into shelves, rows filled from left to
 * right. A newly drawn image sets a flag that TakeChanged returns and clears. Glyph measures are
 * stored in em, so they fit any text size.
 */
#include "platform/ui/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace platform {
namespace {

constexpr int kOversample = 2;  // glyphs are rasterised at twice the atlas size, then averaged down
// Stands for "no seed here". It is finite because the crossing formula subtracts two such values,
// and infinity minus infinity would not be a number.
constexpr float kFar = 1e10f;

bool IsIcon(char32_t codepoint) { return codepoint >= 0xF000 && codepoint <= 0xF8FF; }

/// Squared distances along one line to the nearest zero of `f` (Felzenszwalb and Huttenlocher).
void DistanceLine(const std::vector<float>& f, std::vector<float>& d, std::vector<int>& v, std::vector<float>& z) {
  const int n = static_cast<int>(f.size());
  int k = 0;
  // Each pixel p adds a parabola (q - p)^2 + f[p], and the result is the lowest of them at each q.
  // `v` lists the pixels whose parabolas form that lower edge, and v[k] is lowest between z[k] and
  // z[k + 1], which is why `z` needs one entry more than `v`.
  v[0] = 0;
  z[0] = -kFar;
  z[1] = kFar;
  for (int q = 1; q < n; ++q) {
    float s = 0.0f;
    while (true) {
      const int p = v[static_cast<std::size_t>(k)];
      // The point where the parabolas of p and q cross. With f = 0 at both p = 0 and q = 4 it is
      // 16 / 8 = 2, halfway between them.
      s = ((f[static_cast<std::size_t>(q)] + static_cast<float>(q * q)) - (f[static_cast<std::size_t>(p)] + static_cast<float>(p * p))) /
          static_cast<float>(2 * q - 2 * p);
      if (s > z[static_cast<std::size_t>(k)] || k == 0) break;
      // The new parabola dips below the last one before that one's range even begins, so the last
      // one is dropped and the next older one is tried.
      --k;
    }
    if (s <= z[static_cast<std::size_t>(k)]) {
      v[0] = q;
      z[0] = -kFar;
      z[1] = kFar;
      k = 0;
      continue;
    }
    ++k;
    v[static_cast<std::size_t>(k)] = q;
    z[static_cast<std::size_t>(k)] = s;
    z[static_cast<std::size_t>(k) + 1] = kFar;
  }
  // The ranges run from left to right, so k moves only forward and the whole line takes linear
  // time.
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[static_cast<std::size_t>(k) + 1] < static_cast<float>(q)) ++k;
    const int p = v[static_cast<std::size_t>(k)];
    d[static_cast<std::size_t>(q)] = static_cast<float>((q - p) * (q - p)) + f[static_cast<std::size_t>(p)];
  }
}

/// Euclidean distance (pixels) from every pixel to the nearest pixel where `seed` is true.
std::vector<float> DistanceField(const std::vector<std::uint8_t>& seed, int width, int height) {
  std::vector<float> grid(seed.size());
  // Without a single seed the distances come out near 100000, far beyond the spread, so the clamp
  // in Render still gives a plain value.
  for (std::size_t i = 0; i < seed.size(); ++i) grid[i] = seed[i] ? 0.0f : kFar;
  const int longest = std::max(width, height);
  std::vector<float> f, d(static_cast<std::size_t>(longest)), z(static_cast<std::size_t>(longest) + 1);
  std::vector<int> v(static_cast<std::size_t>(longest));
  // DistanceLine takes its length from `f`, so the buffers are sized to the height for the columns
  // and to the width for the rows.
  f.resize(static_cast<std::size_t>(height));
  d.resize(static_cast<std::size_t>(height));
  // Squared distances split into a vertical and a horizontal part, so one pass over the columns
  // and one over the rows are enough, with the root taken last. For a seed 3 pixels across and 4
  // down, the passes give 16 and then 9 + 16 = 25, so the distance is 5.
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) f[static_cast<std::size_t>(y)] = grid[static_cast<std::size_t>(y * width + x)];
    DistanceLine(f, d, v, z);
    for (int y = 0; y < height; ++y) grid[static_cast<std::size_t>(y * width + x)] = d[static_cast<std::size_t>(y)];
  }
  f.resize(static_cast<std::size_t>(width));
  d.resize(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) f[static_cast<std::size_t>(x)] = grid[static_cast<std::size_t>(y * width + x)];
    DistanceLine(f, d, v, z);
    for (int x = 0; x < width; ++x) grid[static_cast<std::size_t>(y * width + x)] = std::sqrt(d[static_cast<std::size_t>(x)]);
  }
  return grid;
}

}  // namespace

// `info` points into `bytes`, so the bytes must neither change nor move once the font is
// initialised.
struct GlyphAtlas::FontFile {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  float scale = 1.0f;  // font units to atlas pixels
};

// Defined here, where FontFile is a complete type, because destroying the unique_ptr members needs
// its definition.
GlyphAtlas::GlyphAtlas() = default;
GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::Load(const std::filesystem::path& textFont, const std::filesystem::path& iconFont, std::string& error) {
  auto open = [&](const std::filesystem::path& path) -> std::unique_ptr<FontFile> {
    // Read at its size in one go: it is kept for the life of the atlas, to draw glyphs from.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The file is opened at its end, so the read position is its size. An empty file gets past the
    // read check and is refused below as no font.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    auto font = std::make_unique<FontFile>();
    if (size > 0) {
      font->bytes.resize(static_cast<std::size_t>(size));
      in.seekg(0);
      in.read(reinterpret_cast<char*>(font->bytes.data()), size);
    }
    if (size < 0 || !in) {
      error = "the font " + path.string() + " cannot be read";
      return nullptr;
    }
    // Shorter than a font's header is no font (and stb_truetype would read past it).
    constexpr std::size_t kHeaderBytes = 12;
    const int offset = font->bytes.size() < kHeaderBytes ? -1 : stbtt_GetFontOffsetForIndex(font->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->info, font->bytes.data(), offset)) {
      error = "the font " + path.string() + " is not a TrueType font";
      return nullptr;
    }
    font->scale = stbtt_ScaleForPixelHeight(&font->info, static_cast<float>(kEmPixels));
    return font;
  };
  // Nothing is stored in the atlas until both fonts have opened, so a failed Load leaves it as it
  // was.
  auto text = open(textFont);
  if (!text) return false;
  auto icons = open(iconFont);
  if (!icons) return false;
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&text->info, &ascent, &descent, &lineGap);
  // stb_truetype scales ascent minus descent to the requested height, so an em here is that whole
  // span. An ascent of 1500 and a descent of -500 give a scale of 48 / 2000 = 0.024, hence 0.75 em
  // above the baseline and 0.25 below it.
  const float toEm = text->scale / static_cast<float>(kEmPixels);
  ascent_ = static_cast<float>(ascent) * toEm;
  descent_ = static_cast<float>(-descent) * toEm;
  lineGap_ = static_cast<float>(lineGap) * toEm;
  text_ = std::move(text);
  icons_ = std::move(icons);
  return true;
}

// Returned pointers stay valid while more glyphs are added, since map entries do not move. Before
// Load nothing is noted as missing, so an early request does not spoil a later one. A glyph that
// found no room is noted as missing too and is not tried again.
const GlyphAtlas::Glyph* GlyphAtlas::Get(char32_t codepoint) {
  if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return &it->second;
  if (!Loaded() || missing_.count(codepoint) != 0) return nullptr;
  const Glyph* glyph = Render(codepoint);
  if (glyph == nullptr) missing_[codepoint] = true;
  return glyph;
}

float GlyphAtlas::Kerning(char32_t left, char32_t right) const {
  if (!Loaded() || IsIcon(left) || IsIcon(right)) return 0.0f;
  const int units = stbtt_GetCodepointKernAdvance(&text_->info, static_cast<int>(left), static_cast<int>(right));
  return static_cast<float>(units) * text_->scale / static_cast<float>(kEmPixels);
}

bool GlyphAtlas::TakeChanged() {
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

const GlyphAtlas::Glyph* GlyphAtlas::Render(char32_t codepoint) {
  FontFile& font = IsIcon(codepoint) ? *icons_ : *text_;
  const int index = stbtt_FindGlyphIndex(&font.info, static_cast<int>(codepoint));
  if (index == 0 && codepoint != U' ') return nullptr;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&font.info, index, &advance, &bearing);
  Glyph glyph;
  glyph.advance = static_cast<float>(advance) * font.scale / static_cast<float>(kEmPixels);

  const float fine = font.scale * kOversample;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&font.info, index, fine, fine, &x0, &y0, &x1, &y1);
  if (x1 <= x0 || y1 <= y0) {  // a space: nothing to draw
    return &glyphs_.emplace(codepoint, glyph).first->second;
  }
  // Align the fine box to whole atlas pixels, with the spread around it.
  const int pad = kSpread * kOversample;
  // Corners go to multiples of kOversample so that each atlas pixel covers exactly 2 x 2 fine
  // ones. A fine box from -3 to 21 is padded to -15 and 33, then widened to -16 and 34: 50 fine
  // pixels, 25 in the atlas. Floor is needed because integer division would round negative corners
  // inwards.
  x0 = static_cast<int>(std::floor(static_cast<float>(x0 - pad) / kOversample)) * kOversample;
  y0 = static_cast<int>(std::floor(static_cast<float>(y0 - pad) / kOversample)) * kOversample;
  x1 = static_cast<int>(std::ceil(static_cast<float>(x1 + pad) / kOversample)) * kOversample;
  y1 = static_cast<int>(std::ceil(static_cast<float>(y1 + pad) / kOversample)) * kOversample;
  const int fineWidth = x1 - x0, fineHeight = y1 - y0;
  const int width = fineWidth / kOversample, height = fineHeight / kOversample;
  if (width > kAtlasSize || height > kAtlasSize) return nullptr;
  // A glyph that does not fit the rest of the shelf opens a new one below the tallest glyph of the
  // old, with one pixel left free between them.
  if (shelfX_ + width > kAtlasSize) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + height > kAtlasSize) return nullptr;

  // The atlas grows by rows as glyphs need them: a game shows a few dozen, a few shelves.
  const std::size_t rows = static_cast<std::size_t>(shelfY_ + height);
  // Rows are stored one after another, so growing at the end leaves the glyphs already drawn in
  // their places.
  if (pixels_.size() < rows * kAtlasSize) pixels_.resize(rows * kAtlasSize, 0);
  std::vector<unsigned char> coverage(static_cast<std::size_t>(fineWidth) * static_cast<std::size_t>(fineHeight), 0);
  int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
  // The plain box is asked for again because x0 to y1 now include the padding; the difference
  // between the two places the glyph inside the padded bitmap.
  stbtt_GetGlyphBitmapBox(&font.info, index, fine, fine, &bx0, &by0, &bx1, &by1);
  stbtt_MakeGlyphBitmap(&font.info, &coverage[static_cast<std::size_t>((by0 - y0) * fineWidth + (bx0 - x0))], bx1 - bx0,
                        by1 - by0, fineWidth, fine, fine, index);
  std::vector<std::uint8_t> inside(coverage.size()), outside(coverage.size());
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    // Half coverage counts as the outline. The two masks are opposites, so each pixel is a seed of
    // one field and takes its distance from the other.
    inside[i] = coverage[i] >= 128 ? 1 : 0;
    outside[i] = inside[i] != 0 ? 0 : 1;
  }
  const std::vector<float> toInside = DistanceField(inside, fineWidth, fineHeight);
  const std::vector<float> toOutside = DistanceField(outside, fineWidth, fineHeight);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float sum = 0.0f;
      for (int dy = 0; dy < kOversample; ++dy)
        for (int dx = 0; dx < kOversample; ++dx) {
          const std::size_t i = static_cast<std::size_t>((y * kOversample + dy) * fineWidth + x * kOversample + dx);
          // Signed distance in atlas pixels, positive inside; half a fine pixel puts the edge between pixels.
          sum += (inside[i] != 0 ? toOutside[i] - 0.5f : -(toInside[i] - 0.5f)) / kOversample;
        }
      const float distance = sum / (kOversample * kOversample);
      // The outline maps to 0.5 and kSpread pixels to either side reach 0 and 1. Three atlas
      // pixels inside give 0.5 + 3 / 12 = 0.75, stored as 191.
      const float value = std::clamp(0.5f + distance / (2.0f * kSpread), 0.0f, 1.0f);
      pixels_[static_cast<std::size_t>((shelfY_ + y) * kAtlasSize + shelfX_ + x)] =
          static_cast<std::uint8_t>(std::lround(value * 255.0f));
    }
  const float atlas = static_cast<float>(kAtlasSize);
  glyph.uvMin = glm::vec2(static_cast<float>(shelfX_), static_cast<float>(shelfY_)) / atlas;
  glyph.uvMax = glm::vec2(static_cast<float>(shelfX_ + width), static_cast<float>(shelfY_ + height)) / atlas;
  const float em = static_cast<float>(kEmPixels);
  // Bitmap rows count downwards but offsets point up, hence the changed sign: a y0 of -72 fine
  // pixels is 36 atlas pixels, or 0.75 em above the baseline.
  glyph.offset = glm::vec2(static_cast<float>(x0) / kOversample, -static_cast<float>(y0) / kOversample) / em;
  glyph.size = glm::vec2(static_cast<float>(width), static_cast<float>(height)) / em;
  shelfX_ += width + 1;
  shelfHeight_ = std::max(shelfHeight_, height);
  changed_ = true;
  return &glyphs_.emplace(codepoint, glyph).first->second;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The leading bits give the length of the sequence; 0 marks a byte that cannot start one, such
    // as a continuation byte.
    int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // The mask strips the length bits from the first byte, and each further byte adds six bits. C3
    // A9 gives 3, then 3 * 64 + 0x29 = U+00E9.
    char32_t codepoint = length == 1 ? byte : byte & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) valid = false;
      codepoint = (codepoint << 6) | (next & 0x3F);
    }
    if (!valid) {
      out.push_back(U'\uFFFD');
      // Skips just the first byte, so a valid character that follows a broken sequence is still
      // decoded.
      ++i;
      continue;
    }
    out.push_back(codepoint);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace platform
