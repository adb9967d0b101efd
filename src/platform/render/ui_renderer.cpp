/*
 * Turns the world's canvases into one flat list of triangles and draws it over the scene in a
 * single call. Prepare walks the canvases and their elements, carrying a transform and a paint
 * downwards, and ends in AddShape and AddGlyph, which append vertices already in device
 * coordinates. ShowsAsLastDrawn and ChangedRegion compare that list with the one drawn last;
 * DrawOver uploads the atlas if it changed, draws, and remembers the list. Prepare has to come
 * first in a frame, as the others work on what it left.
 */
#include "platform/render/ui_renderer.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include <GLES3/gl3.h>

#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_canvas.h"
#include "platform/world/world.h"

namespace platform {
namespace {

// Carried in the first component of a vertex's shape; the fragment shader tells the two apart at
// 0.5.
constexpr float kKindShape = 0.0f;
constexpr float kKindGlyph = 1.0f;
/// Atlas distance-field units per em: the field runs 0..1 over 2 * kSpread atlas pixels.
constexpr float kFieldPerEm = static_cast<float>(GlyphAtlas::kEmPixels) / (2.0f * GlyphAtlas::kSpread);

// Positions arrive in device coordinates, so there is no matrix to set. The locations 0 to 4 have
// to agree with the attribute calls in the constructor.
const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec2 aExtra;
out vec2 vLocal;
out vec4 vColor;
out vec4 vShape;
out vec2 vExtra;
void main() {
  vLocal = aLocal;
  vColor = aColor;
  vShape = aShape;
  vExtra = aExtra;
  gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// Shapes: rounded boxes by their signed distance (local units), blurred by softness.
// Glyphs: the atlas's distance field, with optional faux bold and a dark outline.
const char* const kFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vLocal;
in vec4 vColor;
in vec4 vShape;
in vec2 vExtra;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  vec3 rgb = vColor.rgb;
  float alpha;
  if (vShape.x > 0.5) {
    float d = texture(uAtlas, vLocal).r;
    float edge = 0.5 - vExtra.x;
    float w = max(fwidth(d) * 0.75, 0.002);
    float fill = smoothstep(edge - w, edge + w, d);
    if (vExtra.y > 0.0) {
      float outer = smoothstep(edge - vExtra.y - w, edge - vExtra.y + w, d);
      rgb = mix(vec3(0.12, 0.08, 0.2), rgb, fill);
      alpha = max(fill, outer * 0.9);
    } else {
      alpha = fill;
    }
  } else {
    vec2 q = abs(vLocal) - vShape.yz + vShape.w;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.w;
    // The edge is one pixel wide: a pixel's size in local units, from the local coordinates,
    // which vary evenly over the quad. Differences of d itself vanish along the box's diagonals
    // (max(q.x, q.y) has a ridge there), and dividing by that zero undims a line of pixels on
    // WebGL's software renderer; at the screen's corner they also cross the edge twice.
    float pixel = max(length(dFdx(vLocal)), length(dFdy(vLocal)));
    float w = max(vExtra.x, pixel);
    alpha = clamp(0.5 - d / w, 0.0, 1.0);
  }
  float a = vColor.a * alpha;
  fragColor = vec4(rgb * a, a);
}
)";

/// How far a greyed control's colours move towards their own grey, 0..1, and how much of
/// their brightness they keep: enough that an off button reads as off at a glance beside a
/// live one, while its icon and count still read.
constexpr float kGreyedDesaturation = 0.7f;
constexpr float kGreyedBrightness = 0.75f;

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The weights add up to 1, so a grey keeps its own value. Alpha plays no part.
float Luminance(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// The first enabled button on the object itself; disabled ones are passed over, and null means
// that none is enabled.
const Button* EnabledButton(const SceneObject& object) {
  for (const Button* button : object.GetComponents<Button>())
    if (button->Enabled()) return button;
  return nullptr;
}

}  // namespace

// Made of floats alone and compared exactly, field by field: two frames match only if position,
// colour and shape all do. A new field needs an attribute in the constructor and an input in the
// vertex shader.
struct UiRenderer::Vertex {
  glm::vec2 position;  // device coordinates
  glm::vec2 local;     // shape: units from the shape's centre; glyph: atlas coordinates
  glm::vec4 color;
  glm::vec4 shape;     // kind, half width, half height, corner radius
  glm::vec2 extra;     // shape: softness; glyph: bold shift, outline
  friend bool operator==(const Vertex&, const Vertex&) = default;
};

/// A 2D affine map from an element's own canvas units to the world's screen pixels.
struct UiRenderer::Affine {
  // The screen steps for one unit along the element's own x and y; with the origin they start as
  // the identity.
  glm::vec2 x{1.0f, 0.0f};
  glm::vec2 y{0.0f, 1.0f};
  glm::vec2 origin{0.0f};
  glm::vec2 operator()(glm::vec2 p) const { return origin + x * p.x + y * p.y; }
  // The result takes a point through the local matrix first and through this map second. Only the
  // matrix's 2D part is read. With x (2, 0), y (0, -2) and origin (0, 800), a local shift of (10,
  // 20) moves the origin to (20, 760).
  Affine Then(const glm::mat4& local) const {
    Affine out;
    out.x = x * local[0][0] + y * local[0][1];
    out.y = x * local[1][0] + y * local[1][1];
    out.origin = (*this)(glm::vec2(local[3][0], local[3][1]));
    return out;
  }
};

/// What an element's colours take from the elements above it.
struct UiRenderer::Paint {
  float alpha = 1.0f;   // the canvas groups' alpha, multiplied
  bool greyed = false;  // the button the element belongs to would not take a press

  /// The paint of an object's own graphics and its children: its canvas group's alpha, and
  /// the state of its button when it has one (a press on a graphic belongs to the nearest
  /// button at or above it, so that button decides its look).
  Paint Below(const SceneObject& object) const {
    // Works on a copy, so what one object adds never reaches its siblings.
    Paint out = *this;
    if (const auto* group = object.GetComponent<CanvasGroup>(); group != nullptr && group->Enabled())
      out.alpha *= group->alpha;
    // An enabled button replaces the inherited state instead of adding to it: a live button inside
    // a greyed one shows its colours in full. An object without one keeps the state from above.
    if (const Button* button = EnabledButton(object)) out.greyed = !button->TakesPresses();
    return out;
  }
  Color Apply(Color colour) const {
    colour.a *= alpha;
    if (!greyed) return colour;
    const float grey = Luminance(colour);
    // Pure red has a grey of 0.3: its red channel goes from 1 to 0.51 and then, darkened, to about
    // 0.38, while green and blue rise from 0 to about 0.16.
    const auto mute = [grey](float channel) {
      return (channel + (grey - channel) * kGreyedDesaturation) * kGreyedBrightness;
    };
    return {mute(colour.r), mute(colour.g), mute(colour.b), colour.a};
  }
};

// Needs a current GL context. Fonts that fail to load are logged and construction goes on: shapes
// still draw, and DrawString returns at once while the atlas is not loaded.
UiRenderer::UiRenderer(const std::filesystem::path& fontsDir, const ProgramBinaries* binaries)
    : program_("interface", kVertexShader, kFragmentShader, binaries) {
  std::string error;
  if (!atlas_.Load(fontsDir / "Comfortaa-Bold.ttf", fontsDir / "FontAwesome.ttf", error))
    LogError("render", error + "; text and icons will be missing");
  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  // The atlas has one byte a pixel and its rows are packed; GL's default alignment of 4 would
  // expect padding after rows of other lengths.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kAtlasSize, GlyphAtlas::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               nullptr);
  // Cleared a band at a time: the atlas keeps only the rows its glyphs take, and filtering at a
  // glyph's edge reads the zeros below them.
  constexpr int kBand = 64;
  // One band of zeros serves for every step, so the atlas's height has to be a whole number of
  // bands: GL refuses an upload that runs past the texture's edge.
  const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(GlyphAtlas::kAtlasSize) * kBand, 0);
  for (int row = 0; row < GlyphAtlas::kAtlasSize; row += kBand)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, GlyphAtlas::kAtlasSize, kBand, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Each pointer call records the array buffer bound at that moment in the vertex array, so the
  // buffer has to be bound before these calls.
  const auto attribute = [](GLuint location, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
  };
  attribute(0, 2, offsetof(Vertex, position));
  attribute(1, 2, offsetof(Vertex, local));
  attribute(2, 4, offsetof(Vertex, color));
  attribute(3, 4, offsetof(Vertex, shape));
  attribute(4, 2, offsetof(Vertex, extra));
  glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
  glDeleteTextures(1, &atlasTexture_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
}

// Rebuilds the vertex list without touching the one drawn last, so the two can be compared
// afterwards. The resources pointer is borrowed from the world for looking up sprites.
void UiRenderer::Prepare(World& world) {
  drawCalls_ = 0;
  vertices_.clear();
  // Vertices are divided by this size, so a screen with no extent counts as one pixel.
  screenSize_ = glm::max(world.ScreenSize(), glm::vec2(1.0f));
  resources_ = &world.GetResources();
  std::vector<const Canvas*> canvases;
  for (SceneObject* root : world.Roots()) {
    if (!root->ActiveInHierarchy()) continue;
    for (const Canvas* canvas : root->GetComponentsInChildren<Canvas>()) {
      // A canvas inside another one is drawn as part of it.
      const SceneObject* parent = canvas->Object().Parent();
      if (canvas->Enabled() && (parent == nullptr || parent->GetComponentInParent<Canvas>() == nullptr))
        canvases.push_back(canvas);
    }
  }
  // Lower orders come first and so lie underneath, since nothing but the list's order decides what
  // covers what. Canvases of equal order stay in the order they were found.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (const Canvas* canvas : canvases) DrawCanvas(world, *canvas);
}

// The size counts even when the vertices are equal: device coordinates stay the same in a larger
// viewport, but the pixels they cover do not.
bool UiRenderer::ShowsAsLastDrawn(glm::ivec2 size) const {
  return !atlas_.Changed() && size == drawnSize_ && vertices_ == drawn_;
}

namespace {

/// The triangles of a vertex list, three vertices each.
template <class Vertex>
struct Triangle {
  std::array<Vertex, 3> corners;
  friend bool operator==(const Triangle&, const Triangle&) = default;
};

// AddShape and AddGlyph append six vertices at a time, so the division by three leaves no
// remainder.
template <class Vertex>
std::vector<Triangle<Vertex>> Triangles(const std::vector<Vertex>& vertices) {
  std::vector<Triangle<Vertex>> out(vertices.size() / 3);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i].corners = {vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]};
  return out;
}

}  // namespace

std::optional<PixelRect> UiRenderer::ChangedRegion(glm::ivec2 size) const {
  // Nothing drawn at another size can be kept, so the whole viewport counts as changed.
  if (size != drawnSize_) return PixelRect::Whole(size);
  PixelRect changed;
  // An element that moved has its old triangles in the drawn list and its new ones in the prepared
  // list. Both areas are gathered: one to uncover what lay beneath, the other to show it in its
  // new place.
  ForEachUnmatched(
      Triangles(drawn_), Triangles(vertices_), [](const Triangle<Vertex>& t) { return HashBytes(t.corners); },
      [&](const Triangle<Vertex>& t) {
        glm::vec2 low(1e30f), high(-1e30f);
        for (const Vertex& corner : t.corners) {
          low = glm::min(low, corner.position);
          high = glm::max(high, corner.position);
        }
        changed |= PixelRect::FromDevice(low, high, size);
      });
  // The scene takes an absent region, not an empty rectangle, as the sign that nothing is to be
  // drawn again.
  if (changed.Empty()) return std::nullopt;
  return changed.GrownWithin(2, size);
}

// The atlas goes up first, because the prepared triangles may use glyphs that the texture does not
// hold yet. The list is remembered even when it is empty, so an interface that vanished is not
// taken for a change again in the next frame.
void UiRenderer::DrawOver(glm::ivec2 size) {
  UploadAtlas();
  if (!vertices_.empty()) DrawVertices();
  drawn_ = vertices_;
  drawnSize_ = size;
}

void UiRenderer::UploadAtlas() {
  if (!atlas_.TakeChanged()) return;
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Sends the rows in use at full width; those below keep the zeros from the constructor.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GlyphAtlas::kAtlasSize, atlas_.Rows(), GL_RED, GL_UNSIGNED_BYTE,
                  atlas_.Pixels().data());
}

void UiRenderer::DrawVertices() {
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Gives the buffer fresh storage each time, so the driver need not wait for a draw that still
  // reads the former vertices.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  program_.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glUniform1i(program_.Uniform("uAtlas"), 0);
  glDisable(GL_DEPTH_TEST);
  // The map from canvas to screen may flip a quad's winding, so neither side may be culled.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The fragment shader has already multiplied the colour by its alpha, hence the factor of one.
  // White at half alpha over black gives 0.5; multiplying by alpha again would give 0.25.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++drawCalls_;
  // Depth testing and culling stay off after this; the scene's DrawFrame turns both on again for
  // itself.
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void UiRenderer::DrawCanvas(World& world, const Canvas& canvas) {
  // Canvas units to screen pixels, as the pointer routing maps them.
  const UiSystem& ui = world.Ui();
  Affine toScreen;
  // Three mapped points give the whole map: where the origin lands, and where a unit step along
  // each axis lands. The origin is subtracted because x and y are directions, not places.
  toScreen.origin = ui.CanvasToScreen(glm::vec2(0.0f), canvas);
  toScreen.x = ui.CanvasToScreen(glm::vec2(1.0f, 0.0f), canvas) - toScreen.origin;
  toScreen.y = ui.CanvasToScreen(glm::vec2(0.0f, 1.0f), canvas) - toScreen.origin;
  // Canvas space has its origin at the bottom-left corner; children are placed in it directly.
  const Affine& root = toScreen;
  // A group or button on the canvas object itself counts for everything in it, though its own
  // graphics are not drawn here: the walk starts at its children.
  const Paint paint = Paint{}.Below(canvas.Object());
  for (int i = 0; i < canvas.Object().ChildCount(); ++i)
    if (SceneObject* child = canvas.Object().GetChild(i); child != nullptr && child->ActiveSelf())
      DrawElement(*child, root, paint);
}

void UiRenderer::DrawElement(SceneObject& object, const Affine& parent, Paint paint) {
  paint = paint.Below(object);
  // Alpha is multiplied on the way down, so an element faded out takes its whole subtree with it.
  if (paint.alpha <= 0.002f) return;
  const Affine transform = parent.Then(object.LocalMatrix());
  // An object without a rectangle draws nothing itself, but its transform and paint still reach
  // its children.
  if (const auto* rect = object.GetComponent<RectTransform>()) {
    const glm::vec2 size = rect->Size();
    // The local origin lies at the pivot: a size of (100, 40) with pivot (0.5, 0.5) runs from
    // (-50, -20) to (50, 20), and with pivot (0, 1) from (0, -40) to (100, 0).
    const glm::vec2 low = -rect->pivot * size;
    const glm::vec2 high = low + size;
    for (const auto& component : object.Components()) {
      if (!component->Enabled()) continue;
      if (const auto* image = dynamic_cast<const Image*>(component.get())) {
        DrawImage(*image, transform, low, high, paint);
      } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
        // Light bold text gets a dark outline, so it reads over the scene and bright panels
        // alike; greying a label keeps the outline it has while live.
        const bool light = Luminance(text->color) > 0.6f;
        DrawString(text->text, text->fontSize, static_cast<int>(text->align), text->bold,
                   text->bold && light ? 0.07f : 0.0f, paint.Apply(text->color), transform, low, high);
      }
    }
  }
  // Children come after their parent's graphics and so lie over them, later siblings over earlier
  // ones.
  for (int i = 0; i < object.ChildCount(); ++i)
    if (SceneObject* child = object.GetChild(i); child != nullptr && child->ActiveSelf()) DrawElement(*child, transform, paint);
}

void UiRenderer::DrawImage(const Image& image, const Affine& transform, glm::vec2 low, glm::vec2 high,
                           const Paint& paint) {
  // Without a sprite the image is a plain rectangle with sharp corners in its own colour.
  if (!image.sprite) {
    AddShape(transform, low, high, 0.0f, 0.0f, paint.Apply(image.color));
    return;
  }
  const SpriteRecipe* recipe = resources_->FindSpriteRecipe(image.sprite->name);
  if (recipe == nullptr) {
    // The insertion succeeds once for a name, so a missing sprite is logged the first time and not
    // in every frame.
    if (unknownSprites_.insert(image.sprite->name).second)
      LogWarning("render", "no sprite is named '" + image.sprite->name + "'; a rounded box stands in for it");
    static const SpriteRecipe fallback = [] {
      SpriteLayer box;
      box.radius = 0.2f;
      return SpriteRecipe{{box}};
    }();
    recipe = &fallback;
  }
  // Takes the largest centred square: a box of 100 by 40 becomes 40 by 40 around the same centre.
  if (recipe->keepAspect) {
    const glm::vec2 centre = (low + high) * 0.5f;
    const float half = std::min(high.x - low.x, high.y - low.y) * 0.5f;
    low = centre - half;
    high = centre + half;
  }
  const Color tint = Multiply(image.color, image.sprite->tint);
  // Layers are drawn in the recipe's order, each over the ones before it.
  for (const SpriteLayer& layer : recipe->layers) DrawLayer(layer, transform, low, high, tint, paint);
}

void UiRenderer::DrawLayer(const SpriteLayer& layer, const Affine& transform, glm::vec2 low, glm::vec2 high, Color tint,
                           const Paint& paint) {
  const glm::vec2 size = high - low;
  // The layer's box holds fractions of the image, low corner in x and y, high corner in z and w:
  // (0.1, 0.1, 0.9, 0.5) in 200 by 100 runs from (20, 10) to (180, 50) off the low corner.
  const glm::vec2 boxLow = low + size * glm::vec2(layer.box.x, layer.box.y);
  const glm::vec2 boxHigh = low + size * glm::vec2(layer.box.z, layer.box.w);
  Color colour = layer.tinted ? Multiply(tint, layer.color) : layer.color;
  // An untinted layer keeps its own colour but still fades with the image.
  if (!layer.tinted) colour.a *= tint.a;
  // The paint is applied here, once: AddShape, AddGlyph and DrawString take a finished colour, and
  // a second pass would fade and grey it twice.
  colour = paint.Apply(colour);
  const float shorter = std::min(boxHigh.x - boxLow.x, boxHigh.y - boxLow.y);
  switch (layer.shape) {
    case SpriteLayer::Shape::Rect:
    case SpriteLayer::Shape::Circle:
      // Radius and softness are fractions of the shorter side. A circle in a box that is not
      // square comes out as a capsule, since its radius is half that side.
      AddShape(transform, boxLow, boxHigh, layer.shape == SpriteLayer::Shape::Circle ? shorter * 0.5f : layer.radius * shorter,
               layer.softness * shorter, colour);
      break;
    case SpriteLayer::Shape::Glyph: {
      const GlyphAtlas::Glyph* glyph = atlas_.Get(layer.glyph);
      if (glyph == nullptr) return;
      // Fit the glyph's ink (its quad without the field's margin) into the box.
      const float margin = static_cast<float>(GlyphAtlas::kSpread) / GlyphAtlas::kEmPixels;
      // Sizes are in ems and the margin lies on both sides. The floor keeps a glyph without ink
      // from dividing by zero.
      const glm::vec2 ink = glm::max(glyph->size - 2.0f * margin, glm::vec2(1e-3f));
      // The tighter side decides: ink of 0.8 by 0.5 in a box of 40 by 40 gives the smaller of 50
      // and 80. The quad, margin included, may then reach past the box.
      const float scale = std::min((boxHigh.x - boxLow.x) / ink.x, (boxHigh.y - boxLow.y) / ink.y);
      const glm::vec2 quad = glyph->size * scale;
      const glm::vec2 centre = (boxLow + boxHigh) * 0.5f;
      AddGlyph(transform, centre - quad * 0.5f, centre + quad * 0.5f, *glyph, colour, 0.0f,
               std::min(layer.outline * kFieldPerEm, 0.4f));
      break;
    }
    case SpriteLayer::Shape::Label:
      DrawString(layer.label, (boxHigh.y - boxLow.y) * 0.8f, static_cast<int>(Text::Align::Center), true, layer.outline,
                 colour, transform, boxLow, boxHigh);
      break;
  }
}

// Lays the text out in the element's own units, y upwards, with its lines centred vertically as a
// block. The colour arrives with its paint applied, and sizes from the atlas are in ems until
// multiplied by the font size.
void UiRenderer::DrawString(std::string_view utf8, float fontSize, int align, bool bold, float outline, Color colour,
                            const Affine& transform, glm::vec2 low, glm::vec2 high) {
  if (utf8.empty() || !atlas_.Loaded() || colour.a <= 0.002f) return;
  const std::u32string codepoints = DecodeUtf8(utf8);
  const glm::vec2 box = high - low;
  // The step from one character to the next, in ems, kerning included; a next of 0 means that none
  // follows. A character without a glyph takes no width of its own.
  auto advanceOf = [&](char32_t c, char32_t next) {
    const GlyphAtlas::Glyph* glyph = atlas_.Get(c);
    return (glyph != nullptr ? glyph->advance : 0.0f) + (next != 0 ? atlas_.Kerning(c, next) : 0.0f);
  };
  // Lines broken at spaces to fit the width (and at every newline); long text shrinks to fit.
  auto wrap = [&](float fontSize, float& widest) {
    // Lines and widths grow together, entry for entry, and start with one empty line, so there is
    // always a last line to append to.
    std::vector<std::u32string> lines(1);
    std::vector<float> widths(1, 0.0f);
    std::u32string word;
    float wordWidth = 0.0f;
    auto placeWord = [&]() {
      const float space = lines.back().empty() ? 0.0f : advanceOf(U' ', 0) * fontSize;
      // A word too wide for the box is never split: on an empty line it stays and makes that line
      // too wide, which the shrinking below then deals with.
      if (!lines.back().empty() && widths.back() + space + wordWidth > box.x) {
        lines.emplace_back();
        widths.push_back(0.0f);
      } else if (!lines.back().empty()) {
        lines.back() += U' ';
        widths.back() += space;
      }
      lines.back() += word;
      widths.back() += wordWidth;
      word.clear();
      wordWidth = 0.0f;
    };
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
      const char32_t c = codepoints[i];
      if (c == U' ' || c == U'\n') {
        placeWord();
        // A newline opens a line even when no word came before it, so two in a row leave an empty
        // line between.
        if (c == U'\n') {
          lines.emplace_back();
          widths.push_back(0.0f);
        }
        continue;
      }
      word += c;
      wordWidth += advanceOf(c, i + 1 < codepoints.size() ? codepoints[i + 1] : 0) * fontSize;
    }
    // The last word has no space or newline after it to place it.
    placeWord();
    widest = *std::max_element(widths.begin(), widths.end());
    return lines;
  };
  float widest = 0.0f;
  std::vector<std::u32string> lines = wrap(fontSize, widest);
  // Shrinks by a tenth at most ten times, to about 35 percent of the size asked for; text that
  // still does not fit is drawn as it is. An overrun of 2 percent in width or 10 percent in height
  // is let through.
  for (int attempt = 0; attempt < 10; ++attempt) {
    const float height = static_cast<float>(lines.size()) * atlas_.LineHeight() * fontSize;
    if (widest <= box.x * 1.02f && height <= box.y * 1.1f) break;
    fontSize *= 0.9f;
    // Wrapped anew at each size, since smaller words may fit on fewer lines.
    lines = wrap(fontSize, widest);
  }
  const float lineHeight = atlas_.LineHeight() * fontSize;
  const float blockHeight = static_cast<float>(lines.size() - 1) * lineHeight + (atlas_.Ascent() + atlas_.Descent()) * fontSize;
  // From the box's middle up half the block to its top, then down by the ascent. At size 20 with
  // ascent 0.8 and descent 0.2, one line in a box from 0 to 40 has its top at 30 and its baseline
  // at 14.
  float baseline = (low.y + high.y) * 0.5f + blockHeight * 0.5f - atlas_.Ascent() * fontSize;
  // The cap keeps the outline's threshold in the shader, 0.5 less the bold shift and the outline,
  // above zero, where the field ends.
  const float field = std::min(outline * kFieldPerEm, 0.4f);
  const float boldShift = bold ? 0.025f : 0.0f;
  for (const std::u32string& line : lines) {
    float width = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) width += advanceOf(line[i], i + 1 < line.size() ? line[i + 1] : 0) * fontSize;
    float pen = align == static_cast<int>(Text::Align::Left)    ? low.x
                : align == static_cast<int>(Text::Align::Right) ? high.x - width
                                                                : (low.x + high.x - width) * 0.5f;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // A glyph without width, such as a space, adds no quad, but the pen still moves on below.
      if (const GlyphAtlas::Glyph* glyph = atlas_.Get(line[i]); glyph != nullptr && glyph->size.x > 0.0f) {
        const glm::vec2 topLeft(pen + glyph->offset.x * fontSize, baseline + glyph->offset.y * fontSize);
        AddGlyph(transform, {topLeft.x, topLeft.y - glyph->size.y * fontSize}, {topLeft.x + glyph->size.x * fontSize, topLeft.y},
                 *glyph, colour, boldShift, field);
      }
      pen += advanceOf(line[i], i + 1 < line.size() ? line[i + 1] : 0) * fontSize;
    }
    baseline -= lineHeight;
  }
}

void UiRenderer::AddShape(const Affine& transform, glm::vec2 low, glm::vec2 high, float radius, float softness,
                          Color color) {
  // Fully faded colours and boxes that are empty or turned inside out add nothing.
  if (color.a <= 0.002f || high.x <= low.x || high.y <= low.y) return;
  const glm::vec2 half = (high - low) * 0.5f;
  const glm::vec2 centre = (low + high) * 0.5f;
  // A corner cannot be rounder than half the shorter side; the shader's distance to the box relies
  // on that.
  radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  // Soft shapes reach past their box by their blur.
  const glm::vec2 grow(softness);
  const std::array<glm::vec2, 4> corners = {-half - grow, glm::vec2(half.x + grow.x, -half.y - grow.y), half + grow,
                                            glm::vec2(-half.x - grow.x, half.y + grow.y)};
  // The half size goes in without the growth, so the edge stays on the box while the larger quad
  // leaves room for the blur.
  const glm::vec4 shape(kKindShape, half.x, half.y, radius);
  // Two triangles along the diagonal from corner 0 to corner 2, written out as six vertices
  // because the draw uses no indices.
  for (int i : {0, 1, 2, 0, 2, 3}) {
    const glm::vec2 local = corners[static_cast<std::size_t>(i)];
    const glm::vec2 screen = transform(centre + local);
    // Screen y runs down and device y up. On a screen of 540 by 960, (0, 0) becomes (-1, 1) and
    // (270, 480) becomes (0, 0).
    const glm::vec2 device(screen.x / screenSize_.x * 2.0f - 1.0f, 1.0f - screen.y / screenSize_.y * 2.0f);
    vertices_.push_back({device, local, {color.r, color.g, color.b, color.a}, shape, {softness, 0.0f}});
  }
}

void UiRenderer::AddGlyph(const Affine& transform, glm::vec2 low, glm::vec2 high, const GlyphAtlas::Glyph& glyph,
                          Color color, float bold, float outline) {
  if (color.a <= 0.002f) return;
  // The field's margin is only needed as far as the outline and the edge's blur reach: the
  // rest of it would cost blending for nothing.
  const float reach = std::min((outline + bold) * 2.0f * GlyphAtlas::kSpread + 1.5f, static_cast<float>(GlyphAtlas::kSpread));
  const glm::vec2 atlasPixels = (glyph.uvMax - glyph.uvMin) * static_cast<float>(GlyphAtlas::kAtlasSize);
  // The share of the quad to cut from each side. If the spread were 8 pixels, a plain glyph would
  // reach 1.5 of them and lose 6.5, an eighth of a quad 52 pixels wide.
  const glm::vec2 trim = glm::vec2(static_cast<float>(GlyphAtlas::kSpread) - reach) / glm::max(atlasPixels, glm::vec2(1.0f));
  const glm::vec2 size = high - low;
  // Quad and atlas coordinates shrink by the same share, so the glyph keeps its place and scale.
  // The size is taken beforehand, as both corners move.
  low += size * trim;
  high -= size * trim;
  const glm::vec2 uvInset = (glyph.uvMax - glyph.uvMin) * trim;
  const glm::vec2 uvMin = glyph.uvMin + uvInset, uvMax = glyph.uvMax - uvInset;
  const std::array<glm::vec2, 4> corners = {low, {high.x, low.y}, high, {low.x, high.y}};
  // Canvas y runs up, atlas rows run down.
  const std::array<glm::vec2, 4> uvs = {glm::vec2(uvMin.x, uvMax.y), uvMax, glm::vec2(uvMax.x, uvMin.y), uvMin};
  for (int i : {0, 1, 2, 0, 2, 3}) {
    const glm::vec2 screen = transform(corners[static_cast<std::size_t>(i)]);
    const glm::vec2 device(screen.x / screenSize_.x * 2.0f - 1.0f, 1.0f - screen.y / screenSize_.y * 2.0f);
    // A glyph uses just the kind from its shape; the shader reads the bold shift and the outline
    // from the last pair.
    vertices_.push_back({device, uvs[static_cast<std::size_t>(i)], {color.r, color.g, color.b, color.a},
                         {kKindGlyph, 0.0f, 0.0f, 0.0f}, {bold, outline}});
  }
}

}  // namespace platform
