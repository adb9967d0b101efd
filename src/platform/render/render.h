#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/scene/component.h"
#include "platform/resources/material.h"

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

/// Adds a renderer of the built-in mesh with one plain material per slot, in the colours given
/// (slot 0 first); each material is named after the mesh.
MeshRenderer& AddMeshRenderer(SceneObject& object, std::string mesh, std::initializer_list<Color> slotColours,
                              std::string shader = "lit");

/// Plays one named clip of its template while enabled; events fire at given clip times.
/// Enabling it (SetEnabled(true)) plays the clip from its start; disabling or hiding it stops
/// the clip. Each event fires once per run of the clip (once per loop), in time order, in the
/// Update where the clip's time reaches it; events added while the clip plays count too.
class Animation final : public Component {
 public:
  struct Event {
    float time = 0.0f;             ///< seconds into the clip
    std::function<void()> action;  ///< what happens then
  };
  std::string clip;            ///< e.g. "strike"
  float length = 0.5f;         ///< clip length, seconds
  bool loop = false;           ///< start over at the end
  std::vector<Event> events;   ///< designer events, any order

  float Time() const { return time_; }   ///< seconds played of the current run
  bool IsPlaying() const { return playing_; }
  /// Starts the clip over from its beginning.
  void Play();

  void OnEnable() override;
  void OnDisable() override;
  void Update(float deltaTime) override;

 private:
  /// Fires the events after the last fired time up to clip time `until`; false when an event
  /// stopped or restarted the clip.
  bool FireEventsUpTo(float until);

  float time_ = 0.0f;
  bool playing_ = false;
  float firedUpTo_ = 0.0f;  // clip time up to which events have fired in this run
  bool firedAny_ = false;   // some time has been passed in this run (events at 0 are due)
  std::uint64_t run_ = 0;   // counts starts, so an event that restarts the clip is noticed
};

/// A burst of particles. Play() starts it (over, when it is playing); it ends by itself after
/// `duration` or by Stop(). With removeWhenDone its object is destroyed when it ends, which
/// suits effects the game creates for one burst; effects placed in a scene and played again
/// and again keep it off.
class ParticleEffect final : public Component {
 public:
  std::string effect;          ///< look, e.g. "hammer-hit", "ice-hit"
  float duration = 1.0f;       ///< seconds
  bool playOnAwake = true;     ///< starts as soon as it is created
  bool removeWhenDone = false; ///< destroys its object when the burst ends
  Color color;                 ///< particle tint

  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  float Elapsed() const { return elapsed_; }

  void Awake() override;
  void Update(float deltaTime) override;

 private:
  void End();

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
  Profile profile;  ///< the effects this volume applies
};

}  // namespace platform
