/*
 * Turns the running game into one JSON object, read at the moment of the call from the manager
 * singletons, the scene's components and the platform services. DumpState drives the work: it
 * fetches the pins once through LevelPins and passes that list to the board, waiting and grass
 * sections, so a hammer can be named by its pin's position in the list. The remaining helpers
 * build single sections or values and keep nothing between calls. A part that does not exist tends
 * to be written as null, and arrays of slots and boxes hold null placeholders so that their
 * positions still match the board's own lists.
 */
#include "driver/state_dump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "board/box_progress.h"
#include "board/level_container.h"
#include "board/pipe.h"
#include "board/waiting_pin.h"
#include "feedback/sound_manager.h"
#include "frame/level_lifecycle.h"
#include "frame/progress_store.h"
#include "frame/timing_services.h"
#include "hammers/colour_mark.h"
#include "hammers/hammer_group.h"
#include "hammers/hook.h"
#include "hammers/pin.h"
#include "obstacles/grass_control.h"
#include "obstacles/ice_control.h"
#include "obstacles/piggy_control.h"
#include "platform/audio/audio.h"
#include "platform/services/device.h"
#include "platform/render/render.h"
#include "rewards/coin_flyers.h"
#include "rewards/object_pool.h"
#include "ui/boxes_left.h"
#include "ui/end_panel.h"
#include "ui/game_panel.h"
#include "ui/locked_booster.h"
#include "ui/save_notice.h"
#include "ui/settings_panel.h"
#include "ui/tutorials.h"
#include "ui/ui_manager.h"

namespace tapwright {
namespace {

using nlohmann::json;
using platform::SceneObject;

// StoreState reads these keys and no others, so a new saved value shows up in the dump only once
// its key is added here. Each one is read with GetInt and must therefore hold an integer.
const char* const kStoreKeys[] = {keys::kLevel,     keys::kMoney,     keys::kWood,      keys::kSound,
                                  keys::kVibration, keys::kLockSlot,  keys::kLockAuto,  keys::kSlotCount,
                                  keys::kAutoCount, keys::kSlotIndex, keys::kTutorialSample, keys::kColorMarks};

// Channels are clamped to 0..1 before scaling, so an overbright colour cannot spill past two
// digits: 1.7 gives FF, and 0.5 gives 127.5, which lround takes to 128, written 80. The order is
// red, green, blue, alpha.
std::string Hex(const platform::Color& c) {
  auto channel = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  // Ten characters hold the hash sign, eight digits and the closing zero exactly; a longer format
  // needs a larger buffer.
  char text[10];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b), channel(c.a));
  return text;
}

json Vec(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }

/// Whether a designer part is shown in the scene now; false when there is none.
bool Shown(const ObjectRef& part) { return part && part->ActiveInHierarchy(); }

// An unassigned text gives null while an assigned but blank one gives an empty string, so a reader
// can tell the two apart. Both arms are spelled as json to give the conditional a single type.
json TextOf(const platform::Ref<platform::Text>& text) {
  return text ? json(text->text) : json(nullptr);
}

/// Index of `object` in `list`, or -1.
int IndexIn(const ObjectList& list, const SceneObject* object) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].Get() == object) return static_cast<int>(i);
  return -1;
}

/// The pin index whose entry-0 hammer is `hammer`, or -1.
int PinIndexOfHammer(const std::vector<Pin*>& pins, const SceneObject* hammer) {
  // Only entry 0 of each pin is compared, the same entry PinState reports as the pin's hammer, so
  // the index found here leads to that hammer in the "pins" array. A pin with no entries is passed
  // over but still counts in the numbering.
  for (std::size_t k = 0; k < pins.size(); ++k)
    if (!pins[k]->colorObjects.empty() && pins[k]->colorObjects[0].obj.Get() == hammer) return static_cast<int>(k);
  return -1;
}

// Writes a hammer list as pin numbers, keeping its order, its length and any repeats. A list
// holding the hammers of pins 4 and 0, then one that is no pin's entry 0, comes out as [4, 0, -1].
json PinIndices(const std::vector<Pin*>& pins, const ObjectList& hammers) {
  json out = json::array();
  for (const auto& h : hammers) out.push_back(PinIndexOfHammer(pins, h.Get()));
  return out;
}

// The counterpart of PinIndices for lists that hold the pins' own scene objects instead of their
// hammers. It compares against the object that carries the Pin component; an object that is no pin
// of this level gives -1 and keeps its place.
json PinIndicesOfPins(const std::vector<Pin*>& pins, const ObjectList& pinObjects) {
  json out = json::array();
  for (const auto& p : pinObjects) {
    int index = -1;
    for (std::size_t k = 0; k < pins.size(); ++k)
      if (&pins[k]->Object() == p.Get()) index = static_cast<int>(k);
    out.push_back(index);
  }
  return out;
}

/// Where a hammer is now: on its pin, in a box slot, in a waiting slot, or stranded.
json Whereabouts(const LevelContainer& board, SceneObject& hammer) {
  // The place is worked out from the hammer's current parent in the scene, not from a stored
  // state, so it follows the hammer as soon as it is reparented. The first matching test decides.
  SceneObject* parent = hammer.Parent();
  if (parent == nullptr) return {{"place", "stranded"}};
  if (parent->GetComponent<hammergroup>() != nullptr) return {{"place", "pin"}};
  if (parent->GetComponent<WaitingPin>() != nullptr)
    return {{"place", "waiting"}, {"slot", IndexIn(board.WaitingPoints, parent)}};
  // A box is two levels up: the hammer hangs on a slot object, and the slot is a child of the
  // object with the Pipe. The slot number is the slot's position among its siblings, while the box
  // number is its position in board.Pipes, or -1 when the box is not in that list.
  if (SceneObject* box = parent->Parent(); box != nullptr && box->GetComponent<Pipe>() != nullptr)
    return {{"place", "box"}, {"box", IndexIn(board.Pipes, box)}, {"slot", parent->SiblingIndex()}};
  // A parent of no known kind is reported by name, which keeps an unexpected attachment visible in
  // the dump.
  return {{"place", "other"}, {"parent", parent->Name()}};
}

// Gives null both for a missing renderer and for one with too few materials: slot 1 of a renderer
// with one material is null. The slot must not be negative, since it is cast to an unsigned index
// after the size test.
json MaterialColor(const platform::MeshRenderer* renderer, int slot) {
  if (renderer == nullptr || static_cast<int>(renderer->materials.size()) <= slot) return nullptr;
  return Hex(renderer->materials[static_cast<std::size_t>(slot)].color);
}

/// The symbol a colour mark shows now, or null.
json MarkShown(const ColourMark* mark) {
  // A missing mark and a mark with no symbol both end up as an empty string here, and so both
  // become null.
  const std::string shown = mark != nullptr ? mark->Shown() : std::string();
  return shown.empty() ? json(nullptr) : json(shown);
}

/// A box's pegs as the player sees them: lit (a hammer landed) or not yet.
json PegsLit(const BoxProgress* progress) {
  if (progress == nullptr) return nullptr;
  json lit = json::array();
  for (const ObjectRef& peg : progress->pegs) {
    const auto* look = peg ? peg->GetComponent<platform::MeshRenderer>() : nullptr;
    // Whether a peg is lit is deduced from its first material being exactly equal to litColour, so
    // a colour partway through a blend counts as unlit. A missing peg, or one without a renderer
    // or material, adds false and keeps the later pegs in position.
    lit.push_back(look != nullptr && !look->materials.empty() && look->materials[0].color == progress->litColour);
  }
  return lit;
}

// Combines the hook's own flags with what is drawn. Body and shade are material slots 0 and 1 of
// the same renderer, whereas the head colour comes from a separate object and is null when that is
// not assigned.
json HammerState(const LevelContainer& board, Hook& hook) {
  const platform::MeshRenderer* head =
      hook.HammerHead ? hook.HammerHead->GetComponent<platform::MeshRenderer>() : nullptr;
  return {{"colorType", hook.colorType},
          {"fakeColorType", hook.fakeColorType},
          {"hammersColorIndex", hook.hammersColorIndex},
          {"enable", hook.enable},
          {"autoMergerEnable", hook.autoMergerEnable},
          {"rayOn", hook.rayOn},
          {"rayOver", hook.rayOver},
          {"isActive", hook.isActive},
          {"where", Whereabouts(board, hook.Object())},
          {"body", MaterialColor(hook._sm.Get(), 0)},
          {"shade", MaterialColor(hook._sm.Get(), 1)},
          {"head", MaterialColor(head, 0)},
          {"mark", MarkShown(hook.colourMark.Get())}};
}

// Describes one pin together with its entry-0 hammer. The hammer stays listed under this pin after
// it has moved to a box or waiting slot, as long as the entry still refers to it; its "where"
// field then tells the current place.
json PinState(const LevelContainer& board, Pin& pin) {
  json out = {{"ice", pin.ice}, {"hiddenIndex", pin.hiddenIndex},
              {"hidden", !pin.colorObjects.empty() && pin.colorObjects[0].hidden}};
  if (SceneObject* group = pin.pin.Get()) {
    const hammergroup* g = group->GetComponent<hammergroup>();
    out["locked"] = g != nullptr && g->locked;
    out["visible"] = group->ActiveInHierarchy();
  } else {
    // Both keys are written in this branch too, so a reader finds them for a pin without a group
    // as well.
    out["locked"] = false;
    out["visible"] = false;
  }
  // The search includes hidden objects, so an ice cover that is switched off is still reported,
  // with "shown" false, and null is left to mean that the pin has no ice control.
  const IceControl* ice = pin.Object().GetComponentInChildren<IceControl>(true);
  out["iceControl"] = ice != nullptr ? json{{"ice", ice->ice}, {"iceLevel", ice->iceLevel},
                                            {"shown", ice->Object().ActiveInHierarchy()},
                                            {"parts", json::array({Shown(ice->fracOne), Shown(ice->fracTwo),
                                                                   Shown(ice->fracThree)})}}
                                     : json(nullptr);
  SceneObject* hammer = pin.colorObjects.empty() ? nullptr : pin.colorObjects[0].obj.Get();
  Hook* hook = hammer != nullptr ? hammer->GetComponent<Hook>() : nullptr;
  out["hammer"] = hook != nullptr ? HammerState(board, *hook) : json(nullptr);
  return out;
}

json BoardState(const LevelContainer& board, const std::vector<Pin*>& pins) {
  // Lists whose elements have a section of their own, such as Pipes and WaitingPoints, appear here
  // only as counts. Hammer lists become pin numbers through PinIndices, but icedHammer holds pin
  // objects and needs PinIndicesOfPins; with the other helper its entries would not be matched.
  json b = {{"levelWood", board.levelWood},     {"levelMoney", board.levelMoney},
            {"totalPin", board.totalPin},       {"WaitingPoints", board.WaitingPoints.size()},
            {"WaitingPins", board.WaitingPins.size()},
            {"WaitingElements", PinIndices(pins, board.WaitingElements)},
            {"AllHammers", PinIndices(pins, board.AllHammers)},
            {"PipePoints", board.PipePoints.size()},
            {"icedHammer", PinIndicesOfPins(pins, board.icedHammer)},
            {"hiddenHammer", PinIndices(pins, board.hiddenHammer)},
            {"Pipes", board.Pipes.size()},      {"checkFail", board.checkFail},
            {"checkSuccess", board.checkSuccess}, {"locker", board.locker},
            {"hardLevel", board.hardLevel},     {"onStart", board.onStart},
            {"pipeInt", board.pipeInt},         {"pipeOrder", board.pipeOrder},
            {"Order", board.Order},             {"tutorialLevel1", board.tutorialLevel1},
            {"tutorialLevel2", board.tutorialLevel2}, {"tutorialLevel3", board.tutorialLevel3},
            {"tutorialOverlay", board.tutorialOverlay ? json(board.tutorialOverlay->Name()) : json(nullptr)},
            {"waitingInt", board.waitingInt},   {"pipeColor", board.pipeColor},
            {"FailPipe", board.FailPipe},       {"cameraSize", board.cameraSize},
            {"lockedIndex", board.lockedIndex}, {"index", board.index},
            {"PipeValue", board.PipeValue},     {"checkPipe", board.checkPipe}};
  // This is the size the camera uses now, beside the board's own cameraSize field above. Without a
  // camera the key is absent, not null.
  if (board.cam) b["cameraOrthographicSize"] = board.cam->orthographicSize;
  return b;
}

json BoxesState(const LevelContainer& board) {
  json boxes = json::array();
  for (const auto& box : board.Pipes) {
    const Pipe* pipe = box ? box->GetComponent<Pipe>() : nullptr;
    // The placeholder keeps boxes[i] in step with board.Pipes[i]. If it were skipped, the box
    // number in a hammer's "where" would point at the wrong entry: with entry 1 missing, box 2
    // would be found at position 1.
    if (pipe == nullptr) {
      boxes.push_back(nullptr);
      continue;
    }
    const PiggyControl* bank = box->GetComponent<PiggyControl>();
    const BoxProgress* progress = box->GetComponent<BoxProgress>();
    // Progress and piggy parts are optional on a box. Without BoxProgress both "filled" and
    // "pegsLit" are null, and "piggy" is null for a box with no PiggyControl, which differs from a
    // piggy whose looks are all false.
    boxes.push_back({{"pipeColor", pipe->pipeColor}, {"emptySlot", pipe->emptySlot},
                     {"cpiPiggy", pipe->cpiPiggy}, {"localPosition", Vec(box->LocalPosition())},
                     {"filled", progress != nullptr ? json(progress->filled) : json(nullptr)},
                     {"pegsLit", PegsLit(progress)},
                     {"mark", MarkShown(box->GetComponentInChildren<ColourMark>())},
                     {"piggy", bank != nullptr ? json{{"piggyLevel", bank->piggyLevel},
                                                      {"looks", json::array({Shown(bank->fracOne), Shown(bank->fracTwo),
                                                                             Shown(bank->fracThree)})},
                                                      {"coin", Shown(bank->coin)}}
                                               : json(nullptr)}});
  }
  return boxes;
}

// Takes in hidden patches as well, so a patch remains in the dump after it is switched off. Each
// names the hammers in its hooks list by pin number, and a missing tuft is null so that the rest
// keep their order. Only the x scale of a tuft is written.
json GrassState(const LevelContainer& board, const std::vector<Pin*>& pins) {
  json patches = json::array();
  for (const GrassControl* grass : board.Object().GetComponentsInChildren<GrassControl>(true)) {
    json tufts = json::array();
    for (const ObjectRef& tuft : grass->hiddenGrass)
      tufts.push_back(tuft ? json{{"scale", tuft->LocalScale().x}, {"shown", tuft->ActiveInHierarchy()}} : json(nullptr));
    patches.push_back({{"over", grass->over}, {"hooks", PinIndices(pins, grass->hooks)}, {"tufts", tufts}});
  }
  return patches;
}

json WaitingState(const LevelContainer& board, const std::vector<Pin*>& pins) {
  json slots = json::array();
  for (const auto& slot : board.WaitingPoints) {
    const WaitingPin* w = slot ? slot->GetComponent<WaitingPin>() : nullptr;
    // As with the boxes, null holds the place of a slot without a WaitingPin, so {"place":
    // "waiting", "slot": 2} refers to waiting[2].
    if (w == nullptr) {
      slots.push_back(nullptr);
      continue;
    }
    // A null hook means the slot holds no hammer; -1 means it holds one that is not entry 0 of any
    // pin.
    slots.push_back({{"hook", w->hook ? json(PinIndexOfHammer(pins, w->hook.Get())) : json(nullptr)},
                     {"swing", w->swing}});
  }
  return slots;
}

// Activity and opacity are given separately because a panel can be active and yet faded out. A
// panel without a CanvasGroup has no such fade and counts as fully opaque, with alpha 1.
json PanelState(const platform::Component* panel) {
  if (panel == nullptr) return nullptr;
  const auto* group = panel->Object().GetComponent<platform::CanvasGroup>();
  return {{"active", panel->Object().ActiveInHierarchy()}, {"alpha", group != nullptr ? group->alpha : 1.0f}};
}

// Unlike Shown, this keeps three cases apart: null for a window that is not assigned, false for a
// hidden one and true for one on screen.
json WindowState(const ObjectRef& window) {
  return window ? json(window->ActiveInHierarchy()) : json(nullptr);
}

/// The note of each locked booster while it shows ("Unlocks at level 5"), else null.
json BoxesLeftText(const GamePanel& game) {
  // Hidden counters are searched too, so the text is given whether or not the player can see it at
  // the moment.
  const BoxesLeft* counter = game.Object().GetComponentInChildren<BoxesLeft>(true);
  return counter != nullptr && counter->label ? json(counter->label->text) : json(nullptr);
}

json LockedNotes(const GamePanel& game) {
  json notes = json::object();
  for (const LockedBooster* lock : game.Object().GetComponentsInChildren<LockedBooster>(true)) {
    const platform::Text* note = lock->note.Get();
    const bool shown = note != nullptr && note->Object().ActiveInHierarchy();
    // The key is the name of the booster's object, or of the lock's own object when no booster is
    // assigned. Names must differ within the panel, because a later lock with the same name
    // replaces the earlier entry.
    notes[lock->booster ? lock->booster->Object().Name() : lock->Object().Name()] =
        shown ? json{{"text", note->text}, {"alpha", note->color.a}} : json(nullptr);
  }
  return notes;
}

json UiState() {
  json ui = json::object();
  UIManager* manager = UIManager::instance.Get();
  // An empty object, not null, is returned before the manager exists; DumpState adds its further
  // sections to it either way.
  if (manager == nullptr) return ui;
  GamePanel* game = manager->gamePanel.Get();
  EndPanel* end = manager->endPanel.Get();
  ui["gamePanel"] = PanelState(game);
  ui["endPanel"] = PanelState(end);
  ui["tutorialPanel"] = PanelState(manager->tutorialPanel.Get());
  if (end != nullptr) {
    auto shows = [](const EndPanelContainer& c) { return c.self && c.self->Object().ActiveInHierarchy(); };
    // Success is tested first and wins if both containers are active. Null means that neither
    // result is showing.
    ui["endContainer"] = shows(end->success) ? json("success") : shows(end->fail) ? json("fail") : json(nullptr);
    ui["endTexts"] = {{"wood", TextOf(end->wood)}, {"money", TextOf(end->money)}, {"mainmoney", TextOf(end->mainmoney)}};
  }
  if (game != nullptr) {
    // The coin text comes from a call that gives a plain pointer instead of a Ref, so TextOf does
    // not fit and the null test is written out.
    const platform::Text* coins = game->moneyText();
    ui["hud"] = {{"level", TextOf(game->levelText)},
                 {"coins", coins != nullptr ? json(coins->text) : json(nullptr)},
                 {"wood", TextOf(game->woodText)},
                 {"addSlotCount", TextOf(game->addSlotCountTEXT)},
                 {"autoMergeCount", TextOf(game->autoMergeCountTEXT)},
                 {"boxesLeft", BoxesLeftText(*game)}};
    ui["windows"] = {{"market", WindowState(game->market)},
                     {"slotPanel", WindowState(game->slotPanel)},
                     {"autoPanel", WindowState(game->autoPanel)},
                     {"unlock", WindowState(game->unlock)},
                     {"slotPanelUnlock", WindowState(game->slotPanelUnlock)},
                     {"autoPanelUnlock", WindowState(game->autoPanelUnlock)},
                     {"notenoughmoney", WindowState(game->notenoughmoney)}};
    // Counts, locks and prices are the panel's own fields, while the lock images and buttons are
    // read from the scene objects. Having both lets a test notice a button that does not agree
    // with its count.
    ui["boosters"] = {{"addSlotCount", game->addSlotCount}, {"autoMergeCount", game->autoMergeCount},
                      {"lockedSlot", game->lockedSlot},     {"lockedAuto", game->lockedAuto},
                      {"lockslotimg", WindowState(game->lockslotimg)},
                      {"lockautoimg", WindowState(game->lockautoimg)},
                      {"addslotbtn", game->addslotbtn ? json(game->addslotbtn->interactable) : json(nullptr)},
                      {"autohammerbtn", game->autohammerbtn ? json(game->autohammerbtn->interactable) : json(nullptr)},
                      {"SlotIndex", game->SlotIndex},       {"onAutoMerger", game->onAutoMerger},
                      {"SlotPrice", game->SlotPrice},       {"AutoMergerPrice", game->AutoMergerPrice},
                      {"lockedNotes", LockedNotes(*game)}};
  }
  return ui;
}

// The two managers hold level, money and wood separately, so both copies are written and a
// difference between them can be seen. A manager that does not exist leaves its key out.
json ProgressState() {
  json p = json::object();
  if (const GameManager* gm = GameManager::instance.Get())
    p["GameManager"] = {{"level", gm->level},         {"money", gm->money},
                        {"wood", gm->wood},           {"levelCount", gm->levelCount},
                        {"levelLoopFrom", gm->levelLoopFrom}, {"autoLevel", gm->autoLevel},
                        {"developerKeys", gm->developerKeys}};
  if (const DataManager* dm = DataManager::instance.Get())
    p["DataManager"] = {{"level", dm->level}, {"money", dm->money}, {"wood", dm->wood},
                        {"sound", dm->sound}, {"vibration", dm->vibration}, {"colorMarks", dm->colorMarks}};
  return p;
}

json StoreState(platform::World& world) {
  json store = json::object();
  for (const char* key : kStoreKeys)
    store[key] = world.Store().HasKey(key) ? json(world.Store().GetInt(key)) : json(nullptr);
  return store;
}

json FeedbackState(platform::World& world) {
  json sdk = json::array();
  for (const auto& n : world.Sdk().Notifications())
    sdk.push_back({{"event", n.event}, {"level", n.level}, {"customText", n.customText}});
  json vibrations = json::array();
  // Only this type of bridge keeps a list of requests, and only the audio type tested below keeps
  // a history. With another backend the arrays stay empty, so an empty array does not prove that
  // nothing vibrated or sounded.
  if (auto* bridge = dynamic_cast<platform::RecordingVibrationBridge*>(&world.GetDevice().Bridge()))
    for (const auto& request : bridge->Requests()) vibrations.push_back({{"method", request.method}, {"ms", request.milliseconds}});
  json sounds = json::array();
  if (auto* audio = dynamic_cast<platform::NullAudioBackend*>(&world.Audio()))
    for (const auto& played : audio->History())
      sounds.push_back({{"clip", played.clip}, {"time", played.time}, {"volume", played.volume}});
  return {{"sdk", sdk}, {"vibrations", vibrations}, {"defaultVibrations", world.GetDevice().DefaultVibrations()},
          {"sounds", sounds}};
}

/// The first live component of this type, depth first over the roots, hidden ones included.
template <class T>
T* FindComponent(platform::World& world) {
  for (SceneObject* root : world.Roots())
    if (T* found = root->GetComponentInChildren<T>(true)) return found;
  return nullptr;
}

json SpriteName(const platform::Ref<platform::Image>& image) {
  return image && image->sprite ? json(image->sprite->name) : json(nullptr);
}

json SettingsState(platform::World& world) {
  const SettingsPanel* menu = FindComponent<SettingsPanel>(world);
  if (menu == nullptr) return nullptr;
  // Describes one toggle as drawn: size, position and icon. A missing button makes the whole entry
  // null, even if its icon exists.
  auto toggle = [](const platform::Ref<platform::RectTransform>& button, const platform::Ref<platform::Image>& icon) {
    if (!button) return json(nullptr);
    const glm::vec2 at = button->AnchoredPosition();
    return json{{"scale", button->Object().LocalScale().x},
                {"anchoredPosition", json::array({at.x, at.y})},
                {"icon", SpriteName(icon)},
                {"iconAlpha", icon ? json(icon->color.a) : json(nullptr)}};
  };
  // The on/off values come from the data manager and not from the menu, so they can be compared
  // with the icon each button shows.
  const DataManager* data = DataManager::instance.Get();
  return {{"isOpen", menu->isOpen},
          {"sound", data != nullptr ? json(data->sound) : json(nullptr)},
          {"vibration", data != nullptr ? json(data->vibration) : json(nullptr)},
          {"colorMarks", data != nullptr ? json(data->colorMarks) : json(nullptr)},
          {"gearAngle", menu->settingsIcon ? json(menu->settingsIcon->Object().LocalEulerAngles().z) : json(nullptr)},
          {"soundButton", toggle(menu->soundButton, menu->soundImg)},
          {"vibrationButton", toggle(menu->vibrationButton, menu->vibrationImg)},
          {"marksButton", toggle(menu->marksButton, menu->marksImg)}};
}

json TutorialState(platform::World& world) {
  json tutorial = json::object();
  const TutorialPanel* panel = UIManager::instance ? UIManager::instance->tutorialPanel.Get() : nullptr;
  if (panel != nullptr) {
    tutorial["instruction"] = TextOf(panel->instruction);
    tutorial["handScale"] = panel->hand ? json(panel->hand->Object().LocalScale().x) : json(nullptr);
  }
  // The sample is looked for in the whole scene, independently of the tutorial panel, so it is
  // reported even when there is no panel.
  const TutorialSample* sample = FindComponent<TutorialSample>(world);
  tutorial["sample"] = sample != nullptr ? json{{"killed", sample->killed}, {"count", sample->GetCount()}} : json(nullptr);
  return tutorial;
}

json SaveNoticeState(platform::World& world) {
  const SaveNotice* watch = FindComponent<SaveNotice>(world);
  if (watch == nullptr) return nullptr;
  // The label is found even while the notice is hidden, so "text" may be filled when "shown" is
  // false.
  const platform::Text* label = watch->notice ? watch->notice->GetComponentInChildren<platform::Text>(true) : nullptr;
  return {{"shown", Shown(watch->notice)}, {"text", label != nullptr ? json(label->text) : json(nullptr)}};
}

json HardLevelState(platform::World& world) {
  const HardLevel* banner = FindComponent<HardLevel>(world);
  if (banner == nullptr) return nullptr;
  json out = {{"active", banner->Object().ActiveInHierarchy()}, {"scale", banner->Object().LocalScale().x}};
  // Both image keys are left out when no image is assigned; the banner's own fields remain.
  if (banner->img) {
    const glm::vec2 at = banner->img->AnchoredPosition();
    out["imgAnchoredPosition"] = json::array({at.x, at.y});
    out["imgAngle"] = banner->img->Object().LocalEulerAngles().z;
  }
  return out;
}

// Follows the order of the sound table. "volume" is the value set in the table entry and
// "sourceVolume" the one its audio source has now. An entry without a source gives null for the
// latter and false for "playing".
json SoundTableState() {
  json sounds = json::array();
  if (const SoundManager* table = SoundManager::instance.Get())
    for (const Sound& entry : table->sounds)
      sounds.push_back({{"name", entry.name},
                        {"volume", entry.volume},
                        {"sourceVolume", entry.source ? json(entry.source->Volume()) : json(nullptr)},
                        {"playing", entry.source && entry.source->IsPlaying()}});
  return sounds;
}

json PoolState(const platform::Ref<ObjectPool>& pool) {
  if (!pool) return nullptr;
  // A pool whose stack has not been made yet counts as having 0 idle objects.
  return {{"idle", pool->stack ? pool->stack->size() : 0u}, {"initPoolSize", pool->initPoolSize}};
}

/// Flyers of this kind on screen now (taken from their pool and not yet back).
template <class Flyer>
int FlyersInFlight(platform::World& world) {
  int flying = 0;
  // Goes through every object of the world on each call. Inactive objects are left out, and so are
  // those already marked for destruction, which would otherwise inflate the count.
  for (SceneObject* object : world.Objects())
    if (object->ActiveInHierarchy() && !object->IsBeingDestroyed() && object->GetComponent<Flyer>() != nullptr) ++flying;
  return flying;
}

json RewardsState(platform::World& world) {
  const CoinManager* coins = CoinManager::Instance.Get();
  const WoodManager* wood = WoodManager::Instance.Get();
  return {{"coinPool", coins != nullptr ? PoolState(coins->objectPool) : json(nullptr)},
          {"woodPool", wood != nullptr ? PoolState(wood->objectPool) : json(nullptr)},
          {"coinsInFlight", FlyersInFlight<Coin>(world)},
          {"woodInFlight", FlyersInFlight<Wood>(world)}};
}

// The callbacks themselves cannot be written as JSON, so each is reduced to whether one is set.
json DelayState() {
  const DelayManager* delays = DelayManager::instance.Get();
  if (delays == nullptr) return nullptr;
  return {{"durationPending", static_cast<bool>(delays->onCompleteWithDuration)},
          {"duration", delays->duration},
          {"frameCountPending", static_cast<bool>(delays->onCompleteWithFrameCount)},
          {"frameCount", delays->frameCount}};
}

}  // namespace

// The position of a pin in this list is the pin index used throughout the dump. Hidden pins are
// included, since leaving them out would shift the numbers of those after them during play. The
// pointers are borrowed from the scene and must not be kept beyond the life of the board.
std::vector<Pin*> LevelPins() {
  LevelContainer* board = LevelContainer::instance.Get();
  if (board == nullptr) return {};
  return board->Object().GetComponentsInChildren<Pin>(true);
}

json DumpState(platform::World& world) {
  json state = {{"frame", world.Clock().Frame()}, {"time", world.Clock().Time()},
                {"scene", world.Scenes().ActiveSceneName()}};
  const LevelManager* manager = LevelManager::instance.Get();
  // A template number of 0 or below is treated as no template and written as null.
  state["template"] = manager != nullptr && manager->templateNumber > 0 ? json(manager->templateNumber) : json(nullptr);
  state["loadError"] = manager != nullptr && !manager->loadError.empty() ? json(manager->loadError) : json(nullptr);
  state["progress"] = ProgressState();
  state["store"] = StoreState(world);
  if (LevelContainer* board = LevelContainer::instance.Get()) {
    // One list serves all the sections below, so an index means the same pin in each of them.
    const std::vector<Pin*> pins = LevelPins();
    state["board"] = BoardState(*board, pins);
    state["boxes"] = BoxesState(*board);
    json pinStates = json::array();
    for (Pin* pin : pins) pinStates.push_back(PinState(*board, *pin));
    state["pins"] = pinStates;
    state["waiting"] = WaitingState(*board, pins);
    state["grass"] = GrassState(*board, pins);
  } else {
    // Without a level only "board" is written, as null; "boxes", "pins", "waiting" and "grass" are
    // absent, so readers should check "board" first.
    state["board"] = nullptr;
  }
  // This assignment has to come before the four below it, because it replaces the whole "ui"
  // object and would drop anything already added.
  state["ui"] = UiState();
  state["ui"]["settings"] = SettingsState(world);
  state["ui"]["tutorial"] = TutorialState(world);
  state["ui"]["hardLevel"] = HardLevelState(world);
  state["ui"]["saveNotice"] = SaveNoticeState(world);
  state["soundTable"] = SoundTableState();
  state["rewards"] = RewardsState(world);
  state["delayManager"] = DelayState();
  // The feedback lists are lifted to the top level instead of being nested. The result is kept in
  // a named variable because items() only refers to it, and a temporary would be gone before the
  // loop ran. A key equal to an earlier one would overwrite it.
  const json feedback = FeedbackState(world);
  for (const auto& [key, value] : feedback.items()) state[key] = value;
  return state;
}

}  // namespace tapwright
