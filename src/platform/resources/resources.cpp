/*
 * Keeps one map per kind of resource, filled by the Register methods and read by path through the
 * Load and Find methods. Registering a path again replaces its entry, while shared pointers
 * already handed out keep the old object alive. Load methods log a path that leads nowhere; Find
 * methods return null silently. Templates can also come from prefix loaders, and clips from makers
 * that run on first load.
 */
#include "platform/resources/resources.h"

#include <atomic>

#include "platform/core/log.h"

namespace platform {

namespace {

constexpr const char* kModule = "resources";

/// Counts meshes registered into every Resources of the process, so that no two sets of meshes
/// share a stamp, even in Resources made one after the other at the same address.
std::atomic<std::uint64_t> meshRegistrations{0};

// The keys come out sorted because the maps passed in are ordered by key.
template <class Map>
std::vector<std::string> KeysOf(const Map& map) {
  std::vector<std::string> keys;
  keys.reserve(map.size());
  for (const auto& entry : map) keys.push_back(entry.first);
  return keys;
}

// Warns only when the path has no entry: an entry that holds a null pointer is returned as it is,
// without a message.
template <class Map>
typename Map::mapped_type LoadByName(const Map& map, std::string_view path, std::string_view kind) {
  if (auto it = map.find(path); it != map.end()) return it->second;
  LogWarning(kModule, "no " + std::string(kind) + " at \"" + std::string(path) + "\"");
  return nullptr;
}

}  // namespace

void Resources::RegisterTemplate(std::string path, Template factory) { templates_[std::move(path)] = std::move(factory); }

void Resources::RegisterSprite(std::string path, std::shared_ptr<const Sprite> sprite) {
  sprites_[std::move(path)] = std::move(sprite);
}

void Resources::RegisterSpriteRecipe(std::string path, SpriteRecipe recipe) {
  // Copies `path`, since the next line moves from it; the other order would register the sprite
  // under a moved-from name.
  sprites_[path] = std::make_shared<Sprite>(Sprite{path, {}});
  spriteRecipes_[std::move(path)] = std::move(recipe);
}

void Resources::RegisterMesh(std::string path, std::shared_ptr<const MeshData> mesh) {
  meshes_[std::move(path)] = std::move(mesh);
  // The counter is incremented before it is read, so 0 stays the stamp of a Resources without
  // meshes. Replacing a mesh at the same path changes the stamp too.
  meshesStamp_ = ++meshRegistrations;
}

void Resources::RegisterMaterial(std::string path, std::shared_ptr<const Material> material) {
  materials_[std::move(path)] = std::move(material);
}

void Resources::RegisterClipMaker(std::string path, std::function<std::shared_ptr<const AudioClip>()> make) {
  clipMakers_[std::move(path)] = std::move(make);
}

void Resources::RegisterClip(std::string path, std::shared_ptr<const AudioClip> clip) {
  clips_[std::move(path)] = std::move(clip);
}

void Resources::RegisterTemplateLoader(std::string prefix, TemplateLoader loader) {
  loaders_.emplace_back(std::move(prefix), std::move(loader));
}

TemplateLoad Resources::TryLoadTemplate(std::string_view path) const {
  // An exact name wins over every loader.
  if (auto it = templates_.find(path); it != templates_.end()) return {it->second, {}};
  // The loader of the longest matching prefix serves the path ("maps/hard/" before "maps/").
  const TemplateLoader* best = nullptr;
  std::size_t bestLength = 0;
  for (const auto& [prefix, loader] : loaders_) {
    // For "maps/hard/3", "maps/" (5) gives way to "maps/hard/" (10) in whichever order they were
    // added. Between equal prefixes the first registered stays, as the comparison is strict.
    if (path.starts_with(prefix) && (best == nullptr || prefix.size() > bestLength)) {
      best = &loader;
      bestLength = prefix.size();
    }
  }
  if (best == nullptr) return {std::nullopt, "no template at \"" + std::string(path) + "\""};
  TemplateLoad load = (*best)(path);
  // A loader may return neither template nor error; callers still get a message.
  if (!load.value && load.error.empty()) load.error = "no template at \"" + std::string(path) + "\"";
  return load;
}

std::optional<Template> Resources::LoadTemplate(std::string_view path) const {
  TemplateLoad load = TryLoadTemplate(path);
  if (!load.value) LogError(kModule, load.error);
  // A member is not moved implicitly on return, so without std::move the template would be copied.
  return std::move(load.value);
}

std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view path) const {
  return LoadByName(sprites_, path, "sprite");
}

std::shared_ptr<const Material> Resources::LoadMaterial(std::string_view path) const {
  return LoadByName(materials_, path, "material");
}

std::shared_ptr<const AudioClip> Resources::LoadClip(std::string_view path) const {
  if (clips_.find(path) == clips_.end()) {
    // The result is stored even when null, so a maker runs once per path and a registered clip
    // keeps it from running.
    if (auto maker = clipMakers_.find(path); maker != clipMakers_.end()) clips_.emplace(std::string(path), maker->second());
  }
  return LoadByName(clips_, path, "clip");
}

// The pointer leads into the map: adding other recipes leaves it valid, and registering this path
// again changes the recipe it points to.
const SpriteRecipe* Resources::FindSpriteRecipe(std::string_view path) const {
  auto it = spriteRecipes_.find(path);
  return it == spriteRecipes_.end() ? nullptr : &it->second;
}

std::shared_ptr<const MeshData> Resources::FindMesh(std::string_view path) const {
  auto it = meshes_.find(path);
  return it == meshes_.end() ? nullptr : it->second;
}

std::vector<std::string> Resources::MeshPaths() const { return KeysOf(meshes_); }

std::vector<std::string> Resources::SpriteRecipePaths() const { return KeysOf(spriteRecipes_); }

}  // namespace platform
