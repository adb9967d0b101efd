/*
 * Keeps the registered scenes and at most one requested load, which LoadScene only records and
 * TakePendingLoad hands over.
 */
#include "platform/scene/scene_manager.h"

#include "platform/core/log.h"

namespace platform {

namespace {
constexpr const char* kModule = "scenes";
}  // namespace

int SceneManager::Register(std::string name, SceneBuilder builder) {
  scenes_.push_back({std::move(name), std::move(builder)});
  return static_cast<int>(scenes_.size()) - 1;
}

bool SceneManager::LoadScene(std::string_view name) {
  const std::optional<int> index = BuildIndexOf(name);
  if (!index) {
    LogError(kModule, "no scene named \"" + std::string(name) + "\" is registered");
    return false;
  }
  // A second request before the load is taken replaces the first; a failed one leaves it standing.
  pending_ = *index;
  return true;
}

bool SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCount()) {
    LogError(kModule, "no scene has build index " + std::to_string(buildIndex) + " (there are " +
                          std::to_string(SceneCount()) + ")");
    return false;
  }
  pending_ = buildIndex;
  return true;
}

std::optional<int> SceneManager::BuildIndexOf(std::string_view name) const {
  // With duplicate names the scene registered first is found.
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return std::nullopt;
}

std::optional<int> SceneManager::TakePendingLoad() {
  const std::optional<int> pending = pending_;
  // Cleared on reading, so one request causes one load.
  pending_.reset();
  return pending;
}

void SceneManager::MarkActive(int buildIndex) {
  activeIndex_ = buildIndex;
  // The index is not checked here. The name is copied, so it stays valid when scenes_ grows.
  activeName_ = scenes_[static_cast<std::size_t>(buildIndex)].name;
}

}  // namespace platform
