#include "driver/headless_driver.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <istream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "driver/recording.h"
#include "driver/state_dump.h"
#include "driver/state_hash.h"
#include "hammers/pin.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/services/device.h"
#include "platform/services/input.h"
#include "platform/ui/ui_canvas.h"
#include "platform/window/pointer_router.h"

namespace tapwright {
namespace {

using nlohmann::json;

/// The longest single advance a command may ask for: an hour of game time.
constexpr double kMaxSeconds = 3600.0;

/// A command that cannot be carried out; its message goes back as {"error": ...}.
struct CommandError {
  std::string message;
};

const json& Field(const json& command, const char* name) {
  auto it = command.find(name);
  if (it == command.end()) throw CommandError{std::string("missing field \"") + name + "\""};
  return *it;
}

double NumberField(const json& command, const char* name) {
  const json& value = Field(command, name);
  if (!value.is_number()) throw CommandError{std::string("\"") + name + "\" must be a number"};
  return value.get<double>();
}

/// A whole number; one beyond the range of long long (only 2^63 and above can be) reads as the
/// largest, which every range check below refuses.
long long IntegerField(const json& command, const char* name) {
  const json& value = Field(command, name);
  if (!value.is_number_integer()) throw CommandError{std::string("\"") + name + "\" must be a whole number"};
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(LLONG_MAX)) return LLONG_MAX;
  return value.get<long long>();
}

/// A name from a command, quoted for a message: a long one by its two ends.
std::string Quoted(const std::string& name) { return "\"" + platform::Abbreviated(name, 80) + "\""; }

std::string StringField(const json& command, const char* name) {
  const json& value = Field(command, name);
  if (!value.is_string()) throw CommandError{std::string("\"") + name + "\" must be a string"};
  return value.get<std::string>();
}

/// The control object with this name that a player could press now, or null.
platform::SceneObject* FindControl(platform::World& world, const std::string& name) {
  // The first button with the name wins, in the order of the roots; a later one with the same name
  // is not reached.
  for (platform::SceneObject* root : world.Roots()) {
    std::vector<platform::Button*> buttons = root->GetComponentsInChildren<platform::Button>();
    for (platform::Button* button : buttons)
      if (button->Object().Name() == name) return &button->Object();
  }
  return nullptr;
}

/// The commands that are inputs of the game, which a recording keeps (the others only move
/// time on or look).
bool IsInput(const std::string& cmd) {
  // A new command that changes the game has to be listed here, or a replay would go on without it.
  // wait and frames can stay out because each recorded input carries its frame, and the replay
  // steps up to that.
  for (const char* input : {"tap", "tap_screen", "press", "key", "pointer", "relaunch", "store_set"})
    if (cmd == input) return true;
  return false;
}

}  // namespace

struct HeadlessDriver::Impl {
  GameOptions options;
  std::unique_ptr<platform::World> world;
  platform::PointerRouter pointer;
  std::unique_ptr<Recorder> recorder;
  int launches = 0;  ///< worlds made so far: a relaunch starts a new store, with no failed saves yet
  std::string failure;  ///< why an output (the answers, the recording) was not written whole

  explicit Impl(GameOptions opts) : options(std::move(opts)) { Launch(); }

  void Launch() {
    world = CreateGameWorld(options);
    ++launches;
    world->GetDevice().SetBridge(std::make_unique<platform::RecordingVibrationBridge>());
  }

  json Ok() const { return {{"ok", true}, {"frame", world->Clock().Frame()}, {"time", world->Clock().Time()}}; }

  void Advance(long long frames) {
    for (long long i = 0; i < frames; ++i) world->Step();
  }

  json Wait(const json& command) {
    const double seconds = NumberField(command, "seconds");
    if (!(seconds >= 0.0 && seconds <= kMaxSeconds)) throw CommandError{"\"seconds\" must lie between 0 and 3600"};
    // Rounds to the nearest whole frame: at 60 frames a second 0.5 s gives 30 steps, 0.01 s (0.6
    // of a frame) gives one and 0.005 s (0.3) none.
    Advance(std::llround(seconds * world->Clock().FramesPerSecond()));
    return Ok();
  }

  json Frames(const json& command) {
    const long long n = IntegerField(command, "n");
    if (n < 0 || n > static_cast<long long>(kMaxSeconds) * world->Clock().FramesPerSecond())
      throw CommandError{"\"n\" must lie between 0 and 216000"};
    Advance(n);
    return Ok();
  }

  json TapPin(const json& command) {
    const long long k = IntegerField(command, "pin");
    const std::vector<Pin*> pins = LevelPins();
    if (k < 0 || k >= static_cast<long long>(pins.size()))
      throw CommandError{"pin " + command["pin"].dump() + " is out of range: the level has " +
                         std::to_string(pins.size()) + " pins"};
    platform::SceneObject* group = pins[static_cast<std::size_t>(k)]->pin.Get();
    // The engine only ever taps colliders that are shown; a flown group takes no tap.
    const bool delivered = group != nullptr && group->ActiveInHierarchy();
    if (delivered) world->QueueTap(*group);
    json answer = Ok();
    answer["delivered"] = delivered;
    return answer;
  }

  /// The command's "x" and "y", a point of the screen.
  glm::vec2 ScreenPoint(const json& command) const {
    const double x = NumberField(command, "x");
    const double y = NumberField(command, "y");
    const glm::vec2 screen = world->ScreenSize();
    if (!(x >= 0 && y >= 0 && x <= screen.x && y <= screen.y))
      throw CommandError{"the point lies outside the 1080x1920 screen"};
    return {static_cast<float>(x), static_cast<float>(y)};
  }

  json TapScreen(const json& command) {
    world->QueueScreenTap(ScreenPoint(command));
    return Ok();
  }

  json Press(const json& command) {
    const std::string name = StringField(command, "control");
    platform::SceneObject* control = FindControl(*world, name);
    if (control == nullptr) throw CommandError{"no control named " + Quoted(name) + " is on screen"};
    auto* rect = control->GetComponent<platform::RectTransform>();
    if (rect == nullptr) throw CommandError{"control \"" + name + "\" has no rectangle"};
    const platform::Canvas* canvas = control->GetComponentInParent<platform::Canvas>();
    if (canvas == nullptr) throw CommandError{"control \"" + name + "\" is not on a canvas"};
    auto [low, high] = rect->CanvasRect();
    const glm::vec2 point = world->Ui().CanvasToScreen((low + high) * 0.5f, *canvas);
    platform::Button* pressed = world->Ui().ButtonAt(point);
    if (pressed == nullptr || &pressed->Object() != control)
      throw CommandError{"control \"" + name + "\" cannot be pressed now (disabled or covered)"};
    world->QueueScreenTap(point);
    return Ok();
  }

  json Key(const json& command) {
    const std::string name = StringField(command, "key");
    std::optional<platform::Key> key = platform::FromName(name);
    if (!key) throw CommandError{"unknown key " + Quoted(name)};
    pointer.Deliver(*world, {platform::HostInput::Kind::Key, {}, *key});
    return Ok();
  }

  json Pointer(const json& command) {
    const glm::vec2 point = ScreenPoint(command);
    const json& down = Field(command, "down");
    if (!down.is_boolean()) throw CommandError{"\"down\" must be true or false"};
    pointer.Deliver(*world, {down.get<bool>() ? platform::HostInput::Kind::Press : platform::HostInput::Kind::Release, point});
    return Ok();
  }

  json Relaunch() {
    // The old world has to go first: Launch alone would build the new one while the old one still
    // existed. The pointer router starts afresh too, so nothing it held carries over into the new
    // world.
    world.reset();
    pointer = {};
    Launch();
    return Ok();
  }

  json StoreSet(const json& command) {
    const std::string key = StringField(command, "key");
    const long long value = IntegerField(command, "value");
    if (key.empty()) throw CommandError{"\"key\" must not be empty"};
    // The value is read as a long long so that this test sees one that is too large before the
    // cast to int changes it.
    if (value < INT32_MIN || value > INT32_MAX) throw CommandError{"\"value\" must fit a 32-bit integer"};
    world->Store().SetInt(key, static_cast<int>(value));
    world->Store().Save();  // a failure is answered like every other failed save
    return Ok();
  }

  json Dispatch(const json& command) {
    if (!command.is_object()) throw CommandError{"a command must be a JSON object"};
    const std::string cmd = StringField(command, "cmd");
    if (cmd == "wait") return Wait(command);
    if (cmd == "frames") return Frames(command);
    if (cmd == "tap") return TapPin(command);
    if (cmd == "tap_screen") return TapScreen(command);
    if (cmd == "press") return Press(command);
    if (cmd == "key") return Key(command);
    if (cmd == "pointer") return Pointer(command);
    if (cmd == "relaunch") return Relaunch();
    if (cmd == "store_set") return StoreSet(command);
    if (cmd == "state") return DumpState(*world);
    throw CommandError{"unknown command " + Quoted(cmd)};
  }
};

HeadlessDriver::HeadlessDriver(GameOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
// The recording must end while impl_ still holds the world, whose frame and hash go into the end
// line.
HeadlessDriver::~HeadlessDriver() { EndRecording(); }

// The reference does not outlive a relaunch, which destroys the world; ask again after each
// command.
platform::World& HeadlessDriver::GetWorld() { return *impl_->world; }

std::string HeadlessDriver::Handle(std::string_view line) {
  if (line.size() > kMaxLineBytes) return json{{"error", LineTooLongMessage()}}.dump();
  json command;
  if (const std::optional<platform::JsonFault> fault = platform::ParseStrictJson(line, command, kMaxLineDepth)) {
    // Like a level file, a command that gives a key twice is refused rather than half read.
    if (fault->keyGivenTwice) return json{{"error", Quoted(fault->path) + " is given twice"}}.dump();
    if (fault->tooDeep) return json{{"error", "the line holds " + fault->problem}}.dump();
    return json{{"error", "the line is not valid JSON"}}.dump();
  }
  try {
    const int launch = impl_->launches;
    const int failedSaves = impl_->world->Store().FailedSaves();
    const long long frame = impl_->world->Clock().Frame();
    json answer = impl_->Dispatch(command);
    if (impl_->recorder && IsInput(command["cmd"].get<std::string>())) impl_->recorder->Input(frame, command);
    const platform::KeyValueStore& store = impl_->world->Store();
    if (store.FailedSaves() > (impl_->launches == launch ? failedSaves : 0)) {
      // The command has taken effect (its answer keeps its fields); only what it saved did not
      // reach the disk.
      answer.erase("ok");
      answer["error"] = "progress not saved: " + store.LastSaveFailure();
    }
    return answer.dump();
  } catch (const CommandError& e) {
    return json{{"error", e.message}}.dump();
  }
}

LineRead ReadLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  bool any = false;
  bool tooLong = false;
  for (int c = buffer->sbumpc(); c != '\n'; c = buffer->sbumpc()) {
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      if (!any) return LineRead::End;
      break;
    }
    any = true;
    if (line.size() < kMaxLineBytes) {
      line.push_back(static_cast<char>(c));
    } else {
      tooLong = true;
    }
  }
  return tooLong ? LineRead::TooLong : LineRead::Line;
}

std::string LineTooLongMessage() {
  return "the line holds more than " + std::to_string(kMaxLineBytes) + " bytes (1 MiB), the most a line may hold";
}

int HeadlessDriver::Run(std::istream& in, std::ostream& out) {
  // A driver whose saves could not land would answer every command with an error, and a tool
  // reading its answers could not tell what it played on: it is refused outright.
  if (impl_->world->Store().HeldElsewhere()) {
    platform::LogError("driver", "refusing to play: " + impl_->world->Store().CannotSaveReason() +
                                     "; close that copy of the game or give another --store (exit code " +
                                     std::to_string(kStoreInUseExitCode) + ")");
    return kStoreInUseExitCode;
  }
  std::string line;
  for (LineRead read; (read = ReadLine(in, line)) != LineRead::End;) {
    if (read == LineRead::TooLong) {
      out << json{{"error", LineTooLongMessage()}}.dump() << '\n' << std::flush;
      continue;
    }
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    out << Handle(line) << '\n' << std::flush;
  }
  EndRecording();
  if (!out) impl_->failure = "the answers could not be written whole (is the output full or closed?)";
  return impl_->failure.empty() ? 0 : 1;
}

bool HeadlessDriver::Record(const std::filesystem::path& file, std::string& error) {
  // Run refuses such a driver: a recording of it would start from another process's progress
  // and hold nothing, and would replace the file for no session at all.
  if (impl_->world->Store().HeldElsewhere()) return true;
  impl_->recorder = Recorder::Create(file, impl_->options, impl_->world->Store(), error);
  return impl_->recorder != nullptr;
}

void HeadlessDriver::EndRecording() {
  if (!impl_->recorder) return;
  impl_->recorder->End(impl_->world->Clock().Frame(), StateHash(*impl_->world));
  if (impl_->failure.empty()) impl_->failure = impl_->recorder->Failure();
  impl_->recorder.reset();
}

const std::string& HeadlessDriver::Failure() const { return impl_->failure; }

}  // namespace tapwright
