#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/color.h"
#include "platform/scene/component.h"
#include "platform/resources/material.h"

namespace platform {

/// Draws a mesh of the world's resources (named by `mesh`) with one material per sub-mesh slot.
class MeshRenderer final : public Component {
 public:
  std::string mesh;                        ///< mesh resource name, e.g. "cube"; unknown names draw a cube
  std::vector<Material> materials;         ///< this renderer's own material copies, by slot
  std::map<std::string, Color> overrides;  ///< per-renderer colour overrides (a property block)
  bool castShadows = true;                 ///< casts shadows on other objects
  bool receiveShadows = true;              ///< shows shadows cast on it

  /// Slot `slot`'s material, growing the list with white materials when needed.
  Material& MaterialAt(int slot);
};

/// Draws a fading streak of dots along the path its object took in the last `seconds`, so that an
/// object standing still shows none. The dots are unlit and cast no shadow.
class TrailRenderer final : public Component {
 public:
  Color color;            ///< the newest dot's colour, alpha included; older dots fade out
  float seconds = 0.25f;  ///< how long a point of the path stays in the streak, seconds
  float spacing = 0.12f;  ///< world units between two dots along the path
  float width = 0.5f;     ///< world units across the newest dot; the oldest is 0.3 of it
};

/// Adds a renderer of the named mesh with one plain material per slot, in the colours given
/// (slot 0 first); each material is named after the mesh.
MeshRenderer& AddMeshRenderer(SceneObject& object, std::string mesh, std::initializer_list<Color> slotColours,
                              std::string shader = "lit");

/// Plays one named clip of its template while enabled; events fire at given clip times, and the
/// clip's pose (if it has one) moves the object as it plays.
/// Enabling it (SetEnabled(true)) plays the clip from its start; disabling or hiding it stops
/// the clip. Each event fires once per run of the clip (once per loop), in time order, in the
/// Update where the clip's time reaches it; events added while the clip plays count too.
class Animation final : public Component {
 public:
  struct Event {
    float time = 0.0f;             ///< seconds into the clip
    std::function<void()> action;  ///< what happens then
  };
  std::string clip;            ///< the clip's name, e.g. "swing"
  float length = 0.5f;         ///< clip length, seconds
  bool loop = false;           ///< start over at the end
  std::vector<Event> events;   ///< designer events, any order
  /// The clip's pose at a share of it played (0 at its start, 1 at its end): a transform in the
  /// object's own frame, applied inside its placement while the clip plays; none moves nothing.
  std::function<glm::mat4(float share)> pose;

  float Time() const { return time_; }   ///< seconds played of the current run
  bool IsPlaying() const { return playing_; }
  /// The pose at the current time; no transform when the clip is not playing or has no pose.
  glm::mat4 Pose() const;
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

/// How a burst of particles looks.
struct BurstStyle {
  int count = 18;           ///< particles in the burst
  float speedLow = 3.0f;    ///< slowest start, world units per second
  float speedHigh = 7.0f;   ///< fastest start, world units per second
  float gravity = 9.0f;     ///< world units per second squared, towards the camera's down
  float sizeStart = 0.36f;  ///< world units across at the start
  float lift = 0.2f;        ///< share of the speed that goes upward, for bursts that spray up
  /// The two colours of an effect that keeps its default white `color`; a tinted one takes its
  /// colour and a paler one.
  std::array<Color, 2> palette{Color{}, Color{}};
};

/// A burst of particles. Play() starts it (over, when it is playing); it ends by itself after
/// `duration` or by Stop(). With removeWhenDone its object is destroyed when it ends, which
/// suits effects the game creates for one burst; effects placed in a scene and played again
/// and again keep it off.
class ParticleEffect final : public Component {
 public:
  std::string effect;          ///< the burst's name, e.g. "spark"; with its object's name and place it seeds the burst
  BurstStyle style;            ///< how the burst looks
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
