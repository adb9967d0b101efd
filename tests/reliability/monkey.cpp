#include "reliability/monkey.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/level_container.h"
#include "board/pipe.h"
#include "board/waiting_pin.h"
#include "driver/headless_driver.h"
#include "driver/state_dump.h"
#include "frame/level_lifecycle.h"
#include "frame/progress_store.h"
#include "hammers/hammer_group.h"
#include "hammers/hook.h"
#include "hammers/pin.h"
#include "platform/scene/scene_object.h"
#include "platform/services/temporary_folder.h"
#include "platform/ui/ui_canvas.h"
#include "support/seeded_random.h"
#include "ui/end_panel.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"

namespace reliability {
namespace {

using nlohmann::json;
using platform::SceneObject;
using tapwright::LevelContainer;

/// A visit lasts the plan's share per level, but at least 15 s (a level can be played) and at most
/// 100 s (a long run goes round the levels again, each time with a new store).
constexpr long long kMinVisitFrames = 900;
constexpr long long kMaxVisitFrames = 6000;
/// How often a visit is one to an unlock level instead (in percent), and how long it lasts (5 s:
/// the window, its closing and a little play).
constexpr int kUnlockVisitPercent = 40;
constexpr long long kUnlockVisitFrames = 300;
/// A level in play without a move for this long (10 s: longer than any chain of box changes and
/// flights) is stuck.
constexpr int kStuckFrames = 600;
/// A hammer off its pin, box and slot that has not moved for this long (1 s) rests there.
constexpr int kRestingFrames = 60;
/// A launch that has built no board after this long (2 s) is stuck at its start.
constexpr int kNoBoardFrames = 120;

using testsupport::Random;

template <class T>
T* ComponentOf(const tapwright::ObjectRef& ref) {
  // An empty reference and an object without the component both give null, so callers need one
  // test for the two.
  return ref ? ref->GetComponent<T>() : nullptr;
}

bool Shown(const tapwright::ObjectRef& ref) { return ref && ref->ActiveInHierarchy(); }

/// A hammer a player could take now: on its pin's group, uncovered, playable, not iced.
bool Free(const SceneObject& hammer) {
  // The hammer's direct parent must carry the hammergroup, while the pin may sit anywhere
  // GetComponentInParent finds it. A group without a pin counts as not iced.
  const SceneObject* group = hammer.Parent();
  if (group == nullptr || !hammer.ActiveInHierarchy()) return false;
  const auto* stack = group->GetComponent<tapwright::hammergroup>();
  const auto* hook = hammer.GetComponent<tapwright::Hook>();
  const auto* pin = group->GetComponentInParent<tapwright::Pin>();
  return stack != nullptr && hook != nullptr && !stack->locked && hook->enable == 1 && (pin == nullptr || !pin->ice);
}

/// Whether a hammer sits where the game keeps hammers: its pin's group, a waiting slot or a box.
bool InItsPlace(const SceneObject& hammer) {
  const SceneObject* parent = hammer.Parent();
  if (parent == nullptr) return false;
  if (parent->GetComponent<tapwright::hammergroup>() != nullptr ||
      parent->GetComponent<tapwright::WaitingPin>() != nullptr)
    return true;
  // In a box the hammer hangs one level deeper than on a pin or in a waiting slot, so the Pipe is
  // looked for on the grandparent.
  const SceneObject* box = parent->Parent();
  return box != nullptr && box->GetComponent<tapwright::Pipe>() != nullptr;
}

// Both ends are allowed. As in the checks below, an empty string means that the rule holds, and
// other text is the failure message.
std::string Range(const std::string& what, long long value, long long min, long long max) {
  if (value >= min && value <= max) return {};
  return what + " is " + std::to_string(value) + ", outside " + std::to_string(min) + " to " + std::to_string(max);
}

/// What the checks carry from frame to frame.
class Watch {
 public:
  // The resting hammers are keyed by address, and a relaunched game may put a new object where an
  // old one was, so nothing may be carried over. Clearing ended_ lets the first end panel of the
  // new launch count.
  void NewLaunch() {
    resting_.clear();
    noMove_ = 0;
    noBoard_ = 0;
    ended_ = false;
  }

  /// The first broken promise of this frame, or empty. `stats` counts the level ends it sees.
  std::string Check(platform::World& world, MonkeyStats& stats) {
    // The progress values are checked first because they need no board and must hold during the
    // start too. The move check comes last, so a level end is counted only in a frame that passed
    // the others.
    if (std::string broken = CheckProgress(world); !broken.empty()) return broken;
    LevelContainer* board = LevelContainer::instance.Get();
    if (board == nullptr) {
      // The count goes up before the comparison, so 120 frames in a row without a board pass and
      // the 121st fails.
      return ++noBoard_ > kNoBoardFrames
                 ? "no level board " + std::to_string(kNoBoardFrames) + " frames after the start"
                 : std::string();
    }
    noBoard_ = 0;
    if (std::string broken = CheckBoard(*board); !broken.empty()) return broken;
    if (std::string broken = CheckResting(world, *board); !broken.empty()) return broken;
    return CheckMoves(*board, stats);
  }

 private:
  // Gathers the values from the game, its data, the store and the panel, then reports the first
  // one out of range in that order. Levels start at 1, and the rest may fall to 0. A manager,
  // panel or stored key that is not there is left out and does not count as 0.
  static std::string CheckProgress(platform::World& world) {
    const platform::KeyValueStore& store = world.Store();
    struct Value {
      std::string what;
      long long value;
      long long min;
    };
    std::vector<Value> values;
    if (const auto* game = tapwright::GameManager::instance.Get())
      values.insert(values.end(), {{"the game's level", game->level, 1},
                                   {"the game's coins", game->money, 0},
                                   {"the game's wood", game->wood, 0}});
    if (const auto* data = tapwright::DataManager::instance.Get())
      values.insert(values.end(), {{"the data's level", data->level, 1},
                                   {"the data's coins", data->money, 0},
                                   {"the data's wood", data->wood, 0}});
    for (const char* key :
         {tapwright::keys::kMoney, tapwright::keys::kWood, tapwright::keys::kSlotCount, tapwright::keys::kAutoCount})
      if (store.HasKey(key)) values.push_back({std::string("stored \"") + key + "\"", store.GetInt(key), 0});
    if (store.HasKey(tapwright::keys::kLevel))
      values.push_back({"stored \"level\"", store.GetInt(tapwright::keys::kLevel), 1});
    if (const auto* ui = tapwright::UIManager::instance.Get(); ui != nullptr && ui->gamePanel) {
      values.push_back({"the add-slot uses", ui->gamePanel->addSlotCount, 0});
      values.push_back({"the auto-merger uses", ui->gamePanel->autoMergeCount, 0});
    }
    for (const Value& v : values)
      if (std::string broken = Range(v.what, v.value, v.min, INT_MAX); !broken.empty()) return broken;
    return {};
  }

  static std::string CheckBoard(const LevelContainer& board) {
    // The hammers are counted from the slots themselves, so this test does not rely on waitingInt,
    // which is held against the same limit on its own below.
    int parked = 0;
    for (const tapwright::ObjectRef& slot : board.WaitingPoints)
      if (const auto* waiting = ComponentOf<tapwright::WaitingPin>(slot); waiting != nullptr && waiting->hook) ++parked;
    if (parked > board.totalPin)
      return std::to_string(parked) + " hammers wait in " + std::to_string(board.totalPin) + " usable slots";
    if (board.waitingInt > board.totalPin)
      return "waitingInt " + std::to_string(board.waitingInt) + " exceeds the " + std::to_string(board.totalPin) +
             " usable slots";
    // An entry without a Pipe is skipped, but b still counts it, so the number in the message is
    // the index in Pipes.
    for (std::size_t b = 0; b < board.Pipes.size(); ++b)
      if (const auto* box = ComponentOf<tapwright::Pipe>(board.Pipes[b]))
        if (std::string broken = Range("box " + std::to_string(b) + "'s emptySlot", box->emptySlot, 0, 3);
            !broken.empty())
          return broken;
    return {};
  }

  std::string CheckResting(platform::World& world, const LevelContainer& board) {
    if (board.checkFail || board.checkSuccess) return {};  // a decided level may leave a hammer where it flew from
    for (SceneObject* object : world.Objects()) {
      // An object on its way out may stay in the world's list for a while, and its last position
      // says nothing about play.
      if (object->IsBeingDestroyed() || object->GetComponent<tapwright::Hook>() == nullptr) continue;
      if (InItsPlace(*object)) {
        // Forgetting the hammer here makes its count start afresh the next time it leaves its
        // place.
        resting_.erase(object);
        continue;
      }
      // The first sighting creates an entry with 0 frames, which the line below turns into 1
      // whatever the position.
      Resting& rest = resting_[object];
      const glm::vec3 at = object->Position();
      // The positions are compared exactly, so the smallest movement sets the count back to 1. A
      // hammer seen at one point in 60 frames running passes, and the 61st fails.
      rest.frames = rest.frames > 0 && at == rest.position ? rest.frames + 1 : 1;
      rest.position = at;
      if (rest.frames > kRestingFrames)
        return "a hammer (" + object->Name() + ") rests off its pin, box and slot for " + std::to_string(rest.frames) +
               " frames";
    }
    return {};
  }

  std::string CheckMoves(const LevelContainer& board, MonkeyStats& stats) {
    const tapwright::UIManager* ui = tapwright::UIManager::instance.Get();
    const tapwright::EndPanel* end = ui != nullptr ? ui->endPanel.Get() : nullptr;
    const bool ended = end != nullptr && end->Object().ActiveInHierarchy();
    // Counts only the change from hidden to shown, so a panel that stays up for 200 frames is one
    // win or one loss. Which of them is read in that first frame, from whether the success part is
    // active.
    if (ended && !ended_) {
      const bool won = end->success.self && end->success.self->Object().ActiveInHierarchy();
      ++(won ? stats.wins : stats.losses);
    }
    ended_ = ended;
    // One frame with a move or an end panel wipes the whole count, so only an unbroken stretch can
    // reach the limit.
    if (ended || HasMove(board, ui != nullptr ? ui->gamePanel.Get() : nullptr)) {
      noMove_ = 0;
      return {};
    }
    // The 600th frame in a row without a move still passes, and the 601st is reported.
    if (++noMove_ <= kStuckFrames) return {};
    return "the level (" + board.Object().Name() + ") has had no move and no end for " + std::to_string(noMove_) +
           " frames: no free hammer, booster or open window";
  }

  static bool HasMove(const LevelContainer& board, const tapwright::GamePanel* panel) {
    // A board that has not started, is locked or is already decided offers no hammer or booster,
    // whatever its objects look like.
    const bool inPlay = board.onStart && !board.checkFail && !board.checkSuccess && !board.locker;
    if (inPlay && std::any_of(board.AllHammers.begin(), board.AllHammers.end(),
                              [](const tapwright::ObjectRef& h) { return h && Free(*h); }))
      return true;
    if (panel == nullptr) return false;
    // An open window counts as a move even when the board is not in play, so this test must stay
    // ahead of the inPlay return below.
    if (Shown(panel->market) || Shown(panel->unlock)) return true;
    if (!inPlay) return false;
    const int coins = tapwright::GameManager::instance ? tapwright::GameManager::instance->money : 0;
    // A use in stock needs SlotIndex below 3, and coins are looked at only when the stock is 0.
    // With one use left and SlotIndex at 3 this is no move, however many coins there are.
    const bool slot = !panel->lockedSlot && ((panel->addSlotCount > 0 && panel->SlotIndex < 3) ||
                                             (panel->addSlotCount == 0 && coins >= panel->SlotPrice));
    // Here either a use in stock or enough coins will do.
    const bool automerger = !panel->lockedAuto && (panel->autoMergeCount > 0 || coins >= panel->AutoMergerPrice);
    return slot || automerger;
  }

  struct Resting {
    glm::vec3 position{0.0f};
    int frames = 0;
  };
  std::unordered_map<const SceneObject*, Resting> resting_;  // looked up, never walked
  int noMove_ = 0;
  int noBoard_ = 0;
  bool ended_ = false;
};

/// The monkey at play: one headless game, the seeded choices, the checks after every frame.
class Player {
 public:
  Player(const MonkeyPlan& plan, MonkeyStats& stats, const std::filesystem::path& store)
      : plan_(plan), stats_(stats), random_(plan.seed) {
    tapwright::GameOptions options;
    options.storePath = store.string();
    options.seed = plan.seed;
    // A player's install has the developer keys off: every third seed plays so (H and M then
    // must do nothing).
    options.developerKeys = plan.seed % 3 != 0;
    driver_ = std::make_unique<tapwright::HeadlessDriver>(options);
    std::string error;
    if (!plan.recording.empty() && !driver_->Record(plan.recording, error)) failure_ = error;
    ++stats_.launches;
  }

  std::optional<MonkeyFailure> Play() {
    Frames(30);
    const std::vector<int> levels = VisitedLevels();
    stats_.shardLevels = levels.size();
    // The levels' visits share out four fifths of the frames; the unlock visits in between
    // take the rest.
    const long long visitFrames = std::clamp(plan_.frames * 4 / (5 * static_cast<long long>(levels.size())),
                                             kMinVisitFrames, kMaxVisitFrames);
    for (std::size_t visit = 0; failure_.empty() && stats_.frames < plan_.frames;) {
      // Now and then a start at an unlock level with its booster still locked, so that the
      // unlock window comes up (and is closed) often; it takes no level's turn.
      const bool unlock = random_.Chance(kUnlockVisitPercent);
      if (unlock) {
        StartUnlockVisit();
      } else {
        StartVisit(levels[visit++ % levels.size()]);
      }
      const long long until = std::min(plan_.frames, stats_.frames + (unlock ? kUnlockVisitFrames : visitFrames));
      while (failure_.empty() && stats_.frames < until) {
        Act();
        Frames(1 + random_.Below(45));
      }
    }
    if (failure_.empty()) return std::nullopt;
    const long long frame = driver_->GetWorld().Clock().Frame();
    driver_->EndRecording();
    return MonkeyFailure{failure_, frame, plan_.recording};
  }

 private:
  /// The levels of this shard, from the game's own level count.
  std::vector<int> VisitedLevels() const {
    // Without a GameManager the count falls back to 1. Levels are dealt out in turn: with 4
    // shards, shard 1 gets 2, 6, 10 and so on.
    const auto* game = tapwright::GameManager::instance.Get();
    const int count = game != nullptr ? game->levelCount : 1;
    std::vector<int> levels;
    for (int level = 1; level <= count; ++level)
      if ((level - 1) % plan_.shards == plan_.shard) levels.push_back(level);
    // A shard can come out empty, as shard 3 of 4 does with only 3 levels. It then plays level 1,
    // which also keeps the remainder below and the division in Play from dividing by zero.
    if (levels.empty()) levels.push_back(1);
    // Each seed starts its round at another level.
    std::rotate(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(plan_.seed % levels.size()), levels.end());
    return levels;
  }

  /// The store as a tool would leave it for the level, then a fresh start of the game.
  void StartVisit(int level) {
    stats_.levelsVisited.insert(level);
    SetStore(tapwright::keys::kLevel, level);
    // Unlocked boosters mostly; a locked one is unlocked by the window at the start of level 5
    // (add slot) or 15 (auto merger).
    for (const char* lock : {tapwright::keys::kLockSlot, tapwright::keys::kLockAuto})
      SetStore(lock, random_.Chance(60) ? 1 : 0);
    SetEdgeValues();
    Relaunch();
  }

  /// A start at level 5 or 15 with that level's booster locked: the unlock window opens.
  void StartUnlockVisit() {
    const bool slot = random_.Chance(50);
    SetStore(tapwright::keys::kLevel, slot ? tapwright::kSlotUnlockLevel : tapwright::kAutoUnlockLevel);
    SetStore(tapwright::keys::kLockSlot, slot ? 0 : random_.Below(2));
    SetStore(tapwright::keys::kLockAuto, 0);
    SetEdgeValues();
    Relaunch();
  }

  /// Coins, booster counts, the slot index and the settings, often at the ends of their ranges;
  /// settings and the slot index also beyond what the game writes (a stored setting other than
  /// 1 reads as off; nothing reads the slot index).
  void SetEdgeValues() {
    static constexpr int kCoins[] = {0, 250, 300, 600, 5000, INT_MAX - 200, INT_MAX};
    static constexpr int kCounts[] = {0, 0, 1, 2, 3, 1000, INT_MAX - 1, INT_MAX};
    static constexpr int kSettings[] = {0, 1, 1, 2, -1, INT_MAX, INT_MIN};
    static constexpr int kSlotIndex[] = {0, 1, 3, -1, INT_MAX, INT_MIN};
    SetStore(tapwright::keys::kMoney, Pick(kCoins));
    for (const char* count : {tapwright::keys::kSlotCount, tapwright::keys::kAutoCount}) SetStore(count, Pick(kCounts));
    if (random_.Chance(30)) SetStore(tapwright::keys::kSlotIndex, Pick(kSlotIndex));
    for (const char* setting : {tapwright::keys::kSound, tapwright::keys::kVibration, tapwright::keys::kColorMarks})
      if (random_.Chance(25)) SetStore(setting, Pick(kSettings));
  }

  template <std::size_t N>
  int Pick(const int (&values)[N]) {
    return values[random_.Below(static_cast<int>(N))];
  }

  void SetStore(const char* key, int value) { Ask({{"cmd", "store_set"}, {"key", key}, {"value", value}}); }

  void Relaunch() {
    // The watch is reset after the old game is gone and before the next frame is checked.
    // Otherwise counts from the old launch would be held against the new one.
    Ask({{"cmd", "relaunch"}});
    watch_.NewLaunch();
    ++stats_.launches;
    Frames(1 + random_.Below(40));
  }

  /// One input, or (now and then) two in the same frame.
  void Act() {
    // An open unlock window is mostly closed soon, as a player would.
    if (UnlockWindowShown() && random_.Chance(30)) {
      Ask({{"cmd", "press"}, {"control", "unlock_close"}});
      return;
    }
    const int roll = random_.Below(100);
    if (roll < 1) {
      Relaunch();
      return;
    }
    if (roll < 92) Input();  // else: only time goes by
    if (random_.Chance(15)) Input();
  }

  void Input() {
    const int roll = random_.Below(100);
    if (roll < 26) {
      TapFreeHammer();
    } else if (roll < 34) {
      TapPin();
    } else if (roll < 50) {
      TapScreen();
    } else if (roll < 72) {
      PressControl();
    } else if (roll < 88) {
      Pointer();
    } else if (roll < 95) {
      Ask({{"cmd", "key"}, {"key", "M"}});
    } else {
      Ask({{"cmd", "key"}, {"key", "H"}});
    }
  }

  /// The window's own input path: a press, and mostly its release (at once, later or elsewhere,
  /// as a finger slides off); now and then a press is never released.
  void Pointer() {
    const glm::vec2 screen = driver_->GetWorld().ScreenSize();
    json command = {{"cmd", "pointer"},
                    {"x", random_.Below(static_cast<int>(screen.x) + 1)},
                    {"y", random_.Below(static_cast<int>(screen.y) + 1)}};
    if (pressed_) {
      command["x"] = random_.Chance(70) ? pressedAt_.x : command["x"].get<float>();
      command["y"] = random_.Chance(70) ? pressedAt_.y : command["y"].get<float>();
      command["down"] = false;
      pressed_ = false;
    } else {
      command["down"] = true;
      pressedAt_ = {command["x"].get<float>(), command["y"].get<float>()};
      pressed_ = random_.Chance(85);  // else the press stays without its release
      if (pressed_ && random_.Chance(40)) {
        Ask(command);
        command["down"] = false;  // released in the same frame
        pressed_ = false;
      }
    }
    Ask(command);
  }

  static bool UnlockWindowShown() {
    const auto* ui = tapwright::UIManager::instance.Get();
    return ui != nullptr && ui->gamePanel && Shown(ui->gamePanel->unlock);
  }

  void TapFreeHammer() {
    const std::vector<tapwright::Pin*> pins = tapwright::LevelPins();
    std::vector<int> free;
    for (std::size_t k = 0; k < pins.size(); ++k) {
      // Only the group's first child is looked at. What is kept is the pin's index in LevelPins,
      // the number sent with the tap command.
      SceneObject* group = pins[k]->pin.Get();
      SceneObject* hammer = group != nullptr ? group->GetChild(0) : nullptr;
      if (hammer != nullptr && Free(*hammer)) free.push_back(static_cast<int>(k));
    }
    if (!free.empty())
      Ask({{"cmd", "tap"}, {"pin", free[static_cast<std::size_t>(random_.Below(static_cast<int>(free.size())))]}});
  }

  void TapPin() {
    // Unlike TapFreeHammer this takes any pin, so it also tries taps the game may refuse. A
    // refused tap is no failure in Ask.
    const int pins = static_cast<int>(tapwright::LevelPins().size());
    if (pins > 0) Ask({{"cmd", "tap"}, {"pin", random_.Below(pins)}});
  }

  void TapScreen() {
    // The added 1 makes the far edge a possible target: a width of 720 gives x from 0 to 720.
    const glm::vec2 screen = driver_->GetWorld().ScreenSize();
    Ask({{"cmd", "tap_screen"},
         {"x", random_.Below(static_cast<int>(screen.x) + 1)},
         {"y", random_.Below(static_cast<int>(screen.y) + 1)}});
  }

  /// A press of one of the game's controls; a few tries, since the driver refuses a control that
  /// is hidden, disabled or covered (which costs no frame).
  void PressControl() {
    // Names are kept and not pointers, so nothing here depends on a button outliving a press. A
    // name that several buttons share is in the list once for each and is drawn more often.
    std::vector<std::string> names;
    for (SceneObject* root : driver_->GetWorld().Roots())
      for (platform::Button* button : root->GetComponentsInChildren<platform::Button>())
        names.push_back(button->Object().Name());
    // Ends at the first accepted press or after four refusals. With no buttons at all it does
    // nothing.
    for (int attempt = 0; attempt < 4 && !names.empty(); ++attempt) {
      const std::string& name = names[static_cast<std::size_t>(random_.Below(static_cast<int>(names.size())))];
      if (Ask({{"cmd", "press"}, {"control", name}}).contains("ok")) return;
    }
  }

  void Frames(int n) {
    for (int i = 0; i < n && failure_.empty() && stats_.frames < plan_.frames; ++i) {
      // Asks for a single frame each time, because a larger n would let a fault appear and vanish
      // between two checks.
      Ask({{"cmd", "frames"}, {"n", 1}});
      ++stats_.frames;
      // A refused frame has already set the failure, and the check below would replace that text
      // with a later symptom.
      if (!failure_.empty()) return;
      if (std::string broken = watch_.Check(driver_->GetWorld(), stats_); !broken.empty()) failure_ = broken;
      if (const auto* manager = tapwright::LevelManager::instance.Get();
          manager != nullptr && manager->templateNumber > 0)
        stats_.templatesPlayed.insert(manager->templateNumber);
    }
  }

  /// Every command is answered with one JSON object; the ones that must work (time, the store,
  /// a relaunch) must not answer an error.
  json Ask(const json& command) {
    const std::string line = driver_->Handle(command.dump());
    // Parsing without exceptions turns broken text into a discarded value, which is no object and
    // so lands in the first branch below.
    const json answer = json::parse(line, nullptr, false);
    const std::string cmd = command["cmd"];
    if (!answer.is_object() || (!answer.contains("ok") && !answer.contains("error"))) {
      failure_ = "the game gave no answer to " + command.dump() + " (" + line + ")";
    } else if (answer.contains("error") && (cmd == "frames" || cmd == "store_set" || cmd == "relaunch")) {
      // Errors to other commands are normal, since random taps and presses often hit nothing that
      // can be used.
      failure_ = command.dump() + " was refused: " + answer["error"].get<std::string>();
    } else if (answer.contains("ok")) {
      // Presses are counted per control, so the report shows which controls were reached.
      ++stats_.accepted[cmd == "press" ? "press:" + command["control"].get<std::string>() : cmd];
    }
    return answer;
  }

  const MonkeyPlan& plan_;
  MonkeyStats& stats_;
  Random random_;
  Watch watch_;
  std::unique_ptr<tapwright::HeadlessDriver> driver_;
  std::string failure_;
  bool pressed_ = false;  ///< a pointer press waits for its release
  glm::vec2 pressedAt_{0.0f};
};

}  // namespace

std::optional<MonkeyFailure> Monkey::Run() {
  // Starts from zero, so a second Run does not add to the first one's counts or frame budget.
  stats_ = {};
  // Declared before the player so that it is destroyed after it: the driver is gone before the
  // folder with its store is removed.
  const platform::TemporaryFolder folder("tapwright-monkey");
  Player player(plan_, stats_, folder.Path() / "progress.db");
  return player.Play();
}

std::string Describe(const MonkeyPlan& plan, const MonkeyStats& stats, const std::optional<MonkeyFailure>& failure) {
  std::ostringstream out;
  out << "monkey seed " << plan.seed << ", shard " << plan.shard << " of " << plan.shards << ": " << stats.frames
      << " frames, " << stats.launches << " launches, visits started at " << stats.levelsVisited.size() << " of "
      << stats.shardLevels << " levels, " << stats.templatesPlayed.size() << " level templates played, " << stats.wins
      << " won, " << stats.losses << " lost\n";
  out << "  accepted:";
  for (const auto& [what, count] : stats.accepted) out << ' ' << what << '=' << count;
  out << '\n';
  if (!failure) return out.str();
  out << "BROKEN in frame " << failure->frame << ": " << failure->what << '\n';
  if (!failure->recording.empty()) {
    out << "  its commands (a recording; the end line is the failing frame): " << failure->recording.string() << '\n';
    out << "  see it again: tapwright --replay " << failure->recording.string() << '\n';
    std::ifstream in(failure->recording);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Keeps the last 25 lines: of 100 lines it starts at index 75. The test comes first because
    // the size is unsigned, and 10 minus 25 would wrap to a huge index.
    const std::size_t from = lines.size() > 25 ? lines.size() - 25 : 0;
    out << "  its last commands:\n";
    for (std::size_t i = from; i < lines.size(); ++i) out << "    " << lines[i] << '\n';
  }
  return out.str();
}

}  // namespace reliability
