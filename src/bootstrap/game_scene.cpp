#include "bootstrap/game_scene.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "bootstrap/game_app.h"
#include "bootstrap/game_palette.h"
#include "bootstrap/hard_level_banner_layout.h"
#include "bootstrap/reward_pools_layout.h"
#include "bootstrap/settings_menu_layout.h"
#include "bootstrap/sound_table_layout.h"
#include "bootstrap/ui_builder.h"
#include "feedback/audio_manager.h"
#include "feedback/sound_clips.h"
#include "frame/level_lifecycle.h"
#include "frame/progress_store.h"
#include "frame/timing_services.h"
#include "frame/utilities.h"
#include "hammers/material_manager.h"
#include "hammers/shake_effect.h"
#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_canvas.h"
#include "platform/world/world.h"
#include "ui/boxes_left.h"
#include "ui/end_panel.h"
#include "ui/game_panel.h"
#include "ui/locked_booster.h"
#include "ui/panel.h"
#include "ui/save_notice.h"
#include "ui/tutorial_cover.h"
#include "ui/ui_manager.h"

namespace tapwright {

namespace {

using platform::Color;
using platform::SceneObject;
using platform::World;
using ui_builder::Place;

// ---- designer data of the scene -------------------------------------------------------------

constexpr int kLevelReward = 50;
// Each pack price feeds both the caption of its buy button and the price field of the game panel,
// so the price shown and the price the panel holds change together.
constexpr int kSlotPackPrice = 300;
constexpr int kAutoMergerPackPrice = 500;

// The camera hangs above the board's centre and looks straight down; screen up is world +z.
constexpr glm::vec3 kCameraPosition{0.0f, 30.0f, 0.0f};
constexpr glm::vec3 kCameraAngles{90.0f, 0.0f, 0.0f};
constexpr float kCameraStartSize = 12.0f;
constexpr glm::vec3 kGroundScale{10.0f, 1.0f, 10.0f};

constexpr glm::vec2 kCanvasSize{1080.0f, 1920.0f};
constexpr float kTopRowY = 1810.0f;
constexpr float kSecondRowY = 1690.0f;
constexpr float kBoosterRowY = 170.0f;
// The level label between the restart button and the counters' column.
constexpr float kLevelX = 445.0f;
constexpr float kLevelWidth = 500.0f;
// The counters' column along the right edge.
constexpr float kCounterX = 885.0f;
constexpr glm::vec2 kCounterSize{350.0f, 100.0f};
constexpr float kThirdRowY = 1585.0f;

constexpr Color kInk{0.16f, 0.12f, 0.10f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kShade{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Color kWindow{0.99f, 0.95f, 0.87f, 1.0f};
constexpr Color kGo{0.29f, 0.72f, 0.33f, 1.0f};
constexpr Color kStop{0.85f, 0.30f, 0.25f, 1.0f};
constexpr Color kBooster{0.23f, 0.48f, 0.86f, 1.0f};
constexpr Color kBadge{0.90f, 0.22f, 0.22f, 1.0f};
constexpr Color kCounterBack{0.0f, 0.0f, 0.0f, 0.35f};
constexpr Color kFailShade{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Color kNotePlate{0.1f, 0.08f, 0.07f, 0.8f};
// White at zero alpha: an end title is built in its final place but stays unseen until its alpha
// is raised.
constexpr Color kTitleHidden{1.0f, 1.0f, 1.0f, 0.0f};

/// The effect sounds of the audio manager, by the clip names of "sounds/<name>".
constexpr std::array<std::string_view, 10> kEffectClips = {"select", "coin",    "send",    "wrong",   "fail",
                                                           "success", "box",    "ice-one", "ice-two", "ice-three"};

// A pack of three uses, and what it costs.
std::string PriceCaption(int price) { return "3 FOR " + std::to_string(price) + " COINS"; }

// ---- world objects --------------------------------------------------------------------------

void BuildAppManagers(World& world, const GameOptions& options) {
  // DataManager goes on before the other managers because components start in the order they are
  // created, and the progress has to come first.
  SceneObject& managers = world.CreateObject("AppManagers");
  managers.AddComponent<DataManager>();
  auto& game = managers.AddComponent<GameManager>();
  game.autoLevel = true;
  game.levelCount = kLevelCount;
  game.levelLoopFrom = kLevelLoopFrom;
  game.developerKeys = options.developerKeys;
  AddSoundTable(managers);
  managers.AddComponent<DelayManager>();
}

// Returns the camera so that BuildGameScene can hand it to the level manager, which is created
// later.
platform::Camera& BuildCamera(World& world) {
  SceneObject& object = world.CreateObject("Main Camera");
  object.SetTag("MainCamera");
  object.SetPosition(kCameraPosition);
  object.SetEulerAngles(kCameraAngles);
  auto& camera = object.AddComponent<platform::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = kCameraStartSize;
  object.AddComponent<ShakeEffect>();
  return camera;
}

void BuildGround(World& world) {
  SceneObject& ground = world.CreateObject("Ground");
  ground.SetLocalScale(kGroundScale);
  auto& floor = ground.AddComponent<platform::MeshRenderer>();
  floor.mesh = "plane";
  // Light cream: every hammer look stands out on it, for every common colour vision.
  floor.MaterialAt(0).color = MaterialUtils::GetColor("FEEDD0");
  floor.castShadows = false;
  SceneObject& plate = world.CreateObject("FloorPlate", &ground);
  auto& plateLook = plate.AddComponent<platform::MeshRenderer>();
  plateLook.mesh = "plane";
  plateLook.MaterialAt(0).color = {0.78f, 0.66f, 0.52f, 1.0f};
  plateLook.castShadows = false;
}

// FillPalette appends to the lists, so it has to run once on a fresh manager, as it does here; a
// second run would leave twenty entries where the palette has ten.
void BuildPalette(World& world) {
  SceneObject& object = world.CreateObject("MaterialManager");
  FillPalette(object.AddComponent<MaterialManager>());
}

void BuildAudio(World& world) {
  SceneObject& object = world.CreateObject("AudioManager");
  auto& audio = object.AddComponent<AudioManager>();
  const std::array<platform::Ref<platform::AudioSource>*, 10> sources = {
      &audio.Select, &audio.Coin, &audio.Send, &audio.Wrong,  &audio.Fail,
      &audio.Succes, &audio.Box,  &audio.iceOne, &audio.iceTwo, &audio.iceThree};
  for (std::size_t i = 0; i < sources.size(); ++i) {
    auto& source = object.AddComponent<platform::AudioSource>();
    source.clip = world.GetResources().LoadClip(sound_clips::ResourcePath(kEffectClips[i]));
    *sources[i] = &source;
  }
}

// ---- panels ---------------------------------------------------------------------------------

template <class PanelType>
PanelType& MakePanel(World& world, std::string name, SceneObject& canvas) {
  // The CanvasGroup is added ahead of the panel component, so it is already on the object when the
  // panel comes into being.
  SceneObject& object = ui_builder::Filling(world, std::move(name), canvas);
  object.AddComponent<platform::CanvasGroup>();
  return object.AddComponent<PanelType>();
}

/// A full-screen shade that takes presses, with a window in the middle.
SceneObject& Window(World& world, std::string name, SceneObject& parent, glm::vec2 size) {
  SceneObject& shade = ui_builder::Filling(world, std::move(name), parent);
  auto& dim = shade.AddComponent<platform::Image>();
  dim.color = kShade;
  ui_builder::Anchor(ui_builder::Picture(world, "window", shade, {kCanvasSize * 0.5f, size}, "ui/window", kWindow, true).Object(),
                     ui_builder::kMiddle);
  return shade;
}

// Expects an object made by Window; the child is dereferenced without a check, so an object with
// no children must not be passed.
SceneObject& WindowBox(SceneObject& window) { return *window.GetChild(0); }

/// A page of the market or the unlock window: a heading, an icon and a line of explanation.
SceneObject& Page(World& world, std::string name, SceneObject& box, std::string heading, std::string icon,
                  std::string explanation) {
  // The layout follows the size of the box, which must be known by now. In an 860 by 900 window
  // the heading is centred at y 790, the icon at 522 and the explanation at 324. The explanation
  // ends at 264, which leaves the bottom of the page free for a button that the caller adds.
  const glm::vec2 size = box.GetComponent<platform::RectTransform>()->Size();
  SceneObject& page = ui_builder::Filling(world, std::move(name), box);
  ui_builder::Label(world, "heading", page, {{size.x * 0.5f, size.y - 110.0f}, {size.x - 80.0f, 100.0f}},
                    std::move(heading), 64.0f, kInk, true);
  // The booster's own look: its white icon on its blue disc, as on the button below.
  ui_builder::Picture(world, "disc", page, {{size.x * 0.5f, size.y * 0.58f}, {300.0f, 300.0f}}, "ui/circle", kBooster);
  ui_builder::Picture(world, "icon", page, {{size.x * 0.5f, size.y * 0.58f}, {200.0f, 200.0f}}, std::move(icon), kWhite);
  ui_builder::Label(world, "explanation", page, {{size.x * 0.5f, size.y * 0.36f}, {size.x - 80.0f, 120.0f}},
                    std::move(explanation), 40.0f, kInk);
  // The pages of a window fill the same box and would cover each other, so each starts switched
  // off and is to be shown alone.
  page.SetActive(false);
  return page;
}

/// A counter of the top rows' right column: a pill with an icon on its left and the number
/// (its text label at child 0 of child 1, where the coin counter's pulse and count look for it).
platform::Text& CounterPill(World& world, std::string name, SceneObject& parent, float y, std::string iconName,
                            std::string icon, std::string labelName, float fontSize) {
  SceneObject& pill =
      ui_builder::Picture(world, std::move(name), parent, {{kCounterX, y}, kCounterSize}, "ui/pill", kCounterBack).Object();
  ui_builder::Anchor(pill, ui_builder::kTop);
  const float middle = kCounterSize.y * 0.5f;
  ui_builder::Picture(world, std::move(iconName), pill, {{middle, middle}, glm::vec2(kCounterSize.y - 16.0f)}, std::move(icon), kWhite);
  // The number fills the pill from the icon's right edge to the pill's rounded end.
  const glm::vec2 numberSize{kCounterSize.x - kCounterSize.y - 20.0f, kCounterSize.y};
  SceneObject& holder = ui_builder::Element(world, labelName + "Holder", pill,
                                            {{kCounterSize.y + numberSize.x * 0.5f, middle}, numberSize});
  return ui_builder::Label(world, std::move(labelName), holder, {numberSize * 0.5f, numberSize}, "0", fontSize, kWhite, true);
}

/// The boxes still to fill, under the counters: how far the end of the level is.
void BuildBoxesLeft(World& world, SceneObject& panel) {
  SceneObject& pill = ui_builder::Picture(world, "boxesLeft", panel, {{kCounterX, kThirdRowY}, {kCounterSize.x, 70.0f}},
                                          "ui/pill", kCounterBack)
                          .Object();
  ui_builder::Anchor(pill, ui_builder::kTop);
  auto& counter = pill.AddComponent<BoxesLeft>();
  counter.label = &ui_builder::Label(world, "text", pill, {{kCounterSize.x * 0.5f, 35.0f}, {kCounterSize.x - 30.0f, 70.0f}},
                                     "", 38.0f, kWhite, true);
}

/// A booster button with its icon, its count badge and the lock over it; locked at start.
struct Booster {
  // Plain pointers to parts of the scene, not owned here; BuildGamePanel copies them into the
  // fields of the panel.
  platform::Button* button;
  platform::Text* count;
  SceneObject* lock;
};

Booster MakeBooster(World& world, std::string name, SceneObject& parent, float x, std::string icon,
                    std::string caption, int unlockLevel, std::function<void()> onClick) {
  const glm::vec2 size{240.0f, 240.0f};
  platform::Button& button = ui_builder::PressButton(world, std::move(name), parent, {{x, kBoosterRowY}, size},
                                                     "ui/round-button", kBooster, std::move(caption), 30.0f,
                                                     std::move(onClick));
  SceneObject& face = button.Object();
  // The caption runs along the bottom edge, under the icon.
  auto* captionRect = face.GetChild(0)->GetComponent<platform::RectTransform>();
  captionRect->sizeDelta = {size.x, 60.0f};
  captionRect->SetAnchoredPosition({size.x * 0.5f, 30.0f});
  ui_builder::Picture(world, "icon", face, {{size.x * 0.5f, size.y * 0.58f}, {130.0f, 130.0f}}, std::move(icon), kWhite);
  SceneObject& badge =
      ui_builder::Picture(world, "badge", face, {{size.x - 30.0f, size.y - 30.0f}, {80.0f, 80.0f}}, "ui/circle", kBadge)
          .Object();
  platform::Text& count = ui_builder::Label(world, "count", badge, {{40.0f, 40.0f}, {80.0f, 80.0f}}, "0", 40.0f, kWhite, true);
  SceneObject& lock =
      ui_builder::Picture(world, "lock", face, {size * 0.5f, size}, "icons/lock", {0.1f, 0.1f, 0.1f, 0.75f}, true).Object();
  button.interactable = false;
  // The locked button takes no press: its lock does, and says when it opens.
  lock.SetName(face.Name() + "_locked");
  auto& hint = lock.AddComponent<LockedBooster>();
  hint.booster = face.GetComponent<platform::RectTransform>();
  hint.unlockLevel = unlockLevel;
  // The note lies on a dark plate of its own above the button, over whatever hammer is there.
  const glm::vec2 plateSize{440.0f, 76.0f};
  platform::Image& plate = ui_builder::Picture(world, face.Name() + "_note_plate", parent,
                                               {{x, kBoosterRowY + 175.0f}, plateSize}, "ui/pill", kNotePlate);
  hint.plate = &plate;
  hint.note = &ui_builder::Label(world, face.Name() + "_note", plate.Object(), {plateSize * 0.5f, plateSize}, "", 38.0f,
                                 kWhite, true);
  const platform::Ref<LockedBooster> self(hint);
  lock.AddComponent<platform::Button>().AddListener([self] {
    if (self) self->OnTap();
  });
  return {&button, &count, &lock};
}

/// A tutorial overlay: one line per step, each on its own plate, so that a step's plate goes
/// with its line; the lines from `firstHidden` on wait for their turn.
SceneObject& TutorialOverlay(World& world, std::string name, SceneObject& panel,
                             std::initializer_list<std::string> lines, std::size_t firstHidden) {
  // Over the booster band, where no hammer lies (the boosters are still locked on the levels
  // that teach), clear of the gear on the left. The first two steps show together, one line
  // each; the later step takes the middle once they have gone.
  const glm::vec2 size{830.0f, 220.0f};
  // Centred at x 615 with a width of 830, the overlay spans 200 to 1030 and leaves the left 200
  // units to the gear.
  SceneObject& overlay = ui_builder::Element(world, std::move(name), panel, {{615.0f, kBoosterRowY}, size});
  const glm::vec2 lineSize{size.x, size.y * 0.5f};
  const float lineY[] = {size.y * 0.75f, size.y * 0.25f};
  std::size_t index = 0;
  for (const std::string& line : lines) {
    const glm::vec2 center{size.x * 0.5f, index < firstHidden ? lineY[index % 2] : size.y * 0.5f};
    SceneObject& step = ui_builder::Element(world, "step" + std::to_string(index), overlay, {center, lineSize});
    auto& plate = step.AddComponent<platform::Image>();
    plate.color = {0.0f, 0.0f, 0.0f, 0.6f};
    // The plate lets presses through, so the text backing does not block what lies under the
    // overlay.
    plate.raycastTarget = false;
    ui_builder::Label(world, "text", step, {lineSize * 0.5f, lineSize}, line, 44.0f, kWhite, true);
    // Each step keeps its own switch apart from that of the overlay, so turning the overlay on
    // shows the opening lines at once and leaves the later ones hidden.
    step.SetActive(index < firstHidden);
    ++index;
  }
  overlay.SetActive(false);
  return overlay;
}

GamePanel& BuildGamePanel(World& world, SceneObject& canvas, LevelManager& levelManager) {
  auto& panel = MakePanel<GamePanel>(world, "GamePanel", canvas);
  SceneObject& root = panel.Object();
  const platform::Ref<GamePanel> hud(panel);
  auto bind = [hud](void (GamePanel::*operation)()) {
    return [hud, operation] {
      if (hud) (hud.Get()->*operation)();
    };
  };

  // The top rows, tied to the top edge: restart on the left, the level beside it, and a column of
  // counters on the right (coins, wood, boxes left), each wide enough for its largest number
  // (level 99,999; 9,999,999 coins or wood) at its font.
  panel.levelText = &ui_builder::Label(world, "levelText", root, {{kLevelX, kTopRowY}, {kLevelWidth, 110.0f}}, "LEVEL",
                                       64.0f, kWhite, true);
  ui_builder::Anchor(panel.levelText->Object(), ui_builder::kTop);

  // Restart: bound by the panel's own start-up.
  platform::Button& restart = ui_builder::PressButton(world, "restart", root, {{100.0f, kTopRowY}, {130.0f, 130.0f}},
                                                      "icons/restart", kStop, "", 30.0f, nullptr);
  ui_builder::Anchor(restart.Object(), ui_builder::kTop);
  panel.restartButtonRect = restart.Object().GetComponent<platform::RectTransform>();

  const platform::Text& coins = CounterPill(world, "coinPanel", root, kTopRowY, "coinIcon", "icons/coin", "coins", 52.0f);
  panel.coinPanelRect = coins.Object().Parent()->Parent()->GetComponent<platform::RectTransform>();
  panel.woodText = &CounterPill(world, "woodPanel", root, kSecondRowY, "woodIcon", "icons/wood", "wood", 48.0f);
  BuildBoxesLeft(world, root);

  panel.moneypos = &ui_builder::Element(world, "moneypos", root, {{540.0f, 900.0f}, {10.0f, 10.0f}});
  panel.woodpos = &ui_builder::Element(world, "woodpos", root, {{540.0f, 1020.0f}, {10.0f, 10.0f}});
  ui_builder::Anchor(*panel.moneypos, ui_builder::kMiddle);
  ui_builder::Anchor(*panel.woodpos, ui_builder::kMiddle);

  const Booster addSlot = MakeBooster(world, "addslot", root, 360.0f, "icons/add-slot", "+1 SLOT", kSlotUnlockLevel, bind(&GamePanel::SlotAdd));
  panel.addslotbtn = addSlot.button;
  panel.addSlotCountTEXT = addSlot.count;
  panel.lockslotimg = addSlot.lock;
  const Booster autoMerger =
      MakeBooster(world, "automerger", root, 720.0f, "icons/auto-merger", "AUTO", kAutoUnlockLevel, bind(&GamePanel::AutoMerger));
  panel.autohammerbtn = autoMerger.button;
  panel.autoMergeCountTEXT = autoMerger.count;
  panel.lockautoimg = autoMerger.lock;
  panel.lockedSlot = true;
  panel.lockedAuto = true;

  panel.tutorialM1 = &TutorialOverlay(
      world, "tutorialM1", root,
      {"Tap a hammer that nothing covers", "It flies into the box of its colour", "Fill every box to win"}, 2);
  panel.tutorialM2 =
      &TutorialOverlay(world, "tutorialM2", root, {"Dark hammers are covered", "Take the hammers on top first"}, 2);
  panel.tutorialM3 = &TutorialOverlay(
      world, "tutorialM3", root, {"No box for it? It waits in the row above", "Don't let the waiting row fill up"}, 2);
  auto& cover = root.AddComponent<TutorialCover>();
  cover.overlays = {panel.tutorialM1, panel.tutorialM2, panel.tutorialM3};
  for (const Booster& booster : {addSlot, autoMerger}) {
    booster.button->Object().AddComponent<platform::CanvasGroup>();
    cover.covered.emplace_back(booster.button);
  }

  // The market: one window, a page per booster.
  SceneObject& market = Window(world, "market", root, {860.0f, 900.0f});
  SceneObject& marketBox = WindowBox(market);
  panel.slotPanel = &Page(world, "slotPanel", marketBox, "EXTRA SLOT", "icons/add-slot",
                          "One more waiting slot in a level");
  ui_builder::PressButton(world, "market_buy_slot", *panel.slotPanel, {{430.0f, 140.0f}, {520.0f, 140.0f}}, "ui/button",
                          kGo, PriceCaption(kSlotPackPrice), 50.0f, bind(&GamePanel::MarketSlot));
  panel.autoPanel = &Page(world, "autoPanel", marketBox, "AUTO MERGER", "icons/auto-merger",
                          "Sends the hammers the open box needs");
  ui_builder::PressButton(world, "market_buy_auto", *panel.autoPanel, {{430.0f, 140.0f}, {520.0f, 140.0f}}, "ui/button",
                          kGo, PriceCaption(kAutoMergerPackPrice), 50.0f, bind(&GamePanel::MarketAutoMerger));
  ui_builder::PressButton(world, "market_close", marketBox, {{795.0f, 835.0f}, {130.0f, 130.0f}}, "icons/close", kStop,
                          "X", 56.0f, bind(&GamePanel::MarketClose));
  market.SetActive(false);
  panel.market = &market;
  panel.SlotPrice = kSlotPackPrice;
  panel.AutoMergerPrice = kAutoMergerPackPrice;

  // The unlock window: a page per booster and one button that closes it with the gift.
  SceneObject& unlock = Window(world, "unlock", root, {860.0f, 900.0f});
  SceneObject& unlockBox = WindowBox(unlock);
  panel.slotPanelUnlock = &Page(world, "slotPanelUnlock", unlockBox, "NEW BOOSTER!", "icons/add-slot",
                                "Extra slot unlocked: one free use");
  panel.autoPanelUnlock = &Page(world, "autoPanelUnlock", unlockBox, "NEW BOOSTER!", "icons/auto-merger",
                                "Auto merger unlocked: one free use");
  ui_builder::PressButton(world, "unlock_close", unlockBox, {{430.0f, 140.0f}, {520.0f, 140.0f}}, "ui/button", kGo,
                          "CLAIM", 56.0f, bind(&GamePanel::UnlockClose));
  unlock.SetActive(false);
  panel.unlock = &unlock;

  // Over the market, letting presses through to its buttons.
  SceneObject& notice =
      ui_builder::Picture(world, "notenoughmoney", root, {{540.0f, 620.0f}, {720.0f, 130.0f}}, "ui/pill", kStop).Object();
  ui_builder::Label(world, "text", notice, {{360.0f, 65.0f}, {720.0f, 130.0f}}, "Not enough coins!", 54.0f, kWhite, true);
  ui_builder::Anchor(notice, ui_builder::kMiddle);
  notice.SetActive(false);
  panel.notenoughmoney = &notice;

  SceneObject& error = Window(world, "levelError", root, {940.0f, 560.0f});
  SceneObject& errorBox = WindowBox(error);
  ui_builder::Label(world, "heading", errorBox, {{470.0f, 460.0f}, {880.0f, 100.0f}}, "This level could not be loaded",
                    54.0f, kInk, true);
  levelManager.errorText =
      &ui_builder::Label(world, "reason", errorBox, {{470.0f, 230.0f}, {880.0f, 300.0f}}, "", 34.0f, kInk);
  error.SetActive(false);
  levelManager.errorPanel = &error;

  panel.levelAddMoney = kLevelReward;
  return panel;
}

EndPanelContainer EndContainer(World& world, std::string name, SceneObject& panel, std::string emoji, std::string title,
                               std::string caption, const platform::Ref<EndPanel>& end) {
  SceneObject& root = ui_builder::Filling(world, std::move(name), panel);
  EndPanelContainer container;
  container.self = root.GetComponent<platform::RectTransform>();
  container.mainEmoji = &ui_builder::Picture(world, "emoji", root, {{540.0f, 1300.0f}, {340.0f, 340.0f}}, std::move(emoji),
                                             kWhite);
  container.title = &ui_builder::Picture(world, "title", root, {{540.0f, 1600.0f}, {860.0f, 180.0f}}, std::move(title),
                                         kTitleHidden);
  platform::Button& button =
      ui_builder::PressButton(world, "continue", root, {{540.0f, 480.0f}, {560.0f, 170.0f}}, "ui/button", kGo,
                              std::move(caption), 64.0f, [end] {
                                if (end) end->OnPressRestart();
                              });
  container.continueButton = button.Object().GetComponent<platform::RectTransform>();
  for (SceneObject* part : {&container.mainEmoji->Object(), &container.title->Object(), &button.Object()})
    ui_builder::Anchor(*part, ui_builder::kMiddle);
  root.SetActive(false);
  return container;
}

EndPanel& BuildEndPanel(World& world, SceneObject& canvas) {
  auto& panel = MakePanel<EndPanel>(world, "EndPanel", canvas);
  SceneObject& root = panel.Object();
  const platform::Ref<EndPanel> end(panel);
  auto& shade = root.AddComponent<platform::Image>();
  shade.color = kShade;

  panel.mainmoney = &CounterPill(world, "total", root, kTopRowY, "coinIcon", "icons/coin", "mainmoney", 52.0f);

  panel.success = EndContainer(world, "success", root, "emoji/happy", "titles/level-complete", "CONTINUE", end);
  panel.fail = EndContainer(world, "fail", root, "emoji/sad", "titles/level-failed", "TRY AGAIN", end);

  // A won level shows what it paid; a lost one pays nothing, so it says what went wrong and
  // what to try instead, over a darker shade that keeps the lost board out of the way.
  SceneObject& earned = ui_builder::Element(world, "earned", panel.success.self->Object(), {{540.0f, 900.0f}, {700.0f, 120.0f}});
  ui_builder::Anchor(earned, ui_builder::kMiddle);
  ui_builder::Picture(world, "coinIcon", earned, {{80.0f, 60.0f}, {90.0f, 90.0f}}, "icons/coin", kWhite);
  panel.money = &ui_builder::Label(world, "money", earned, {{220.0f, 60.0f}, {180.0f, 100.0f}}, "0", 60.0f, kWhite, true);
  ui_builder::Picture(world, "woodIcon", earned, {{440.0f, 60.0f}, {90.0f, 90.0f}}, "icons/wood", kWhite);
  panel.wood = &ui_builder::Label(world, "wood", earned, {{580.0f, 60.0f}, {180.0f, 100.0f}}, "0", 60.0f, kWhite, true);

  SceneObject& failRoot = panel.fail.self->Object();
  auto& darker = ui_builder::Filling(world, "darker", failRoot).AddComponent<platform::Image>();
  darker.color = kFailShade;
  darker.raycastTarget = false;
  darker.Object().SetSiblingIndex(0);
  SceneObject& advice = ui_builder::Element(world, "advice", failRoot, {{540.0f, 880.0f}, {940.0f, 300.0f}});
  ui_builder::Anchor(advice, ui_builder::kMiddle);
  ui_builder::Label(world, "reason", advice, {{470.0f, 230.0f}, {940.0f, 90.0f}}, "Out of moves!", 64.0f, kWhite, true);
  ui_builder::Label(world, "tip", advice, {{470.0f, 90.0f}, {900.0f, 160.0f}},
                    "Fill the open box first: take the hammers of its colour before the others", 40.0f, kWhite);
  // The coin total stays in sight over either container's shade.
  SceneObject& total = *panel.mainmoney->Object().Parent()->Parent();
  total.SetSiblingIndex(root.ChildCount() - 1);
  return panel;
}

TutorialPanel& BuildTutorialPanel(World& world, SceneObject& canvas) {
  auto& panel = MakePanel<TutorialPanel>(world, "TutorialPanel", canvas);
  SceneObject& root = panel.Object();
  panel.instruction =
      &ui_builder::Label(world, "instruction", root, {{540.0f, 1250.0f}, {940.0f, 160.0f}}, "", 54.0f, kWhite, true);
  panel.hand = &ui_builder::Picture(world, "hand", root, {{540.0f, 760.0f}, {170.0f, 170.0f}}, "icons/hand", kWhite);
  ui_builder::Anchor(panel.instruction->Object(), ui_builder::kMiddle);
  ui_builder::Anchor(panel.hand->Object(), ui_builder::kMiddle);
  return panel;
}

/// Along the bottom edge, over every panel (the canvas draws its last child last).
void BuildSaveNotice(World& world, SceneObject& canvas) {
  auto& watch = canvas.AddComponent<SaveNotice>();
  // As wide as the longer of its two texts.
  SceneObject& notice =
      ui_builder::Picture(world, "saveNotice", canvas, {{540.0f, 34.0f}, {860.0f, 56.0f}}, "ui/pill", kStop).Object();
  watch.label =
      &ui_builder::Label(world, "text", notice, {{430.0f, 28.0f}, {840.0f, 50.0f}}, kSaveNoticeText, 32.0f, kWhite, true);
  notice.SetActive(false);
  watch.notice = &notice;
}

void BuildInterface(World& world, UIManager& manager, LevelManager& levelManager) {
  SceneObject& canvasObject = world.CreateObject("Canvas");
  auto& canvas = canvasObject.AddComponent<platform::Canvas>();
  canvas.referenceResolution = kCanvasSize;
  // Laid out on the 9:16 reference, then grown to the screen: the top rows stay on the top edge,
  // the boosters on the bottom one, the windows in the middle, on a phone of any height.
  canvas.growsWithScreen = false;
  manager.gamePanel = &BuildGamePanel(world, canvasObject, levelManager);
  manager.endPanel = &BuildEndPanel(world, canvasObject);
  manager.tutorialPanel = &BuildTutorialPanel(world, canvasObject);
  BuildSettingsMenu(world, manager.gamePanel->Object());
  BuildHardLevelBanner(world, manager.gamePanel->Object());
  BuildRewardPools(world, canvasObject, *manager.gamePanel, *manager.endPanel);
  BuildSaveNotice(world, canvasObject);
  world.Ui().KeepAnchorsAcross([&canvas] { canvas.growsWithScreen = true; });
}

}  // namespace

void BuildGameScene(World& world, const GameOptions& options) {
  // The order of creation is the order of start-up: the progress first, the panels last, so
  // the level's board exists when the game panel lays out its waiting area.
  BuildAppManagers(world, options);
  platform::Camera& camera = BuildCamera(world);
  BuildGround(world);
  BuildPalette(world);
  BuildAudio(world);
  // Both managers are created before the interface because BuildInterface writes into them: the
  // panels into the UI manager, the error window and its text into the level manager.
  auto& ui = world.CreateObject("UIManager").AddComponent<UIManager>();
  auto& levelManager = world.CreateObject("LevelManager").AddComponent<LevelManager>();
  levelManager.cam = &camera;
  BuildInterface(world, ui, levelManager);
}

}  // namespace tapwright
