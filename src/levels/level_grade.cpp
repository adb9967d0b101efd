#include "levels/level_grade.h"

#include <algorithm>
#include <cmath>

#include "platform/services/random.h"

namespace tapwright::level_solver {

namespace {

// The slots beyond five that the add-slot booster can give.
constexpr int kMostSlotsWithBooster = 7;

// Weights of the difficulty score (their reasons are in docs/levels.md).
constexpr double kRiskWeight = 35.0;
constexpr double kLuckWeight = 15.0;
constexpr double kTightnessWeight = 30.0;
constexpr double kTrapWeight = 10.0;
constexpr double kBreadthWeight = 10.0;
// −log10 of the win rate at which luck counts in full: one win in ten thousand.
constexpr double kLuckScale = 4.0;
// log10 of the positions at which breadth counts in full: ten million.
constexpr double kBreadthScale = 7.0;

int FewestSlots(const LevelData& level, const Proof& withFive, long maxStates) {
  if (withFive.verdict == Verdict::Winnable) return withFive.peakWaiting + 1;
  if (withFive.verdict == Verdict::GaveUp) return 0;
  for (int slots = kUsableWaitingSlots + 1; slots <= kMostSlotsWithBooster; ++slots) {
    const Proof proof = Prove(level, {slots, maxStates});
    if (proof.verdict == Verdict::Winnable) return slots;
    if (proof.verdict == Verdict::GaveUp) return 0;
  }
  return 0;
}

}  // namespace

double RandomResults::LossPerBox() const {
  const long losses = plays - wins;
  return losses > 0 ? static_cast<double>(losses) / static_cast<double>(boxesFilled + losses) : 0.0;
}

RandomResults PlayRandomly(const PlayRules& rules, const RandomPlayer& player) {
  platform::Random random(player.seed);
  std::vector<int> free;
  RandomResults results;
  results.plays = player.plays;
  for (int play = 0; play < player.plays; ++play) {
    PlayRules::State state = rules.Start();
    PlayRules::Outcome outcome = rules.Judge(state);
    while (outcome == PlayRules::Outcome::Playing) {
      rules.Playable(state, free);
      outcome = rules.Tap(state, free[static_cast<std::size_t>(random.Range(0, static_cast<int>(free.size())))]);
    }
    if (outcome == PlayRules::Outcome::Won) ++results.wins;
    results.boxesFilled += state.OpenBox();
  }
  return results;
}

double DifficultyScore(const LevelFigures& figures) {
  const Proof& proof = figures.proof;
  if (proof.verdict != Verdict::Winnable) return 100.0;
  const double rate = (figures.random.wins + 1.0) / (figures.random.plays + 1.0);
  const double luck = std::min(1.0, -std::log10(rate) / kLuckScale);
  const double tightness = (figures.fewestSlots - 1) / static_cast<double>(kUsableWaitingSlots - 1);
  const double traps = proof.firstMoves > 0 ? 1.0 - static_cast<double>(proof.winningFirstMoves) / proof.firstMoves : 0.0;
  const double breadth = std::min(1.0, std::log10(std::max(1.0, static_cast<double>(proof.reachableStates))) / kBreadthScale);
  return kRiskWeight * figures.random.LossPerBox() + kLuckWeight * luck + kTightnessWeight * tightness + kTrapWeight * traps +
         kBreadthWeight * breadth;
}

LevelFigures Grade(const LevelData& level, const GradeOptions& options) {
  LevelFigures figures;
  const PlayRules rules(level);
  figures.proof = Prove(rules, options.maxStates);
  figures.fewestSlots = FewestSlots(level, figures.proof, options.maxStates);
  // A level not proven winnable scores 100 whatever the random player does.
  if (figures.proof.verdict == Verdict::Winnable) figures.random = PlayRandomly(rules, options.player);
  figures.difficulty = DifficultyScore(figures);
  return figures;
}

}  // namespace tapwright::level_solver
