/*
 * Takes a piggy box through its three looks to the burst, and checks that bursting pays out
 * nothing. The fixture builds the box with only the whole look and the coin showing; one step runs
 * the set-up, which resets the count, and each ChangeLevel call then counts as one hammer. The
 * tests compare the visible objects, the two particle effects, and the money and wood held by the
 * board, the game and the store.
 */
#include "obstacles/piggy_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "obstacles/game_world.h"

namespace {

using tapwright::PiggyControl;

/// A piggy box showing its whole look, with the three looks, the coin and both effects.
class PiggyTest : public testing::Test, public testsupport::GameWorld {
 protected:
  PiggyTest() {
    platform::SceneObject& box = World().CreateObject("box");
    piggy_ = &box.AddComponent<PiggyControl>();
    piggy_->fracOne = &World().CreateObject("whole", &box);
    piggy_->fracTwo = &World().CreateObject("cracked-once", &box);
    piggy_->fracThree = &World().CreateObject("cracked-twice", &box);
    piggy_->coin = &World().CreateObject("coin", &box);
    piggy_->fracTwo->SetActive(false);
    piggy_->fracThree->SetActive(false);
    hit_ = &Particle(box, "pig-hit");
    burst_ = &Particle(box, "pig-burst");
    piggy_->partcilepig = hit_;
    piggy_->partcile = burst_;
  }

  std::vector<bool> Shown() const {
    return {piggy_->fracOne->ActiveSelf(), piggy_->fracTwo->ActiveSelf(), piggy_->fracThree->ActiveSelf(),
            piggy_->coin->ActiveSelf()};
  }

  PiggyControl* piggy_ = nullptr;
  platform::ParticleEffect* hit_ = nullptr;
  platform::ParticleEffect* burst_ = nullptr;
};

TEST_F(PiggyTest, SetUpStartsTheCountAtZero) {
  // A wrong starting value, so that the zero below can only come from set-up.
  piggy_->piggyLevel = 5;
  Steps(1);
  EXPECT_EQ(piggy_->piggyLevel, 0);
}

struct PiggyHit {
  std::vector<bool> shown;  // whole, cracked once, cracked twice, coin
  bool hitEffect;
  bool burstEffect;
};

TEST_F(PiggyTest, ShowsItsStagesInOrderAndBurstsWithTheThirdHammer) {
  Steps(1);
  // The coin stays visible through both cracks and vanishes with the last look on the third
  // hammer, when both effects play. A fourth hammer raises piggyLevel to 4 and does nothing more.
  const PiggyHit hits[] = {
      {{false, true, false, true}, true, false},
      {{false, false, true, true}, true, false},
      {{false, false, false, false}, true, true},
      {{false, false, false, false}, false, false},
  };
  int hit = 0;
  for (const PiggyHit& expected : hits) {
    SCOPED_TRACE("hammer " + std::to_string(++hit));
    hit_->Stop();
    burst_->Stop();
    piggy_->ChangeLevel();
    EXPECT_EQ(piggy_->piggyLevel, hit);
    EXPECT_EQ(Shown(), expected.shown);
    EXPECT_EQ(hit_->IsPlaying(), expected.hitEffect);
    EXPECT_EQ(burst_->IsPlaying(), expected.burstEffect);
  }
}

TEST_F(PiggyTest, BurstPaysNothing) {
  Board().levelMoney = 7;
  Board().levelWood = 30;
  // The baselines below are read after set-up, so only changes made by the hits or the frames
  // after them can fail the test.
  Steps(1);
  const int money = Game().money;
  const int wood = Game().wood;
  // The default of -1 stands for a missing key, so a payout that first creates the key would show
  // up too.
  const int storedMoney = World().Store().GetInt("money", -1);
  const int storedWood = World().Store().GetInt("wood", -1);
  for (int hit = 0; hit < 3; ++hit) piggy_->ChangeLevel();
  // Gives a payout delayed by a few frames the chance to appear before the amounts are compared.
  Steps(5);
  EXPECT_EQ(Board().levelMoney, 7);
  EXPECT_EQ(Board().levelWood, 30);
  EXPECT_EQ(Game().money, money);
  EXPECT_EQ(Game().wood, wood);
  EXPECT_EQ(World().Store().GetInt("money", -1), storedMoney);
  EXPECT_EQ(World().Store().GetInt("wood", -1), storedWood);
}

}  // namespace
