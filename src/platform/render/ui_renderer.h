#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/color.h"
#include "platform/ui/font.h"
#include "platform/render/gl_shader.h"
#include "platform/render/scene_renderer.h"

namespace platform {

class World;
class SceneObject;
class Canvas;
class Image;
class Text;
class Resources;
struct SpriteLayer;

/// Draws every canvas of a world over the scene, in one batch: images (plain rectangles or
/// sprites drawn from the recipes of the world's resources) and text (signed-distance glyphs), with the
/// alpha of canvas groups and the position, rotation and scale of every element. A button
/// that a press would not click (not interactable, or under a canvas group that is not) is
/// drawn greyed and dimmed, with everything that belongs to it (icons, labels, badges). It is
/// drawn over the scene into the scene's picture, which keeps it from frame to frame: a frame
/// draws it again only where it or the scene under it changed. Needs a current OpenGL ES 3.0
/// context for its whole life.
class UiRenderer final : public SceneOverlay {
 public:
  /// `fontsDir` holds the text font "Comfortaa-Bold.ttf" and the icon font "FontAwesome.ttf". Its
  /// program is kept in `binaries` (none: built from its source every time).
  explicit UiRenderer(const std::filesystem::path& fontsDir, const ProgramBinaries* binaries = nullptr);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Works out what the interface shows now, without drawing.
  void Prepare(World& world);
  bool ShowsAsLastDrawn(glm::ivec2 size) const override;
  std::optional<PixelRect> ChangedRegion(glm::ivec2 size) const override;
  void DrawOver(glm::ivec2 size) override;
  /// Draw calls of the last frame.
  int DrawCalls() const { return drawCalls_; }

 private:
  struct Vertex;
  struct Affine;
  struct Paint;

  void DrawCanvas(World& world, const Canvas& canvas);
  void DrawElement(SceneObject& object, const Affine& parent, Paint paint);
  void DrawImage(const Image& image, const Affine& transform, glm::vec2 low, glm::vec2 high, const Paint& paint);
  /// A text laid out in the box: broken into lines at spaces to fit its width, shrunk when it
  /// still does not fit, centred vertically.
  void DrawString(std::string_view utf8, float fontSize, int align, bool bold, float outline, Color color,
                  const Affine& transform, glm::vec2 low, glm::vec2 high);
  void DrawLayer(const SpriteLayer& layer, const Affine& transform, glm::vec2 low, glm::vec2 high, Color tint,
                 const Paint& paint);
  void AddShape(const Affine& transform, glm::vec2 low, glm::vec2 high, float radius, float softness, Color color);
  void AddGlyph(const Affine& transform, glm::vec2 low, glm::vec2 high, const GlyphAtlas::Glyph& glyph, Color color,
                float bold, float outline);
  /// Draws the frame's vertices into the bound framebuffer.
  void DrawVertices();
  /// Sends the glyphs added since the last frame to the atlas texture.
  void UploadAtlas();

  GlProgram program_;
  std::vector<Vertex> drawn_;  // what the scene's picture holds of the interface
  glm::ivec2 drawnSize_{0};    // in a viewport of this size
  GlyphAtlas atlas_;
  unsigned atlasTexture_ = 0;
  unsigned vertexArray_ = 0;
  unsigned vertexBuffer_ = 0;
  std::vector<Vertex> vertices_;
  std::set<std::string, std::less<>> unknownSprites_;  // names already reported
  const Resources* resources_ = nullptr;               // the prepared world's, for sprite recipes
  glm::vec2 screenSize_{1.0f};
  int drawCalls_ = 0;
};

}  // namespace platform
