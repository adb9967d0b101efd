// Crash safety: the headless game is killed with SIGKILL at random moments while it saves and
// buys, again and again on one store file. After every kill the store, opened as the next start
// opens it, must hold exactly what the game had saved after some command between the last one
// answered and the last one sent: no answered save lost, no purchase half done (coins taken
// without the uses, or the reverse), no save torn, nothing moved aside. The suite kills 200
// times; scripts/crash.sh kills as often as asked (TAPWRIGHT_CRASH_KILLS, TAPWRIGHT_CRASH_SEED).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "driver/headless_driver.h"
#include "platform/store/sqlite_store.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/seeded_random.h"
#include "support/temp_dir.h"

namespace reliability {
namespace {

using nlohmann::json;
using Values = std::map<std::string, int>;
using testsupport::FromEnvironment;
using testsupport::Random;

/// The game in a child process of its own, fed commands through a pipe and answering through
/// another, until it is killed.
class GameProcess {
 public:
  explicit GameProcess(const std::filesystem::path& store) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      close(in[1]);
      close(out[0]);
      Serve(store, in[0], out[1]);
    }
    close(in[0]);
    close(out[1]);
    commands_ = in[1];
    answers_ = out[0];
  }
  ~GameProcess() {
    Kill();
    close(commands_);
    close(answers_);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool Started() const { return pid_ > 0; }

  void Send(const std::vector<json>& commands) {
    std::string text;
    for (const json& command : commands) text += command.dump() + "\n";
    for (std::size_t sent = 0; sent < text.size();) {
      const ssize_t n = write(commands_, text.data() + sent, text.size() - sent);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  /// The answers that have come, waiting at most `timeoutMs` for the first of them.
  std::vector<json> Answers(int timeoutMs) {
    pollfd ready{answers_, POLLIN, 0};
    while (poll(&ready, 1, timeoutMs) > 0) {
      char buffer[65536];
      const ssize_t n = read(answers_, buffer, sizeof buffer);
      if (n <= 0) break;
      pending_.append(buffer, static_cast<std::size_t>(n));
      timeoutMs = 0;
    }
    std::vector<json> answers;
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1))
      answers.push_back(json::parse(pending_.substr(0, end)));
    return answers;
  }

  /// Exactly n answers (the game answers every command).
  std::vector<json> AnswersTo(std::size_t n) {
    std::vector<json> answers;
    while (answers.size() < n) {
      std::vector<json> more = Answers(20000);
      if (more.empty()) break;
      answers.insert(answers.end(), more.begin(), more.end());
    }
    return answers;
  }

  /// SIGKILL, then every answer that had reached the pipe.
  std::vector<json> Kill() {
    if (pid_ <= 0) return {};
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return Answers(0);
  }

 private:
  [[noreturn]] static void Serve(const std::filesystem::path& store, int in, int out) {
    tapwright::GameOptions options;
    options.storePath = store.string();
    tapwright::HeadlessDriver driver(options);
    std::string pending;
    char buffer[65536];
    for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;) {
      pending.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
        const std::string answer = driver.Handle(pending.substr(0, end)) + "\n";
        if (write(out, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) _exit(1);
      }
    }
    _exit(0);
  }

  pid_t pid_ = -1;
  int commands_ = -1;
  int answers_ = -1;
  std::string pending_;
};

/// One command and what the store holds after it: its values in memory (`memory`) and on disk
/// (`saved`), as the game's rules say they must be.
struct Step {
  json command;
  Values memory;
  Values saved;
};

/// Builds the commands of one round and what each leaves in the store, from the store the round
/// starts with. Only the commands below write to the store (no hammer is tapped, so no level
/// ends, pays or fails). The game works on its own copy of the coins, read at its start: a tool's
/// write of "money" shows at the next start, and the game's next save of its coins overwrites it.
class Script {
 public:
  Script(Values start, int price) : memory_(start), saved_(std::move(start)), price_(price) {
    coins_ = Stored("money");
  }

  /// A write by a tool: saved at once.
  void Set(const std::string& key, int value) {
    memory_[key] = value;
    Push({{"cmd", "store_set"}, {"key", key}, {"value", value}}, true);
  }
  /// The M key: 1000 coins, saved in the frame after the key.
  void Coins() {
    Push({{"cmd", "key"}, {"key", "M"}}, false);
    coins_ = static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(coins_) + 1000));
    memory_["money"] = coins_;
    Push({{"cmd", "frames"}, {"n", 1}}, true);
  }
  /// A purchase of three auto-merger uses from the market, which the empty booster opens: the
  /// uses and the coins are saved together. Starts the game anew on an empty booster first.
  void Purchase() {
    Set("lockauto", 1);
    Set("autocount", 0);
    Push({{"cmd", "relaunch"}}, false);
    memory_ = saved_;  // what was not saved is lost with the quit
    coins_ = Stored("money");
    Push({{"cmd", "frames"}, {"n", 30}}, false);
    Push({{"cmd", "press"}, {"control", "automerger"}}, false);
    Push({{"cmd", "frames"}, {"n", 2}}, false);
    Push({{"cmd", "press"}, {"control", "market_buy_auto"}}, false);
    const bool affordable = coins_ >= price_;
    if (affordable) {
      coins_ -= price_;
      memory_["autocount"] = 3;
      memory_["money"] = coins_;
    }
    Push({{"cmd", "frames"}, {"n", 2}}, affordable);
  }
  /// A look at the game's store, to hold the script to the game.
  void Look() { Push({{"cmd", "state"}}, false); }

  const std::vector<Step>& Steps() const { return steps_; }

 private:
  int Stored(const std::string& key) const {
    const auto found = saved_.find(key);
    return found == saved_.end() ? 0 : found->second;
  }
  void Push(json command, bool saves) {
    if (saves) saved_ = memory_;
    steps_.push_back({std::move(command), memory_, saved_});
  }

  Values memory_;
  Values saved_;
  int coins_ = 0;  // the game's working coin total
  int price_;
  std::vector<Step> steps_;
};

Values StoreOf(const json& state) {
  Values values;
  for (const auto& [key, value] : state["store"].items())
    if (!value.is_null()) values[key] = value.get<int>();
  return values;
}

std::string Text(const Values& values) { return json(values).dump(); }

class CrashSafetyTest : public testing::Test {
 protected:
  /// The store as the next start opens it; every message of the store fails the test.
  Values Reopen() {
    testsupport::LogCapture log;
    const Values values = platform::SqliteStore::Open(file_)->Values();
    EXPECT_TRUE(log.Entries().empty()) << "the store complained on opening: " << log.Entries().front().message;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
          << entry.path() << ": a store was moved aside";
    return values;
  }

  testsupport::TempDir dir_;
  std::filesystem::path file_ = dir_.Path() / "progress.db";
};

TEST_F(CrashSafetyTest, NoKillLosesAnAnsweredSaveOrLeavesAPurchaseHalfDone) {
  const long long kills = FromEnvironment("TAPWRIGHT_CRASH_KILLS", 200);
  Random random(static_cast<std::uint64_t>(FromEnvironment("TAPWRIGHT_CRASH_SEED", 1)));
  // The sounds are made once a process, when the game first needs them; made here, before the
  // first fork, every child starts without that wait.
  {
    tapwright::HeadlessDriver warmUp(tapwright::GameOptions{.storePath = ":memory:"});
    warmUp.Handle(R"({"cmd":"frames","n":30})");
  }
  {
    auto store = platform::SqliteStore::Open(file_);
    store->SetInt("money", 100000);
    ASSERT_TRUE(store->Save());
  }
  int purchases = 0, killedInside = 0;
  for (long long round = 0; round < kills && !HasFailure(); ++round) {
    const Values start = Reopen();
    GameProcess game(file_);
    ASSERT_TRUE(game.Started());
    game.Send({{{"cmd", "frames"}, {"n", 30}}, {{"cmd", "state"}}});
    const std::vector<json> prologue = game.AnswersTo(2);
    ASSERT_EQ(prologue.size(), 2u) << "the game did not start";
    ASSERT_EQ(StoreOf(prologue[1]), start) << "the game reads what the store holds";
    const int price = prologue[1]["ui"]["boosters"]["AutoMergerPrice"].get<int>();

    Script script(start, price);
    const int operations = 4 + random.Below(12);
    for (int i = 0; i < operations; ++i) {
      const int roll = random.Below(10);
      if (roll < 3) {
        script.Purchase();
        ++purchases;
      } else if (roll < 6) {
        script.Coins();
      } else if (roll < 8) {
        static const char* const kKeys[] = {"wood", "sound", "vibration", "money"};
        const std::string key = kKeys[random.Below(4)];
        script.Set(key, key == "sound" || key == "vibration" ? random.Below(2) : 1000 + random.Below(200000));
      } else {
        script.Look();
      }
    }
    std::vector<json> commands;
    for (const Step& step : script.Steps()) commands.push_back(step.command);
    game.Send(commands);
    // Most kills land while commands run; some after every answer, some before the first.
    std::vector<json> answers = game.Answers(0);
    const std::size_t waitFor = static_cast<std::size_t>(random.Below(static_cast<int>(commands.size()) + 1));
    while (answers.size() < waitFor) {
      std::vector<json> more = game.Answers(20000);
      ASSERT_FALSE(more.empty()) << "the game stopped answering";
      answers.insert(answers.end(), more.begin(), more.end());
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random.Below(3000)));
    std::vector<json> late = game.Kill();
    answers.insert(answers.end(), late.begin(), late.end());
    if (answers.size() < commands.size()) ++killedInside;

    // Every answered command went as the script says (a look shows the store in memory).
    for (std::size_t i = 0; i < answers.size(); ++i) {
      ASSERT_FALSE(answers[i].contains("error")) << commands[i].dump() << " -> " << answers[i].dump();
      if (commands[i]["cmd"] == "state") {
        ASSERT_EQ(StoreOf(answers[i]), script.Steps()[i].memory) << "round " << round << ", command " << i;
      }
    }
    // What is on disk is what the game had saved after some command from the last answered one
    // to the last sent.
    const Values after = Reopen();
    bool matches = answers.empty() && after == start;
    for (std::size_t k = answers.empty() ? 0 : answers.size() - 1; k < commands.size() && !matches; ++k)
      matches = after == script.Steps()[k].saved;
    ASSERT_TRUE(matches) << "round " << round << ": after the kill the store holds " << Text(after) << "; "
                         << answers.size() << " of " << commands.size() << " commands were answered, the last saved "
                         << Text(answers.empty() ? start : script.Steps()[answers.size() - 1].saved);
  }
  std::cout << kills << " kills, " << killedInside << " of them while commands ran, " << purchases
            << " purchases sent\n";
  if (kills >= 50) {
    EXPECT_GT(killedInside, kills / 2) << "most kills must land while the game works";
  }
}

}  // namespace
}  // namespace reliability
