#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/material.h"

namespace platform {

/// Draws a mesh built in code (named by `mesh`) with one material per sub-mesh slot.
class MeshRenderer final : public Component {
 public:
  std::string mesh;                        ///< mesh name, e.g. "hammer-body", "box", "cube"
  std::vector<Material> materials;         ///< this renderer's own material copies, by slot
  std::map<std::string, Color> overrides;  ///< per-renderer colour overrides (a property block)
  bool castShadows = true;                 ///< casts shadows on other objects
  bool receiveShadows = true;              ///< shows shadows cast on it

  /// Slot `slot`'s material, growing the list with white materials when needed.
  Material& MaterialAt(int slot);
};

/// Plays one named clip of its template while enabled; events fire at given clip times.
/// Enabling it (SetEnabled(true)) plays the clip from its start.
class Animation final : public Component {
 public:
  struct Event {
    float time = 0.0f;             ///< seconds into the clip
    std::function<void()> action;  ///< what happens then
  };
  std::string clip;            ///< e.g. "strike"
  float length = 0.5f;         ///< clip length, seconds
  bool loop = false;           ///< start over at the end
  std::vector<Event> events;   ///< designer events, by time

  float Time() const { return time_; }   ///< seconds played of the current run
  bool IsPlaying() const { return playing_; }

  void OnEnable() override;
  void Update(float deltaTime) override;

 private:
  float time_ = 0.0f;
  bool playing_ = false;
  std::size_t nextEvent_ = 0;
};

/// A burst of particles. Play() starts it; with removeWhenDone its object is destroyed once
/// the burst has ended.
class ParticleEffect final : public Component {
 public:
  std::string effect;          ///< look, e.g. "hammer-hit", "ice-hit"
  float duration = 1.0f;       ///< seconds
  bool playOnAwake = true;     ///< starts as soon as it is created
  bool removeWhenDone = true;  ///< destroys its object when the burst ends
  Color color;                 ///< particle tint

  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  float Elapsed() const { return elapsed_; }

  void Awake() override;
  void Update(float deltaTime) override;

 private:
  bool playing_ = false;
  float elapsed_ = 0.0f;
};

/// Screen effects of a camera's view.
class PostProcessVolume final : public Component {
 public:
  struct DepthOfField {
    bool active = true;                     ///< the override is switched on
    float focusDistance = 10.0f;            ///< world units, at least 0.1
    void SetFocusDistance(float value);     ///< clamps to its limits
  };
  struct Vignette {
    bool active = true;                     ///< the override is switched on
    float intensity = 0.0f;                 ///< 0..1
    void SetIntensity(float value);         ///< clamps to 0..1
  };
  struct Profile {
    std::unique_ptr<DepthOfField> depthOfField;  ///< null when the profile has no such override
    std::unique_ptr<Vignette> vignette;          ///< null when the profile has no such override
  };
  Profile profile;
};

}  // namespace platform
