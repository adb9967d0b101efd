#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

/// Glyphs of a text font and an icon font as signed distance fields in one atlas, so text and
/// icons stay sharp at any size and can have outlines. Code points U+F000 to U+F8FF (the
/// icon font's private use area) come from the icon font, all others from the text font.
/// Glyphs are rendered on first use.
class GlyphAtlas {
 public:
  struct Glyph {
    glm::vec2 uvMin{0.0f};   ///< atlas texture coordinates of the top-left corner
    glm::vec2 uvMax{0.0f};   ///< and of the bottom-right corner
    glm::vec2 offset{0.0f};  ///< em: from the pen on the baseline to the quad's top-left corner, y up
    glm::vec2 size{0.0f};    ///< em: the quad's width and height
    float advance = 0.0f;    ///< em: pen movement after the glyph
  };

  /// Atlas pixels of one em.
  static constexpr int kEmPixels = 48;
  /// Atlas pixels from a glyph's edge to where its distance field reaches 0 or 1.
  static constexpr int kSpread = 6;
  /// Width and height of the atlas, pixels.
  static constexpr int kAtlasSize = 1024;

  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  /// Reads both font files; false with the reason in `error` when one cannot be used.
  bool Load(const std::filesystem::path& textFont, const std::filesystem::path& iconFont, std::string& error);
  bool Loaded() const { return text_ != nullptr; }

  /// The glyph, rendered now if it is new; null when the font lacks it or the atlas is full.
  const Glyph* Get(char32_t codepoint);
  /// Extra advance between two text glyphs, em.
  float Kerning(char32_t left, char32_t right) const;
  float Ascent() const { return ascent_; }    ///< em above the baseline
  float Descent() const { return descent_; }  ///< em below the baseline (positive)
  float LineHeight() const { return ascent_ + descent_ + lineGap_; }  ///< em

  /// One byte per pixel, row 0 at the top: kAtlasSize wide and as many rows as the glyphs so far
  /// take (Rows()); the rest of the atlas, below them, is 0.
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  int Rows() const { return static_cast<int>(pixels_.size() / kAtlasSize); }
  /// True once after glyphs were added, so the renderer uploads the atlas again.
  bool TakeChanged();
  /// Glyphs were added since the last TakeChanged.
  bool Changed() const { return changed_; }

 private:
  struct FontFile;
  const Glyph* Render(char32_t codepoint);

  std::unique_ptr<FontFile> text_;
  std::unique_ptr<FontFile> icons_;
  std::map<char32_t, Glyph> glyphs_;
  std::map<char32_t, bool> missing_;
  std::vector<std::uint8_t> pixels_;
  int shelfX_ = 0;
  int shelfY_ = 0;
  int shelfHeight_ = 0;
  bool changed_ = false;
  float ascent_ = 0.8f;
  float descent_ = 0.2f;
  float lineGap_ = 0.0f;
};

/// The code points of a UTF-8 text; malformed bytes read as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace platform
