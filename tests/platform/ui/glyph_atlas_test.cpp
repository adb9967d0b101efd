#include "platform/ui/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace platform {
namespace {

const std::filesystem::path kFonts = std::filesystem::path(TAPWRIGHT_SOURCE_DIR) / "assets" / "fonts";

/// The atlas pixels a glyph covers, row by row.
std::vector<std::uint8_t> PixelsOf(const GlyphAtlas& atlas, const GlyphAtlas::Glyph& glyph) {
  const int size = GlyphAtlas::kAtlasSize;
  const glm::ivec2 low(glm::round(glyph.uvMin * static_cast<float>(size)));
  const glm::ivec2 high(glm::round(glyph.uvMax * static_cast<float>(size)));
  std::vector<std::uint8_t> pixels;
  for (int y = low.y; y < high.y; ++y)
    for (int x = low.x; x < high.x; ++x) pixels.push_back(atlas.Pixels()[static_cast<std::size_t>(y * size + x)]);
  return pixels;
}

// The atlas holds only the rows its glyphs take, growing shelf by shelf; every glyph lies in
// them, and a glyph's pixels stay as they were drawn while others are added.
TEST(GlyphAtlas, HoldsTheRowsItsGlyphsTakeAndKeepsEachGlyphAsDrawn) {
  GlyphAtlas atlas;
  std::string error;
  ASSERT_TRUE(atlas.Load(kFonts / "Comfortaa-Bold.ttf", kFonts / "FontAwesome.ttf", error)) << error;
  EXPECT_EQ(atlas.Rows(), 0);
  const GlyphAtlas::Glyph* first = atlas.Get(U'A');
  ASSERT_NE(first, nullptr);
  const std::vector<std::uint8_t> drawn = PixelsOf(atlas, *first);
  ASSERT_FALSE(drawn.empty());
  EXPECT_GT(*std::max_element(drawn.begin(), drawn.end()), 128) << "nothing inside the glyph's edge";
  const int oneShelf = atlas.Rows();
  EXPECT_GT(oneShelf, 0);
  EXPECT_LT(oneShelf, GlyphAtlas::kAtlasSize / 8);

  std::vector<const GlyphAtlas::Glyph*> glyphs;
  for (char32_t c = U'!'; c <= U'~'; ++c) glyphs.push_back(atlas.Get(c));
  for (char32_t icon : {U'\uF005', U'\uF013', U'\uF07A'}) glyphs.push_back(atlas.Get(icon));
  EXPECT_GT(atlas.Rows(), oneShelf);
  EXPECT_LE(atlas.Rows(), GlyphAtlas::kAtlasSize);
  EXPECT_EQ(atlas.Pixels().size(), static_cast<std::size_t>(atlas.Rows()) * GlyphAtlas::kAtlasSize);
  for (const GlyphAtlas::Glyph* glyph : glyphs) {
    ASSERT_NE(glyph, nullptr);
    EXPECT_LE(glyph->uvMax.y * GlyphAtlas::kAtlasSize, static_cast<float>(atlas.Rows()));
  }
  EXPECT_EQ(PixelsOf(atlas, *first), drawn);
}

// A font that is missing, empty, cut short or not a font says which and what is wrong.
TEST(GlyphAtlas, AFontFileThatCantBeUsedIsNamedWithWhatIsWrong) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.Path() / "empty.ttf", "");
  testsupport::WriteFile(dir.Path() / "short.ttf", "OTTO");
  testsupport::WriteFile(dir.Path() / "text.ttf", "this is a letter, not a font at all");
  const struct {
    std::filesystem::path font;
    std::string says;
  } cases[] = {{dir.Path() / "missing.ttf", "cannot be read"},
               {dir.Path() / "empty.ttf", "is not a TrueType font"},
               {dir.Path() / "short.ttf", "is not a TrueType font"},
               {dir.Path() / "text.ttf", "is not a TrueType font"}};
  for (const auto& c : cases) {
    GlyphAtlas atlas;
    std::string error;
    EXPECT_FALSE(atlas.Load(c.font, kFonts / "FontAwesome.ttf", error)) << c.font;
    EXPECT_NE(error.find(c.font.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_FALSE(atlas.Loaded());
    EXPECT_EQ(atlas.Get(U'A'), nullptr);
  }
}

}  // namespace
}  // namespace platform
