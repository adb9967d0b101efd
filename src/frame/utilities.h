#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/camera.h"
#include "platform/core/color.h"
#include "platform/resources/material.h"
#include "platform/render/render.h"
#include "platform/resources/resources.h"
#include "platform/resources/sprite.h"

namespace tapwright {

/// Builds resource paths and loads assets by them. Every loader returns nothing when no asset
/// of its kind lies at the path.
class ResourceUtils {
 public:
  ResourceUtils() = delete;

  /// folder + "/" + file.
  static std::string Path(std::string_view folder, std::string_view file);
  /// folder + "/_bonus/" + file for a bonus level, else folder + "/" + file.
  static std::string LevelPath(std::string_view file, bool bonus = false, std::string_view folder = "levels");

  static std::optional<platform::Template> LoadSceneObject(const platform::Resources& resources,
                                                           std::string_view folder, std::string_view file);
  static std::optional<platform::Template> LoadLevel(const platform::Resources& resources, std::string_view file,
                                                     bool bonus = false, std::string_view folder = "levels");
  static std::shared_ptr<const platform::Sprite> LoadSprite(const platform::Resources& resources,
                                                            std::string_view folder, std::string_view file);
  static std::shared_ptr<const platform::Material> LoadMaterial(const platform::Resources& resources,
                                                                std::string_view file,
                                                                std::string_view folder = "materials");
};

/// Copies materials and sets colours on materials and renderers.
class MaterialUtils {
 public:
  MaterialUtils() = delete;

  /// The colour properties a renderer overrides for itself, by property name.
  using PropertyBlock = std::map<std::string, platform::Color>;
  /// A colour property name; none means the main colour. An empty name still counts as given.
  using PropertyName = std::optional<std::string>;

  /// The property that holds a material's main colour.
  static constexpr const char* kBaseColor = "_BaseColor";
  static constexpr const char* kEmissionColor = "_EmissionColor";
  static constexpr const char* kGeneratedSuffix = "-generated";

  /// Eight upper-case hexadecimal digits, red, green, blue, alpha, without a leading "#".
  static std::string GetCode(const platform::Color& color);
  /// Parses "#" + code as an HTML colour code (RGB, RGBA, RRGGBB or RRGGBBAA hexadecimal digits).
  /// A code that does not parse gives opaque white and a warning (module "utilities").
  static platform::Color GetColor(std::string_view code);

  /// A copy of mat named as mat with "-generated" appended.
  static platform::Material Duplicate(const platform::Material& mat);
  /// Duplicate of mat with one colour changed: the named property to color x colorPower, or,
  /// with no name, the main colour to color itself.
  static platform::Material CopyWithChangeColor(const platform::Material& mat, const platform::Color& color,
                                                const PropertyName& shaderVariableName = std::nullopt,
                                                float colorPower = 1.0f);
  /// Overrides a colour on the renderer alone; its material stays as it is.
  static void SetColor(platform::MeshRenderer& rend, const platform::Color& color,
                       const PropertyName& shaderVariableName = std::nullopt, float colorPower = 1.0f);
  static void SetIntensity(PropertyBlock& block, const platform::Color& color,
                           const PropertyName& shaderVariableName = std::nullopt, float colorPower = 1.0f);
  /// Overrides the renderer's emission with its material's emission x colorPower.
  static void SetIntensity(platform::MeshRenderer& rend, float colorPower);
  /// Gives the renderer a Duplicate of its own material (slot 0).
  static void DuplicateMaterial(platform::MeshRenderer& rend);
  /// Gives the renderer a CopyWithChangeColor of its own material (slot 0).
  static void DuplicateWithChangeColor(platform::MeshRenderer& rend, const platform::Color& color,
                                       const PropertyName& shaderVariableName = std::nullopt,
                                       float colorPower = 1.0f);
};

/// Sets the depth of field and the vignette of a post-process volume. Only the value is set,
/// through the override's own setter, so its limits apply and its on/off switch stays.
class PostProcessUtils {
 public:
  PostProcessUtils() = delete;

  static void SetDepthOfField(platform::PostProcessVolume& ppv, float val);
  static void SetDepthOfField(const platform::Camera& cam, float val);
  static void SetVignette(platform::PostProcessVolume& ppv, float val);
  static void SetVignette(const platform::Camera& cam, float val);
};

}  // namespace tapwright
