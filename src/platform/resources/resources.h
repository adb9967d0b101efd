#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/audio_clip.h"
#include "platform/resources/material.h"
#include "platform/resources/mesh.h"
#include "platform/resources/sprite.h"

namespace platform {

class World;
class SceneObject;

/// A scene-object template (a prefab): builds a tree of objects with their designer data
/// under `parent` and returns its root. It must not rely on callbacks having run: the world
/// calls Awake on the whole tree after the template has built it.
using Template = std::function<SceneObject&(World& world, SceneObject* parent)>;

/// What a template loader gives back: a template, or an error naming the file, the entry and
/// the problem.
struct TemplateLoad {
  std::optional<Template> value;
  std::string error;  ///< empty when value is set
};

/// Looks up templates, sprites and their recipes, meshes, materials and clips by resource path
/// ("enemies", "maps/map-3", "materials/red"). Loaders serve paths by prefix for data files.
class Resources {
 public:
  using TemplateLoader = std::function<TemplateLoad(std::string_view path)>;

  void RegisterTemplate(std::string path, Template factory);
  void RegisterSprite(std::string path, std::shared_ptr<const Sprite> sprite);
  /// How the sprite `path` is drawn; registers the plain sprite of that name as well, so that
  /// LoadSprite(path) finds it.
  void RegisterSpriteRecipe(std::string path, SpriteRecipe recipe);
  /// A mesh that MeshRenderers name in `mesh`.
  void RegisterMesh(std::string path, std::shared_ptr<const MeshData> mesh);
  void RegisterMaterial(std::string path, std::shared_ptr<const Material> material);
  void RegisterClip(std::string path, std::shared_ptr<const AudioClip> clip);
  /// A clip made when it is first loaded: a sound synthesised in code costs nothing until
  /// something asks for it (the start-up scene asks for none).
  void RegisterClipMaker(std::string path, std::function<std::shared_ptr<const AudioClip>()> make);
  /// Serves every path that starts with `prefix` and is not registered by name (e.g. "maps/").
  void RegisterTemplateLoader(std::string prefix, TemplateLoader loader);

  /// Null when nothing of that kind lies at the path; a loader's error is logged (module "resources").
  std::optional<Template> LoadTemplate(std::string_view path) const;
  /// Like LoadTemplate, but hands the loader's error to the caller instead of logging it.
  TemplateLoad TryLoadTemplate(std::string_view path) const;
  std::shared_ptr<const Sprite> LoadSprite(std::string_view path) const;
  std::shared_ptr<const Material> LoadMaterial(std::string_view path) const;
  std::shared_ptr<const AudioClip> LoadClip(std::string_view path) const;
  /// Null when no recipe or mesh has that path (the renderers say so, once, and draw a stand-in).
  const SpriteRecipe* FindSpriteRecipe(std::string_view path) const;
  std::shared_ptr<const MeshData> FindMesh(std::string_view path) const;
  /// The paths of every mesh and of every sprite recipe registered, sorted.
  std::vector<std::string> MeshPaths() const;
  std::vector<std::string> SpriteRecipePaths() const;
  /// Changes with every mesh registered, into any Resources of the process: meshes a renderer
  /// made from this one stay current while it stands.
  std::uint64_t MeshesStamp() const { return meshesStamp_; }

 private:
  std::map<std::string, Template, std::less<>> templates_;
  std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
  std::map<std::string, std::shared_ptr<const Material>, std::less<>> materials_;
  std::map<std::string, SpriteRecipe, std::less<>> spriteRecipes_;
  std::map<std::string, std::shared_ptr<const MeshData>, std::less<>> meshes_;
  std::uint64_t meshesStamp_ = 0;
  mutable std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
  std::map<std::string, std::function<std::shared_ptr<const AudioClip>()>, std::less<>> clipMakers_;
  std::vector<std::pair<std::string, TemplateLoader>> loaders_;
};

}  // namespace platform
