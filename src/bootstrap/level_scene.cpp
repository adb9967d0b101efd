#include "bootstrap/level_scene.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "art/bursts.h"
#include "board/box_progress.h"
#include "board/level_container.h"
#include "board/level_reader.h"
#include "board/level_geometry.h"
#include "board/level_layout.h"
#include "board/pin_creator.h"
#include "board/pipe.h"
#include "board/screen_fitter.h"
#include "board/waiting_pin.h"
#include "hammers/colour_mark.h"
#include "hammers/material_manager.h"
#include "hammers/pin.h"
#include "hammers/shake_effect.h"
#include "obstacles/grass_control.h"
#include "obstacles/ice_control.h"
#include "obstacles/piggy_control.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace tapwright {

namespace {

using Colour = ColorOptions;
using platform::SceneObject;
using platform::World;


// Box row, as the board lays it out (CalculatePipesBox): box i at (-6 i, 8, -1), tilted by
// -73 about x. The row itself leans back by as much, so that the crates stand upright under the
// camera and show their insides.
constexpr float kBoxSpacing = 6.0f;
constexpr glm::vec3 kBoxOffset{0.0f, 8.0f, -1.0f};
constexpr glm::vec3 kBoxAngles{-73.0f, 0.0f, 0.0f};
constexpr float kBoxScale = 1.5f;
// Inside a box ("box" mesh: a crate 1 x 0.4 x 1, floor at y = 0): three nails stand in a row and
// a delivered hammer lies flat over each, its head over the nail.
constexpr std::array<float, 3> kSlotX = {-0.3f, 0.0f, 0.3f};
constexpr float kDeliveredScale = 0.3f;                   // a delivered hammer's size in box units
constexpr glm::vec3 kDeliveredAngles{0.0f, 90.0f, 0.0f};  // head toward -z
constexpr float kHeadX = hammer_shape::kLength / 2.0f - 0.35f;  // head centre along the hammer
constexpr float kNailZ = -kHeadX * kDeliveredScale;
constexpr float kNailHeadY = 0.6f;  // struck down to hammer_pose::kNailDownY, just under the rim
constexpr float kNailLength = 0.45f;
constexpr float kDeliveredY = kNailHeadY + hammer_shape::kThickness * kDeliveredScale / 2.0f + 0.02f;
// On the box's floor (its top face at y = 0.06), as the camera sees it: the pegs of the box's
// count in a row above the nails, the colour mark above them.
constexpr float kBoxFloorY = 0.06f;
constexpr float kPegZ = -0.12f;
constexpr glm::vec3 kPegSize{0.2f, 0.05f, 0.2f};
constexpr platform::Color kEmptyPeg{0.16f, 0.15f, 0.17f, 1.0f};
constexpr platform::Color kFilledPeg{1.0f, 0.99f, 0.94f, 1.0f};
constexpr float kBoxMarkZ = 0.22f;
constexpr float kBoxMarkSize = 0.4f;

// Waiting bar: seven slots 1.5 apart, the first five centred. A parked hammer lies under its
// slot (hammer_pose::kWaitingPosition), flat, head toward +z: its pad and the plank lie under it.
constexpr int kWaitingSlots = 7;
constexpr float kWaitingSpacing = 1.5f;
constexpr float kWaitingAreaY = 1.5f;
constexpr glm::vec3 kPadPlace{0.0f, hammer_pose::kWaitingPosition.y - 0.3f, hammer_pose::kWaitingPosition.z};
constexpr glm::vec3 kPadScale{1.0f, 1.0f, 2.1f};
constexpr float kPlankY = -1.0f;
// Whatever the stage, the seven slots span x from -5.45 (the plank of seven) to 6.5 (slot 6 at
// five), in the area's own units: drawn at this size and centred, they stay inside a 9:16
// screen with a margin of 0.45 at the reference camera size.
constexpr float kWaitingAreaShrink = 0.86f;
constexpr float kWaitingAreaX = -0.525f;
constexpr float kPlankDepth = 2.4f;

// The palette's colour for a box, or a neutral one where the scene has no palette.
platform::Color PaletteColour(int paletteIndex) {
  const MaterialManager* palette = MaterialManager::instance.Get();
  if (palette != nullptr && paletteIndex >= 0 && paletteIndex < static_cast<int>(palette->colors.size()) &&
      palette->colors[static_cast<std::size_t>(paletteIndex)])
    return palette->colors[static_cast<std::size_t>(paletteIndex)]->color;
  return {0.85f, 0.85f, 0.85f, 1.0f};
}

platform::Color Darker(platform::Color colour) { return {colour.r * 0.7f, colour.g * 0.7f, colour.b * 0.7f, colour.a}; }


SceneObject& Part(World& world, SceneObject& parent, std::string name, glm::vec3 position, glm::vec3 scale = glm::vec3(1.0f)) {
  SceneObject& part = world.CreateObject(std::move(name), &parent);
  part.SetLocalPosition(position);
  part.SetLocalScale(scale);
  return part;
}

/// A particle effect placed in the level and played again and again: it waits to be played and
/// stays when a burst ends.
platform::ParticleEffect& AddEffect(SceneObject& object, std::string effect, const platform::BurstStyle& style,
                                    float duration, platform::Color colour) {
  auto& particles = object.AddComponent<platform::ParticleEffect>();
  particles.effect = std::move(effect);
  particles.style = style;
  particles.duration = duration;
  particles.playOnAwake = false;
  particles.removeWhenDone = false;
  particles.color = colour;
  return particles;
}

// A slot point placed so that a hammer left at the flight's landing pose lies over its nail.
void PlaceSlotPoint(SceneObject& slot, float x) {
  const float scale = kDeliveredScale / hammer_pose::kBoxScale;
  const glm::quat rotation =
      platform::QuatFromEuler(kDeliveredAngles) * glm::inverse(platform::QuatFromEuler(hammer_pose::kBoxAngles));
  slot.SetLocalScale(glm::vec3(scale));
  slot.SetLocalRotation(rotation);
  slot.SetLocalPosition(glm::vec3(x, kDeliveredY, 0.0f) - rotation * (scale * hammer_pose::kBoxPosition));
}

// A nail whose origin is its head: the flights drive it down by moving that to kNailDownY.
void AddNail(World& world, SceneObject& box, std::size_t index) {
  SceneObject& nail = Part(world, box, "nail-" + std::to_string(index), {kSlotX[index], kNailHeadY, kNailZ});
  platform::AddMeshRenderer(Part(world, nail, "nail-look", {0.0f, -kNailLength, 0.0f}, glm::vec3(kNailLength)), "nail", {{0.55f, 0.55f, 0.6f, 1.0f}});
}

// Dark ink on a light floor, white on a dark one.
platform::Color MarkInk(platform::Color floor) {
  const float luminance = 0.2126f * floor.r + 0.7152f * floor.g + 0.0722f * floor.b;
  return luminance > 0.45f ? platform::Color{0.12f, 0.12f, 0.12f, 1.0f} : platform::Color{1.0f, 1.0f, 1.0f, 1.0f};
}

void AddProgressPegs(World& world, SceneObject& box) {
  auto& progress = box.AddComponent<BoxProgress>();
  progress.litColour = kFilledPeg;
  for (std::size_t i = 0; i < kSlotX.size(); ++i) {
    SceneObject& peg = Part(world, box, "peg-" + std::to_string(i), {kSlotX[i], kBoxFloorY + kPegSize.y / 2.0f, kPegZ}, kPegSize);
    platform::AddMeshRenderer(peg, "cylinder", {kEmptyPeg});
    progress.pegs.emplace_back(&peg);
  }
}

void AddBoxMark(World& world, SceneObject& box, int paletteIndex) {
  SceneObject& mark = Part(world, box, "mark", {0.0f, kBoxFloorY, kBoxMarkZ}, {kBoxMarkSize, 0.3f, kBoxMarkSize});
  platform::AddMeshRenderer(mark, "symbol-disc", {MarkInk(Darker(PaletteColour(paletteIndex)))}).SetEnabled(false);
  auto& colourMark = mark.AddComponent<ColourMark>();
  colourMark.paletteIndex = paletteIndex;
  colourMark.concealed = false;
}

// The bank sits beside its crate, on the side away from the row.
void AddPiggy(World& world, SceneObject& box) {
  auto& piggy = box.AddComponent<PiggyControl>();
  const platform::Color pink{1.0f, 0.62f, 0.72f, 1.0f};
  const platform::Color snout{0.95f, 0.48f, 0.6f, 1.0f};
  const platform::Color cracks{0.35f, 0.2f, 0.25f, 1.0f};
  const glm::vec3 place{0.95f, 0.4f, 0.0f};
  const glm::vec3 size(0.7f);
  std::array<std::pair<ObjectRef*, const char*>, 3> looks = {
      {{&piggy.fracOne, "piggy"}, {&piggy.fracTwo, "piggy-cracked"}, {&piggy.fracThree, "piggy-broken"}}};
  for (auto& [look, mesh] : looks) {
    SceneObject& part = Part(world, box, mesh, place, size);
    platform::AddMeshRenderer(part, mesh, {pink, snout, cracks});
    *look = &part;
  }
  piggy.fracTwo->SetActive(false);
  piggy.fracThree->SetActive(false);
  piggy.coin = &Part(world, box, "coin", place + glm::vec3(0.0f, 0.35f, 0.0f), glm::vec3(0.25f));
  platform::AddMeshRenderer(*piggy.coin, "coin", {{1.0f, 0.82f, 0.2f, 1.0f}, {0.85f, 0.65f, 0.1f, 1.0f}});
  piggy.partcilepig = &AddEffect(Part(world, box, "piggy-hit", place), "piggy-hit", kPiggyBurst, 0.5f, pink);
  piggy.partcile = &AddEffect(Part(world, box, "piggy-burst", place), "coin-burst", kSparkBurst, 1.0f, {1.0f, 0.82f, 0.2f, 1.0f});
}

SceneObject& BuildBox(World& world, SceneObject& row, const BoxData& data, int index) {
  const int palette = PaletteIndex(data.color).value_or(0);
  SceneObject& box = world.CreateObject("box-" + std::to_string(index), &row);
  box.SetLocalPosition(kBoxOffset + glm::vec3(-kBoxSpacing * static_cast<float>(index), 0.0f, 0.0f));
  box.SetLocalEulerAngles(kBoxAngles);
  box.SetLocalScale(glm::vec3(kBoxScale));
  auto& pipe = box.AddComponent<Pipe>();
  pipe.pipeColor = palette;
  pipe.cpiPiggy = data.piggy;
  const platform::Color colour = PaletteColour(palette);
  platform::AddMeshRenderer(box, "box", {colour, Darker(colour)});  // walls, floor
  // Children 0..2: slot points; 3..5: nails. The board and the flights count on this order.
  for (std::size_t i = 0; i < kSlotX.size(); ++i)
    PlaceSlotPoint(world.CreateObject("slot-" + std::to_string(i), &box), kSlotX[i]);
  for (std::size_t i = 0; i < kSlotX.size(); ++i) AddNail(world, box, i);
  AddProgressPegs(world, box);
  AddBoxMark(world, box, palette);
  if (data.piggy) AddPiggy(world, box);
  return box;
}

// On a 9:16 screen (x within +-5.625 at the reference camera size) the open box stands a little
// right of the middle and the row is drawn a little smaller, so that the next box, 6 row units to
// the left, shows whole beside the screen's edge and can be told by its colour and mark.
constexpr float kBoxRowShrink = 0.85f;
constexpr float kOpenBoxX = 0.8f;

SceneObject& BuildBoxRow(World& world, SceneObject& root, const LevelData& level) {
  const float scale = level_layout::FrameScale(level.cameraSize) * kBoxRowShrink;
  const glm::vec3 lean{-kBoxAngles.x, 0.0f, 0.0f};
  // Where the open box lands, seen from the row's origin; the row is placed to put it on its line.
  const glm::vec3 openBox = platform::QuatFromEuler(lean) * kBoxOffset * scale;
  SceneObject& row = Part(world, root, "boxes",
                          {kOpenBoxX * level_layout::FrameScale(level.cameraSize), 0.0f,
                           level_layout::kBoxRowZ * level.cameraSize - openBox.z},
                          glm::vec3(scale));
  row.SetLocalEulerAngles(lean);
  for (std::size_t i = 0; i < level.boxes.size(); ++i) BuildBox(world, row, level.boxes[i], static_cast<int>(i));
  // The row stands high above the floor: its shadows would fall far from it, onto the board.
  for (platform::MeshRenderer* look : row.GetComponentsInChildren<platform::MeshRenderer>(true)) look->castShadows = false;
  return row;
}

// The open place of the row carries a frame of its own: a white rim round the open box inside a
// dark one, so the box that takes hammers reads by its outline whatever its colour and whatever
// the eye (the row moves each box in under it, the frame stays).
constexpr float kMarkGap = 0.04f;     // between the box's walls and the white rim
constexpr float kMarkWhite = 0.09f;   // the white rim's width, box units
constexpr float kMarkDark = 0.07f;    // the dark rim's width outside it
constexpr float kMarkY = 0.2f;        // halfway up the walls, as the camera looks into the box
constexpr platform::Color kMarkLight{1.0f, 1.0f, 1.0f, 1.0f};
constexpr platform::Color kMarkInk{0.16f, 0.12f, 0.10f, 1.0f};

void AddRim(World& world, SceneObject& mark, std::string name, float inner, float width, platform::Color colour) {
  const float middle = inner + width / 2.0f;
  const float outer = inner + width;
  const std::array<std::pair<glm::vec3, glm::vec3>, 4> sides = {{
      {{0.0f, kMarkY, middle}, {2.0f * outer, 0.05f, width}},
      {{0.0f, kMarkY, -middle}, {2.0f * outer, 0.05f, width}},
      {{middle, kMarkY, 0.0f}, {width, 0.05f, 2.0f * inner}},
      {{-middle, kMarkY, 0.0f}, {width, 0.05f, 2.0f * inner}},
  }};
  for (std::size_t i = 0; i < sides.size(); ++i) {
    SceneObject& side = Part(world, mark, name + "-" + std::to_string(i), sides[i].first, sides[i].second);
    platform::AddMeshRenderer(side, "cube", {colour}).castShadows = false;
  }
}

SceneObject& BuildOpenBoxMark(World& world, SceneObject& root, const SceneObject& row) {
  SceneObject& holder = Part(world, root, "openBoxMark", row.LocalPosition(), row.LocalScale());
  holder.SetLocalRotation(row.LocalRotation());
  SceneObject& mark = Part(world, holder, "frame", kBoxOffset, glm::vec3(kBoxScale));
  mark.SetLocalEulerAngles(kBoxAngles);
  const float wall = 0.5f + kMarkGap;
  AddRim(world, mark, "light", wall, kMarkWhite, kMarkLight);
  AddRim(world, mark, "dark", wall + kMarkWhite, kMarkDark, kMarkInk);
  return holder;
}

SceneObject& AddPlank(World& world, SceneObject& area, std::string name, float fromX, float toX) {
  SceneObject& plank = Part(world, area, std::move(name), {(fromX + toX) / 2.0f, kPlankY, kPadPlace.z}, {toX - fromX, 1.0f, kPlankDepth});
  platform::AddMeshRenderer(plank, "bar", {{0.62f, 0.45f, 0.3f, 1.0f}});
  return plank;
}

// The waiting area: [0] the bar with seven slots, [1] and [2] the pieces shown with 6 and 7.
ObjectList BuildWaitingArea(World& world, SceneObject& root, const LevelData& level) {
  const float scale = level_layout::FrameScale(level.cameraSize) * kWaitingAreaShrink;
  SceneObject& area = Part(world, root, "waiting",
                           {kWaitingAreaX * scale, kWaitingAreaY * scale, level_layout::kWaitingBarZ * level.cameraSize},
                           glm::vec3(scale));
  // The bar's children are its slots and nothing else: the game panel lists them as slots.
  SceneObject& bar = world.CreateObject("bar", &area);
  for (int i = 0; i < kWaitingSlots; ++i) {
    SceneObject& slot = Part(world, bar, "slot-" + std::to_string(i), {kWaitingSpacing * static_cast<float>(i - 2), 0.0f, 0.0f});
    slot.AddComponent<WaitingPin>();
    platform::AddMeshRenderer(Part(world, slot, "visual", kPadPlace, kPadScale), "slot", {{0.9f, 0.88f, 0.84f, 1.0f}, {0.75f, 0.72f, 0.68f, 1.0f}});
  }
  // The plank under five slots; with six the bar moves by -0.75 and a piece on the right shows,
  // with seven by -1.75 and a piece on the left shows as well.
  // Slot i stands at 1.5 (i - 2) + shift; a plank reaches 0.7 past the slots it carries.
  const auto slotX = [](int slot, float shift) { return kWaitingSpacing * static_cast<float>(slot - 2) + shift; };
  constexpr float kRim = 0.7f;
  constexpr float kLap = 0.3f;  // pieces overlap the plank a little
  AddPlank(world, area, "plank", slotX(0, -0.75f) - kRim, slotX(4, 0.0f) + kRim);
  SceneObject& sixth = AddPlank(world, area, "bar-extension-6", slotX(4, 0.0f) + kRim - kLap, slotX(5, -0.75f) + kRim);
  SceneObject& seventh = AddPlank(world, area, "bar-extension-7", slotX(0, -1.75f) - kRim, slotX(0, -0.75f) - kRim + kLap);
  sixth.SetActive(false);
  seventh.SetActive(false);
  return {ObjectRef(&bar), ObjectRef(&sixth), ObjectRef(&seventh)};
}

// The ice wraps the hammer: its three parts are thirds of one block, laid where the group lies.
void AddIce(World& world, SceneObject& pinObject, const glm::vec3& groupPlace, const glm::vec3& groupAngles) {
  SceneObject& iceObject = Part(world, pinObject, "ice", groupPlace);
  iceObject.SetLocalEulerAngles(groupAngles);
  auto& ice = iceObject.AddComponent<IceControl>();
  // The parts sit two levels below the ice object: the auto merger hides the ice by going up two
  // levels from the first part.
  SceneObject& model = Part(world, iceObject, "ice-model", glm::vec3(0.0f),
                            {hammer_shape::kLength * 1.05f, hammer_shape::kThickness * 1.5f, hammer_shape::kWidth * 1.3f});
  const platform::Color iceColour{0.75f, 0.9f, 1.0f, 0.6f};
  std::array<ObjectRef*, 3> parts = {&ice.fracOne, &ice.fracTwo, &ice.fracThree};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string mesh = "ice-part-" + std::to_string(i + 1);
    SceneObject& part = world.CreateObject(mesh, &model);
    platform::AddMeshRenderer(part, mesh, {iceColour}).castShadows = false;
    *parts[i] = &part;
  }
  ice.partcile = &AddEffect(world.CreateObject("ice-hit", &iceObject), "ice-hit", kIceBurst, 0.6f, iceColour);
}

SceneObject& BuildPin(World& world, SceneObject& pins, const PinData& data, int index) {
  // Where the pin lays its group, in its own frame (the geometry puts the pin to match).
  const glm::vec3 groupPlace{0.0f, -0.15f, -3.4f};
  const glm::vec3 groupAngles{90.0f, 0.0f, 0.0f};
  SceneObject& object = world.CreateObject("pin-" + std::to_string(index), &pins);
  object.SetLocalPosition(level_geometry::PinPosition(data));
  object.SetLocalEulerAngles(level_geometry::PinEulerAngles(data));
  auto& pin = object.AddComponent<Pin>();
  pin.ice = data.ice;
  for (const ColorEntryData& entry : data.colors) {
    pin.colorObjects.push_back({ObjectRef(), entry.color, entry.hidden});
    if (entry.color != Colour::Empty) ++pin.hammersCount;
  }
  // Child 0 is the pin's peg ("vida") through the middle of the hammer; it shrinks away when the
  // hammer leaves. Short enough to stay under a hammer of the next layer.
  SceneObject& peg = Part(world, object, "vida", groupPlace + glm::vec3(0.0f, 0.0f, hammer_shape::kThickness / 2.0f),
                          {0.8f, 0.3f, 0.8f});
  peg.SetLocalEulerAngles(groupAngles);
  platform::AddMeshRenderer(peg, "pin", {{0.7f, 0.7f, 0.72f, 1.0f}});
  if (data.ice) AddIce(world, object, groupPlace, groupAngles);
  return object;
}

// Binds a grass patch to the hammers of the pins it watches, once the pins have made them.
class GrassWatch final : public platform::Component {
 public:
  std::vector<platform::Ref<Pin>> pins;  ///< the watched pins

  void Start() override { StartTask(Bind()); }

 private:
  platform::Task Bind() {
    co_await platform::WaitEndOfFrame{};
    GrassControl* grass = Object().GetComponent<GrassControl>();
    if (grass == nullptr) co_return;
    for (const platform::Ref<Pin>& pin : pins) {
      SceneObject* group = pin ? pin->pin.Get() : nullptr;
      if (SceneObject* hammer = group != nullptr ? group->GetChild(0) : nullptr) grass->hooks.emplace_back(hammer);
    }
  }
};

void BuildGrass(World& world, SceneObject& root, const GrassData& data, int index, const std::vector<Pin*>& pins) {
  SceneObject& patch = Part(world, root, "grass-" + std::to_string(index), {data.x, level_layout::kFloorY, data.z});
  auto& grass = patch.AddComponent<GrassControl>();
  for (int i = 0; i < data.pieces; ++i) {
    const float angle = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(data.pieces);
    SceneObject& piece = Part(world, patch, "grass-piece-" + std::to_string(i),
                              {data.radius * std::cos(angle), 0.0f, data.radius * std::sin(angle)}, glm::vec3(0.6f));
    platform::AddMeshRenderer(piece, "grass", {{0.35f, 0.7f, 0.3f, 1.0f}}).castShadows = false;
    grass.hiddenGrass.emplace_back(&piece);
  }
  grass.grassParticle = &AddEffect(world.CreateObject("grass-particle", &patch), "grass", kGrassBurst, 0.5f, {0.45f, 0.8f, 0.35f, 1.0f});
  auto& watch = patch.AddComponent<GrassWatch>();
  for (const int pin : data.pins) watch.pins.emplace_back(pins[static_cast<std::size_t>(pin)]);
}

// Depth of the floor under a piece: far more than a piece falls in one physics step.
constexpr float kSpotDepth = 1.0f;

// The piece drops onto a spot of floor of its own size, so its first touch comes as it lands.
// A collider over the whole floor would be met by the look-ahead rays of every bottom hammer and
// by every tap beside one; the spot lies where the loader keeps hammers away.
void BuildBreakable(World& world, SceneObject& root, const BreakableData& data, int index) {
  SceneObject& spot = Part(world, root, "breakable-" + std::to_string(index), {data.x, level_layout::kFloorY, data.z});
  auto& floor = spot.AddComponent<platform::BoxCollider>();
  floor.SetCenter({0.0f, -kSpotDepth / 2.0f, 0.0f});
  floor.SetSize({data.size, kSpotDepth, data.size});
  SceneObject& piece = Part(world, spot, "piece", {0.0f, data.height + data.size / 2.0f, 0.0f}, glm::vec3(data.size));
  platform::AddMeshRenderer(piece, "breakable", {{0.7f, 0.55f, 0.4f, 1.0f}});
  piece.AddComponent<platform::BoxCollider>();
  auto& body = piece.AddComponent<platform::Rigidbody>();
  body.isKinematic = false;
  body.useGravity = true;
  piece.AddComponent<Fractures>();
}

void BuildPinRow(World& world, SceneObject& root, const PinRowData& data, int index) {
  SceneObject& row = Part(world, root, "row-" + std::to_string(index), {data.x, level_layout::kFloorY, data.z});
  auto& creator = row.AddComponent<pincreator>();
  creator.lineOnePipes = data.lineOnePipes;
  for (int i = 0; i < 5; ++i) {
    SceneObject& post = Part(world, row, "post-" + std::to_string(i), {level_layout::kPostSpacing * static_cast<float>(i - 2), 0.0f, 0.0f},
                             glm::vec3(1.2f));
    platform::AddMeshRenderer(post, "pin", {{0.6f, 0.45f, 0.3f, 1.0f}});
    post.SetActive(false);  // the row shows the ones it wants when it starts
    creator.pipesone.emplace_back(&post);
  }
}

SceneObject& BuildLevel(World& world, SceneObject* parent, const LevelData& level) {
  SceneObject& root = world.CreateObject(level.name.empty() ? "level" : level.name, parent);
  auto& board = root.AddComponent<LevelContainer>();
  board.cameraSize = level.cameraSize;
  board.tutorialLevel1 = level.tutorialLevel1;
  board.tutorialLevel2 = level.tutorialLevel2;
  board.tutorialLevel3 = level.tutorialLevel3;
  board.hardLevel = level.hardLevel;
  board.boxes = &BuildBoxRow(world, root, level);
  board.WaitingPins = BuildWaitingArea(world, root, level);
  auto& fitter = root.AddComponent<ScreenFitter>();
  fitter.levelCameraSize = level.cameraSize;
  fitter.AddFrame(*board.boxes);
  fitter.AddFrame(BuildOpenBoxMark(world, root, *board.boxes));
  fitter.AddFrame(*board.WaitingPins[0]->Parent());
  fitter.Fit();

  // Every pin's parent shakes when a tap is refused.
  SceneObject& pinsObject = world.CreateObject("pins", &root);
  pinsObject.AddComponent<ShakeEffect>();
  std::vector<Pin*> pins;
  for (std::size_t i = 0; i < level.pins.size(); ++i)
    pins.push_back(BuildPin(world, pinsObject, level.pins[i], static_cast<int>(i)).GetComponent<Pin>());

  for (std::size_t i = 0; i < level.grass.size(); ++i) BuildGrass(world, root, level.grass[i], static_cast<int>(i), pins);
  for (std::size_t i = 0; i < level.breakables.size(); ++i) BuildBreakable(world, root, level.breakables[i], static_cast<int>(i));
  for (std::size_t i = 0; i < level.pincreator.size(); ++i) BuildPinRow(world, root, level.pincreator[i], static_cast<int>(i));
  return root;
}

constexpr std::string_view kLevelPrefix = "levels/";

// "level-N" with N a template number as the resource paths write it (1, 2, ... no leading 0).
bool IsLevelName(std::string_view name) {
  constexpr std::string_view kPrefix = "level-";
  if (!name.starts_with(kPrefix)) return false;
  const std::string_view digits = name.substr(kPrefix.size());
  return !digits.empty() && digits.size() <= 9 && digits.front() != '0' &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

platform::Template LevelTemplate(std::shared_ptr<const LevelData> level) {
  return [level = std::move(level)](World& world, SceneObject* parent) -> SceneObject& {
    return BuildLevel(world, parent, *level);
  };
}

void RegisterLevelLoader(platform::Resources& resources, const std::filesystem::path& folder) {
  resources.RegisterTemplateLoader(std::string(kLevelPrefix), [folder](std::string_view path) -> platform::TemplateLoad {
    const std::string_view name = path.substr(std::min(path.size(), kLevelPrefix.size()));
    if (!IsLevelName(name))
      return {std::nullopt, std::string(path) + ": not a level resource (levels are named levels/level-N, N from 1)"};
    const LevelRead read = ReadLevelFile(folder / (std::string(name) + ".json"));
    if (!read.level) return {std::nullopt, read.error};
    return {LevelTemplate(read.level), {}};
  });
}

}  // namespace tapwright
