#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class World;

/// Builds the objects of a scene (with their designer data). Called with the world between
/// two frames; the world runs Awake on everything built once the builder returns.
using SceneBuilder = std::function<void(World& world)>;

/// The scenes of the build, by name and build index (the order of registration).
/// A requested load happens at the end of the frame: every object that is not kept across
/// loads is destroyed, every task ends, and the new scene is built.
class SceneManager {
 public:
  /// Returns the new scene's build index.
  int Register(std::string name, SceneBuilder builder);

  /// False (and logged, module "scenes") when no such scene exists.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);

  const std::string& ActiveSceneName() const { return activeName_; }
  int ActiveSceneIndex() const { return activeIndex_; }
  std::optional<int> BuildIndexOf(std::string_view name) const;
  int SceneCount() const { return static_cast<int>(scenes_.size()); }

  // Used by the world's frame loop.
  std::optional<int> TakePendingLoad();
  const SceneBuilder& Builder(int buildIndex) const { return scenes_[static_cast<std::size_t>(buildIndex)].builder; }
  void MarkActive(int buildIndex);

 private:
  struct Entry {
    std::string name;
    SceneBuilder builder;
  };
  std::vector<Entry> scenes_;
  std::optional<int> pending_;
  std::string activeName_;
  int activeIndex_ = -1;
};

}  // namespace platform
