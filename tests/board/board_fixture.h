#pragma once

// A small game scene built in code around one board: the app-wide and scene-wide managers,
// camera, "Ground", palette, game panel with its tutorial overlays and windows, the flyer pools,
// and a level template of N boxes (six children each), a waiting bar of seven slots and pins
// whose hammer groups come from the real "hammers" template. The level is built by the real
// LevelManager from the resource "levels/level-1", so every component starts in the game's order.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "board/level_container.h"
#include "board/pipe.h"
#include "board/waiting_pin.h"
#include "feedback/audio_manager.h"
#include "frame/level_lifecycle.h"
#include "frame/progress_store.h"
#include "hammers/hammer_group.h"
#include "hammers/hammer_template.h"
#include "hammers/hook.h"
#include "hammers/material_manager.h"
#include "hammers/pin.h"
#include "hammers/shake_effect.h"
#include "obstacles/ice_control.h"
#include "obstacles/piggy_control.h"
#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/services/device.h"
#include "platform/render/render.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_canvas.h"
#include "platform/world/world.h"
#include "rewards/coin_flyers.h"
#include "rewards/flyer_templates.h"
#include "rewards/object_pool.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"

namespace boardtest {

using tapwright::Hook;
using tapwright::LevelContainer;
using tapwright::Pin;
using Color = Pin::ColorOptions;

/// Palette indices of the colour options the tests use most.
inline constexpr int kRed = 2;    // Color::Red
inline constexpr int kGreen = 3;  // Color::Green
inline constexpr int kBlue = 0;   // Color::Blue

struct BoxSpec {
  int color = kRed;    ///< palette index
  bool piggy = false;  ///< a piggy bank (with a PiggyControl)
};

struct EntrySpec {
  Color color = Color::Red;
  bool hidden = false;
};

struct PinSpec {
  glm::vec3 group{0.0f};   ///< world position of the hammer group
  EntrySpec entry;         ///< its colour entry 0
  bool ice = false;        ///< iced, with an IceControl child
};

struct LevelPlan {
  std::vector<BoxSpec> boxes;
  std::vector<PinSpec> pins;
  bool tutorialLevel1 = false;
  bool tutorialLevel2 = false;
  bool tutorialLevel3 = false;
  float cameraSize = 12.0f;
  int earnedInTemplate = 0;  ///< levelWood and levelMoney as the template holds them
};

/// Pins side by side, far enough apart that no hammer covers another.
inline std::vector<PinSpec> LooseRow(const std::vector<Color>& colors) {
  std::vector<PinSpec> pins;
  for (std::size_t i = 0; i < colors.size(); ++i) pins.push_back({{static_cast<float>(i) * 4.0f, 0.0f, 10.0f}, {colors[i]}});
  return pins;
}

inline constexpr int kFps = 60;
inline int FramesOf(double seconds) { return static_cast<int>(std::lround(seconds * kFps)); }

/// Palette colour of index i: distinct per list, so a look can be told from another.
inline platform::Color PaletteColor(int list, int i) {
  return {0.1f * static_cast<float>(i), 0.2f * static_cast<float>(list), 0.5f, 1.0f};
}

/// The player's vibration setting (a type of its own, so that a braced level plan is never
/// taken for a whole BoardWorld).
struct Vibration {
  explicit Vibration(bool isOn) : on(isOn) {}
  bool on;
};

/// One at a time: the managers' static instances belong to the live world.
/// Colours equal but for the rounding of a tween's last step.
inline bool SameColor(const platform::Color& a, const platform::Color& b) {
  const float e = 1e-5f;
  return std::abs(a.r - b.r) < e && std::abs(a.g - b.g) < e && std::abs(a.b - b.b) < e && std::abs(a.a - b.a) < e;
}

class BoardWorld {
 public:
  explicit BoardWorld(LevelPlan plan, Vibration vibration = Vibration(true)) : plan_(std::move(plan)) {
    platform::WorldDef def;
    world_ = std::make_unique<platform::World>(std::move(def));
    auto bridge = std::make_unique<platform::RecordingVibrationBridge>();
    vibrations_ = bridge.get();
    world_->GetDevice().SetBridge(std::move(bridge));
    world_->Store().SetInt(tapwright::keys::kVibration, vibration.on ? 1 : 0);
    tapwright::RegisterHammerResources(world_->GetResources());
    world_->GetResources().RegisterTemplate("levels/level-1", [this](platform::World& w, platform::SceneObject* parent)
                                                                  -> platform::SceneObject& { return BuildLevel(w, parent); });
    BuildScene();
    world_->Step();  // frame 1: every component starts; the level is built and starts too
  }

  platform::World& World() { return *world_; }
  LevelContainer& Board() { return *LevelContainer::instance; }
  tapwright::GamePanel& Panel() { return *panel_; }
  tapwright::LevelManager& Levels() { return *tapwright::LevelManager::instance; }
  platform::Camera& Camera() { return *camera_; }
  platform::SceneObject& PinsParent() { return *world_->Find("pins"); }

  std::int64_t Frame() const { return world_->Clock().Frame(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Step();
  }
  void Run(double seconds) { Frames(FramesOf(seconds)); }
  /// Steps until the condition holds (at most `limit` frames); the frame where it first held.
  template <class Condition>
  std::int64_t StepUntil(Condition condition, int limit = 600) {
    for (int i = 0; i < limit && !condition(); ++i) world_->Step();
    return Frame();
  }

  platform::SceneObject& PinObject(int k) { return *world_->Find("pin-" + std::to_string(k)); }
  Pin& PinOf(int k) { return *PinObject(k).GetComponent<Pin>(); }
  platform::SceneObject& Group(int k) { return *PinOf(k).pin; }
  tapwright::hammergroup& GroupOf(int k) { return *Group(k).GetComponent<tapwright::hammergroup>(); }
  platform::SceneObject& HammerObject(int k) { return *world_->Find("pin-" + std::to_string(k))->GetComponent<Pin>()->colorObjects[0].obj; }
  Hook& HammerOf(int k) { return *HammerObject(k).GetComponent<Hook>(); }
  platform::MeshRenderer& BodyOf(int k) { return *HammerObject(k).GetChild(0)->GetComponent<platform::MeshRenderer>(); }
  platform::MeshRenderer& HeadOf(int k) { return *HammerOf(k).HammerHead->GetComponent<platform::MeshRenderer>(); }

  platform::SceneObject& BoxObject(int i) { return *Board().Pipes[static_cast<std::size_t>(i)]; }
  tapwright::Pipe& Box(int i) { return *BoxObject(i).GetComponent<tapwright::Pipe>(); }
  tapwright::WaitingPin& Slot(int i) { return *Board().WaitingPoints[static_cast<std::size_t>(i)]->GetComponent<tapwright::WaitingPin>(); }
  /// The pin index of the hammer held by waiting slot i, -1 when none.
  int HammerInSlot(int i) {
    const tapwright::WaitingPin& slot = Slot(i);
    for (std::size_t k = 0; k < plan_.pins.size(); ++k)
      if (slot.hook && slot.hook.Get() == &HammerObject(static_cast<int>(k))) return static_cast<int>(k);
    return -1;
  }

  /// A tap on pin k's group, delivered in the next frame.
  void Tap(int k) { world_->QueueTap(Group(k)); }
  /// Taps and runs until the hammer of pin k has left its pin (the turn is over).
  void TapAndFly(int k) {
    Tap(k);
    Hook& hammer = HammerOf(k);
    StepUntil([&] { return hammer.Object().Parent() != &Group(k); }, 30);
  }

  /// The frames, over the next `frames`, in which the count grew (once per frame).
  template <class Count>
  std::vector<std::int64_t> FramesWhereGrows(Count count, int frames) {
    std::vector<std::int64_t> grew;
    for (int i = 0, last = count(); i < frames; ++i) {
      world_->Step();
      if (count() > last) grew.push_back(Frame());
      last = count();
    }
    return grew;
  }
  /// Light (25 ms) vibrations so far.
  int LightTaps() const {
    int count = 0;
    for (const auto& request : vibrations_->Requests()) count += request.milliseconds == 25 ? 1 : 0;
    return count;
  }
  int Vibrations() const { return static_cast<int>(vibrations_->Requests().size()); }
  /// Plays of a sound clip so far.
  int Plays(const std::string& clip) {
    int count = 0;
    for (const auto& played : Audio().History()) count += played.clip == clip ? 1 : 0;
    return count;
  }
  platform::NullAudioBackend& Audio() { return static_cast<platform::NullAudioBackend&>(world_->Audio()); }
  std::size_t SdkCount(const std::string& event) const {
    std::size_t count = 0;
    for (const auto& n : world_->Sdk().Notifications()) count += n.event == event ? 1 : 0;
    return count;
  }
  /// Copies of a particle effect in the scene now.
  int Bursts(const std::string& name) const {
    int count = 0;
    for (platform::SceneObject* root : world_->Roots()) count += root->Name() == name ? 1 : 0;
    return count;
  }
  platform::SceneObject& MarketWindow() { return *panel_->market; }

  const tapwright::MaterialManager& Palette() const { return *palette_; }

 private:
  platform::SceneObject& Object(const std::string& name, platform::SceneObject* parent) {
    return world_->CreateObject(name, parent);
  }

  static std::shared_ptr<const platform::Material> Material(std::string name, platform::Color color) {
    auto m = std::make_shared<platform::Material>();
    m->name = std::move(name);
    m->color = color;
    return m;
  }

  void BuildScene() {
    platform::World& w = *world_;
    platform::SceneObject& app = Object("app", nullptr);
    app.AddComponent<tapwright::DataManager>();
    auto& game = app.AddComponent<tapwright::GameManager>();
    game.autoLevel = true;

    platform::SceneObject& cameraObject = Object("Main Camera", nullptr);
    cameraObject.SetTag("MainCamera");
    camera_ = &cameraObject.AddComponent<platform::Camera>();
    camera_->orthographicSize = 5.0f;
    cameraObject.AddComponent<tapwright::ShakeEffect>();

    platform::SceneObject& ground = Object("Ground", nullptr);
    Object("floor", &ground);

    palette_ = &Object("palette", nullptr).AddComponent<tapwright::MaterialManager>();
    for (int i = 0; i < tapwright::kPaletteSize; ++i) {
      palette_->colors.push_back(Material("colors", PaletteColor(0, i)));
      palette_->extraColors.push_back(Material("extraColors", PaletteColor(1, i)));
      palette_->darkColors.push_back(Material("darkColors", PaletteColor(2, i)));
      palette_->extraDarkColors.push_back(Material("extraDarkColors", PaletteColor(3, i)));
    }
    palette_->redAlert = Material("redAlert", {1.0f, 0.0f, 0.0f, 1.0f});
    palette_->DarkredAlert = Material("DarkredAlert", {0.5f, 0.0f, 0.0f, 1.0f});
    palette_->DarkGrey = Material("DarkGrey", {0.2f, 0.2f, 0.2f, 1.0f});
    palette_->Grey = Material("Grey", {0.6f, 0.6f, 0.6f, 1.0f});

    platform::SceneObject& sounds = Object("audio", nullptr);
    auto& audio = sounds.AddComponent<tapwright::AudioManager>();
    audio.Send = &Source(sounds, "send");
    audio.Box = &Source(sounds, "box");
    audio.Succes = &Source(sounds, "success");
    audio.Fail = &Source(sounds, "fail");
    audio.iceOne = &Source(sounds, "ice-one");
    audio.iceTwo = &Source(sounds, "ice-two");

    platform::SceneObject& ui = Object("ui", nullptr);
    auto& uiManager = ui.AddComponent<tapwright::UIManager>();
    auto& level = Object("level-manager", nullptr).AddComponent<tapwright::LevelManager>();
    level.cam = camera_;

    platform::SceneObject& panelObject = Object("GamePanel", &ui);
    panelObject.AddComponent<platform::CanvasGroup>();
    panel_ = &panelObject.AddComponent<tapwright::GamePanel>();
    panel_->levelAddMoney = 50;
    for (int m = 1; m <= 3; ++m) {
      platform::SceneObject& overlay = Object("tutorialM" + std::to_string(m), &panelObject);
      for (int c = 0; c < 3; ++c) Object("step-" + std::to_string(c), &overlay);
      overlay.SetActive(false);
      (m == 1 ? panel_->tutorialM1 : m == 2 ? panel_->tutorialM2 : panel_->tutorialM3) = &overlay;
    }
    panel_->moneypos = &Object("moneypos", &panelObject);
    panel_->woodpos = &Object("woodpos", &panelObject);
    panel_->market = &Object("market", &panelObject);
    panel_->unlock = &Object("unlock", &panelObject);
    panel_->market->SetActive(false);
    panel_->unlock->SetActive(false);
    uiManager.gamePanel = panel_;

    platform::SceneObject& coins = Object("coins", nullptr);
    auto& coinPool = coins.AddComponent<tapwright::ObjectPool>();
    coinPool.objectToPool = tapwright::flyer_templates::CoinFlyer;
    coinPool.initPoolSize = 8;
    coinPool.parent = &coins;
    coins.AddComponent<tapwright::CoinManager>().objectPool = &coinPool;
    platform::SceneObject& wood = Object("wood", nullptr);
    auto& woodPool = wood.AddComponent<tapwright::ObjectPool>();
    woodPool.objectToPool = tapwright::flyer_templates::WoodFlyer;
    woodPool.initPoolSize = 8;
    woodPool.parent = &wood;
    wood.AddComponent<tapwright::WoodManager>().objectPool = &woodPool;
    (void)w;
  }

  platform::AudioSource& Source(platform::SceneObject& owner, const std::string& clip) {
    auto& source = owner.AddComponent<platform::AudioSource>();
    auto sound = std::make_shared<platform::AudioClip>();
    sound->name = clip;
    sound->samples.assign(441, 0);
    source.clip = sound;
    return source;
  }

  platform::SceneObject& BuildLevel(platform::World& w, platform::SceneObject* parent) {
    platform::SceneObject& root = w.CreateObject("level", parent);
    auto& board = root.AddComponent<LevelContainer>();
    board.cameraSize = plan_.cameraSize;
    board.levelWood = plan_.earnedInTemplate;
    board.levelMoney = plan_.earnedInTemplate;
    board.tutorialLevel1 = plan_.tutorialLevel1;
    board.tutorialLevel2 = plan_.tutorialLevel2;
    board.tutorialLevel3 = plan_.tutorialLevel3;

    platform::SceneObject& boxes = w.CreateObject("boxes", &root);
    board.boxes = &boxes;
    for (std::size_t i = 0; i < plan_.boxes.size(); ++i) {
      platform::SceneObject& box = w.CreateObject("box-" + std::to_string(i), &boxes);
      auto& pipe = box.AddComponent<tapwright::Pipe>();
      pipe.pipeColor = plan_.boxes[i].color;
      pipe.cpiPiggy = plan_.boxes[i].piggy;
      for (int c = 0; c < 3; ++c) w.CreateObject("slot-" + std::to_string(c), &box).SetLocalPosition({static_cast<float>(c) - 1.0f, 0.5f, 0.0f});
      for (int c = 0; c < 3; ++c) w.CreateObject("nail-" + std::to_string(c), &box).SetLocalPosition({static_cast<float>(c) - 1.0f, 1.0f, 0.0f});
      if (plan_.boxes[i].piggy) {
        auto& bank = box.AddComponent<tapwright::PiggyControl>();
        bank.fracOne = &w.CreateObject("whole", &box);
        bank.fracTwo = &w.CreateObject("cracked", &box);
        bank.fracThree = &w.CreateObject("broken", &box);
        bank.coin = &w.CreateObject("coin", &box);
      }
    }

    platform::SceneObject& bar = w.CreateObject("waiting-bar", &root);
    bar.SetPosition({0.0f, -6.0f, 0.0f});
    for (int i = 0; i < 7; ++i) {
      platform::SceneObject& slot = w.CreateObject("waiting-" + std::to_string(i), &bar);
      slot.SetLocalPosition({static_cast<float>(i) * 1.5f, 0.0f, 0.0f});
      slot.AddComponent<tapwright::WaitingPin>();
      w.CreateObject("hanger", &slot).AddComponent<platform::MeshRenderer>().mesh = "cube";
    }
    board.WaitingPins = {&bar, &w.CreateObject("bar-6", &root), &w.CreateObject("bar-7", &root)};

    platform::SceneObject& pins = w.CreateObject("pins", &root);
    pins.AddComponent<tapwright::ShakeEffect>();
    const glm::quat pinRotation = platform::QuatFromEuler({-90.0f, 0.0f, 0.0f});
    for (std::size_t k = 0; k < plan_.pins.size(); ++k) {
      const PinSpec& p = plan_.pins[k];
      platform::SceneObject& pinObject = w.CreateObject("pin-" + std::to_string(k), &pins);
      // The pin turns its group flat onto the board and sets it this far off.
      pinObject.SetRotation(pinRotation);
      pinObject.SetPosition(p.group - pinRotation * glm::vec3(0.0f, -0.15f, -3.4f));
      w.CreateObject("vida", &pinObject);
      auto& pin = pinObject.AddComponent<Pin>();
      pin.ice = p.ice;
      pin.colorObjects.push_back({{}, p.entry.color, p.entry.hidden});
      if (p.ice) {
        platform::SceneObject& iceObject = w.CreateObject("ice", &pinObject);
        auto& ice = iceObject.AddComponent<tapwright::IceControl>();
        ice.fracOne = &w.CreateObject("frac-1", &iceObject);
        ice.fracTwo = &w.CreateObject("frac-2", &iceObject);
        ice.fracThree = &w.CreateObject("frac-3", &iceObject);
      }
    }
    return root;
  }

  LevelPlan plan_;
  std::unique_ptr<platform::World> world_;
  platform::RecordingVibrationBridge* vibrations_ = nullptr;
  platform::Camera* camera_ = nullptr;
  tapwright::MaterialManager* palette_ = nullptr;
  tapwright::GamePanel* panel_ = nullptr;
};

}  // namespace boardtest
