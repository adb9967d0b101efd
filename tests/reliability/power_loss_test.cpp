// Power cuts: the headless game saves, buys and relaunches on a store file while every write,
// truncation, sync, creation and deletion of its files is written down in order (write_trace.h).
// Then the machine's power is cut before each change in turn: at each cut the disk keeps only
// what was synced, or that and a random part of the later writes torn at sectors, with names
// made or removed since the folder's last sync there or not (power_cut.h), and a -shm file of
// stale bytes or none. Each such disk is opened by the game's own store code: none may be
// refused, moved aside or complained about, and each must hold what the store held at some moment
// from the last answered command to the cut: no answered save lost, none torn, none from the
// future. A disk that keeps none of the write-ahead log's syncs must fail this, which shows the
// test can. The suite cuts a short session; scripts/powerloss.sh SEED CUTS a longer one.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "driver/headless_driver.h"
#include "platform/store/sqlite_store.h"
#include "reliability/power_cut.h"
#include "reliability/write_trace.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/seeded_random.h"
#include "support/temp_dir.h"

namespace reliability {
namespace {

using nlohmann::json;
using testsupport::Random;
using Values = std::map<std::string, int>;

constexpr const char* kStoreName = "progress.db";
/// Disk states after each cut besides the synced one.
constexpr int kRandomStatesPerCut = 3;
constexpr int kStaleIndexBytes = 32768;

/// A few commands of a player or a tool that make the game save: a tool's write, the M key's
/// coins, a purchase on an empty booster (which the market sells), a relaunch (the store closed,
/// its log folded into the file and deleted, then opened again), or a wait.
std::vector<json> SavingCommands(Random& random) {
  switch (random.Below(6)) {
    case 0:
    case 1: {
      static const char* const kKeys[] = {"money", "wood", "slotcount", "tutorial-sample", "sound", "vibration"};
      const int key = random.Below(6);
      return {{{"cmd", "store_set"}, {"key", kKeys[key]}, {"value", key < 4 ? random.Below(200000) : random.Below(2)}}};
    }
    case 2:
      return {{{"cmd", "key"}, {"key", "M"}}, {{"cmd", "frames"}, {"n", 1}}};
    case 3:
      return {{{"cmd", "store_set"}, {"key", "lockauto"}, {"value", 1}},
              {{"cmd", "store_set"}, {"key", "autocount"}, {"value", 0}},
              {{"cmd", "relaunch"}},
              {{"cmd", "frames"}, {"n", 30}},
              {{"cmd", "press"}, {"control", "automerger"}},
              {{"cmd", "frames"}, {"n", 2}},
              {{"cmd", "press"}, {"control", "market_buy_auto"}},
              {{"cmd", "frames"}, {"n", 2}}};
    case 4:
      return {{{"cmd", "relaunch"}}, {{"cmd", "frames"}, {"n", 1 + random.Below(30)}}};
    default:
      return {{{"cmd", "frames"}, {"n", 1 + random.Below(60)}}};
  }
}

/// The trace of a session that runs until it holds at least `cuts` changes (a cut comes before
/// each, and one after the last).
std::vector<FileChange> PlaySession(const std::filesystem::path& folder, Random& random, long long cuts,
                                    WriteTrace::Options options) {
  WriteTrace trace(folder, options);
  tapwright::GameOptions game;
  game.storePath = (folder / kStoreName).string();
  tapwright::HeadlessDriver driver(game);
  long long answers = 0;
  auto send = [&](const json& command) {
    const json answer = json::parse(driver.Handle(command.dump()));
    EXPECT_FALSE(answer.contains("error")) << command.dump() << " -> " << answer.dump();
    trace.Answer();
    ++answers;
  };
  send({{"cmd", "store_set"}, {"key", "money"}, {"value", 100000}});
  while (static_cast<long long>(trace.Changes().size()) - answers < cuts) {
    for (const json& command : SavingCommands(random)) send(command);
  }
  return trace.Changes();
}

/// What the store reads from a disk, or why it could not read it cleanly.
struct Reading {
  Values values;
  std::string problem;
};

/// Opens disks with the game's store, in a folder of their own; a disk seen before is not opened
/// again (between two syncs most cuts leave the same one).
class StoreReader {
 public:
  Reading Read(const Files& files) {
    std::size_t key = files.size();
    for (const auto& [name, content] : files)
      key = key * 1000003u ^ std::hash<std::string>{}(name) ^ (std::hash<std::string>{}(content) << 1);
    const auto [known, added] = seen_.try_emplace(key);
    if (added) known->second = Open(files);
    return known->second;
  }
  std::size_t Distinct() const { return seen_.size(); }

 private:
  Reading Open(const Files& files) {
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) std::filesystem::remove(entry.path());
    for (const auto& [name, content] : files) testsupport::WriteFile(folder_.Path() / name, content);
    testsupport::LogCapture log;
    Reading reading{platform::SqliteStore::Open(folder_.Path() / kStoreName)->Values(), {}};
    if (!log.Entries().empty()) reading.problem = "the store said: " + log.Entries().front().message;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
      if (entry.path().filename().string().find("corrupt") != std::string::npos)
        reading.problem += " (moved aside to " + entry.path().filename().string() + ")";
    return reading;
  }

  testsupport::TempDir folder_;
  std::unordered_map<std::size_t, Reading> seen_;
};

std::string Text(const Values& values) { return json(values).dump(); }

std::string Describe(const FileChange& change) {
  static const char* const kKinds[] = {"create", "write", "truncate", "sync", "delete", "sync folder", "answer"};
  return std::string(kKinds[static_cast<int>(change.kind)]) + " " + change.name;
}

struct Verdict {
  long long cuts = 0;
  long long states = 0;
  std::size_t distinct = 0;
  std::vector<std::string> failures;
};

/// Cuts the power before every change of the trace and after the last; stops after `maxFailures`.
Verdict CutEverywhere(const std::vector<FileChange>& changes, Random& random, std::size_t maxFailures) {
  Verdict verdict;
  StoreReader reader;
  Disk disk;
  std::vector<Values> history{reader.Read(disk.Live()).values};  // the store after each change
  std::size_t answered = 0;  // the first moment of the history a cut may go back to
  auto cut = [&](std::size_t before) {
    ++verdict.cuts;
    std::vector<Files> states{disk.Synced()};
    for (int i = 0; i < kRandomStatesPerCut; ++i) {
      states.push_back(disk.AfterCut(random));
      if (random.Chance(50)) {
        std::string stale(kStaleIndexBytes, '\0');
        for (char& byte : stale) byte = static_cast<char>(random.Below(256));
        states.back()[std::string(kStoreName) + "-shm"] = stale;
      }
    }
    for (std::size_t i = 0; i < states.size() && verdict.failures.size() < maxFailures; ++i) {
      ++verdict.states;
      const Reading reading = reader.Read(states[i]);
      const std::string where = "a cut before change " + std::to_string(before) +
                                (before < changes.size() ? " (" + Describe(changes[before]) + ")" : "") +
                                (i == 0 ? ", only the synced kept: " : ", state " + std::to_string(i) + ": ");
      bool held = false;
      for (std::size_t k = answered; k < history.size() && !held; ++k) held = reading.values == history[k];
      if (!reading.problem.empty()) {
        verdict.failures.push_back(where + reading.problem);
      } else if (!held) {
        verdict.failures.push_back(where + "the store holds " + Text(reading.values) + ", the last answered save " +
                                   Text(history[answered]));
      }
    }
  };
  for (std::size_t i = 0; i < changes.size() && verdict.failures.size() < maxFailures; ++i) {
    if (changes[i].kind == FileChange::Kind::Answer) {
      answered = history.size() - 1;
      continue;
    }
    cut(i);
    disk.Apply(changes[i]);
    const Reading live = reader.Read(disk.Live());
    if (!live.problem.empty()) verdict.failures.push_back("after change " + std::to_string(i) + ": " + live.problem);
    history.push_back(live.values);
  }
  if (verdict.failures.size() < maxFailures) cut(changes.size());
  verdict.distinct = reader.Distinct();
  return verdict;
}

/// A folder in memory when the system has one, else the usual temporary folder.
std::optional<std::string> MemoryFolder() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
  const char* usual = std::getenv("TMPDIR");
  return usual != nullptr ? std::optional<std::string>(usual) : std::nullopt;
}

class PowerLossTest : public testing::Test {
 protected:
  /// The test's folders (the session's and the one the disks are opened in) lie in memory where
  /// they can: it syncs thousands of times, which costs a disk milliseconds each under load and
  /// memory nothing, and what is traced is the same.
  testsupport::ScopedEnv inMemory_{"TMPDIR", MemoryFolder()};
  testsupport::TempDir folder_;
};

TEST_F(PowerLossTest, NoCutLosesAnAnsweredSaveOrLeavesAStoreThatCannotBeRead) {
  const auto seed = static_cast<std::uint64_t>(testsupport::FromEnvironment("TAPWRIGHT_POWERLOSS_SEED", 1));
  const long long cuts = testsupport::FromEnvironment("TAPWRIGHT_POWERLOSS_CUTS", 700);
  Random random(seed);
  const std::vector<FileChange> changes = PlaySession(folder_.Path(), random, cuts, {});
  const Verdict verdict = CutEverywhere(changes, random, 10);
  for (const std::string& failure : verdict.failures) ADD_FAILURE() << failure;
  const auto answered = std::count_if(changes.begin(), changes.end(),
                                      [](const FileChange& change) { return change.kind == FileChange::Kind::Answer; });
  std::cout << "seed " << seed << ": " << answered << " commands answered, " << verdict.cuts << " cuts, "
            << verdict.states << " disk states (" << verdict.distinct << " distinct) opened\n";
}

TEST_F(PowerLossTest, ADiskThatKeepsNoWalSyncLosesAnsweredSaves) {
  Random random(1);
  const std::vector<FileChange> changes = PlaySession(folder_.Path(), random, 100, {.keepWalSyncs = false});
  const Verdict verdict = CutEverywhere(changes, random, 1);
  ASSERT_FALSE(verdict.failures.empty()) << "the test can't see a disk that loses what it was asked to sync";
  EXPECT_NE(verdict.failures.front().find("the last answered save"), std::string::npos) << verdict.failures.front();
}

}  // namespace
}  // namespace reliability
