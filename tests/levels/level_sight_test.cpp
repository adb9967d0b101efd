// What a player sees and touches of a board: covers drawn or not, tap targets, what is in
// sight of covered hammers, and the phone's figures from the game's own layout.
#include "levels/level_sight.h"

#include <gtest/gtest.h>

#include "board/hammer_shape.h"
#include "board/level_geometry.h"
#include "board/level_layout.h"
#include "levels/level_fixture.h"

namespace {

using namespace tapwright::level_fixture;
using tapwright::LevelData;
using tapwright::level_layout::BoardOnWindow;
namespace sight = tapwright::level_sight;
namespace shape = tapwright::hammer_shape;

constexpr float kHandleWidth = 2.0f * shape::kHandleHalfWidth;
// A disc found on the grid may be narrower than the widest by up to a grid step.
constexpr float kGrid = 0.03f;

// A floor hammer along x at the origin, and one a layer up along z at `x`, its centre at `z`;
// a third hammer far off makes the red box's three.
LevelData Crossed(float x, float z, Colour upper = Colour::Red) {
  LevelData level = Level({Colour::Red}, {Hammer(0.0f, 0.0f, Colour::Red), Hammer(x, z, upper, 1, 90.0f), Hammer(3.0f, -5.0f, Colour::Red)});
  level.cameraSize = 12.0f;
  return level;
}

TEST(DrawnOverlap, IsThePatchWhereTheDrawnHammersLieOneOverTheOther) {
  const struct {
    const char* what;
    float x, z;
    float least, most;
  } cases[] = {
      // Handle across handle at a right angle: a square as wide as the handle.
      {"handles crossing", -0.5f, 0.0f, kHandleWidth - kGrid, kHandleWidth + 0.001f},
      // The upper handle across the lower head: the handle's width again.
      {"handle across the head", 1.05f, 0.0f, kHandleWidth - kGrid, kHandleWidth + 0.001f},
      // The upper head (at its -z end) on the lower handle: the handle's width.
      {"head on the handle", -0.5f, 1.05f, kHandleWidth - kGrid, kHandleWidth + 0.001f},
      // The upper hammer's tail end reaches the lower collider's side band, not its handle.
      {"tail beside the handle", -0.5f, -1.7f, 0.0f, 0.0f},
      {"far apart", -0.5f, -5.0f, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    const LevelData level = Crossed(c.x, c.z);
    const float overlap = sight::DrawnOverlap(level.pins[1], level.pins[0]);
    EXPECT_GE(overlap, c.least) << c.what;
    EXPECT_LE(overlap, c.most) << c.what;
  }
}

TEST(UnseenCovers, NamesACoverWhoseRayMeetsTheColliderBesideTheDrawnHammer) {
  // The upper hammer's last ray point lies 0.35 from the lower one's centre line: inside its
  // collider (0.45), outside its handle (0.166), and nothing drawn of the two meets.
  const LevelData unseen = Crossed(-0.5f, -1.7f);
  ASSERT_EQ(tapwright::level_geometry::InitialCover(unseen)[1], std::vector<int>{0});
  const std::vector<sight::UnseenCover> covers = sight::UnseenCovers(unseen);
  ASSERT_EQ(covers.size(), 1u);
  EXPECT_EQ(covers[0].pin, 0);
  EXPECT_EQ(covers[0].coverer, 1);
  EXPECT_FLOAT_EQ(covers[0].overlap, 0.0f);
  EXPECT_EQ(sight::UnseenCoversBy(unseen, 1).size(), 1u);
  EXPECT_TRUE(sight::UnseenCoversBy(unseen, 0).empty());
  const std::vector<std::string> problems = sight::Survey(unseen).Problems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("pin 0 is covered by pin 1, which is not drawn over it: they overlap by 0.00"), std::string::npos)
      << problems[0];

  EXPECT_TRUE(sight::UnseenCovers(Crossed(-0.5f, 0.0f)).empty());
}

TEST(UnseenCovers, CountsTheCoversThatComeOnceTheHammersBetweenHaveGone) {
  // The top hammer lies across the middle one, drawn; its rays reach the floor hammer through
  // the middle one's collider, beside the floor hammer's handle: when the middle one has gone,
  // the top one covers a hammer it is not drawn over.
  LevelData level = Level({Colour::Red}, {Hammer(0.0f, 0.0f, Colour::Red), Hammer(-0.5f, -1.7f, Colour::Red, 1, 90.0f),
                                          Hammer(-0.5f, -1.75f, Colour::Red, 2, 90.0f)});
  level.cameraSize = 12.0f;
  const std::vector<sight::UnseenCover> covers = sight::UnseenCovers(level);
  ASSERT_EQ(covers.size(), 2u);
  EXPECT_EQ(covers[0].pin, 0);
  EXPECT_EQ(covers[0].coverer, 1);
  EXPECT_EQ(covers[1].pin, 0);
  EXPECT_EQ(covers[1].coverer, 2);
}

TEST(MeasureHammers, GivesTheColliderToTapAndTheDrawnHammerToSee) {
  LevelData level = Crossed(-0.5f, 0.0f);
  // An Empty place lies over half the far hammer's width for good: it takes the taps there.
  level.pins.push_back(Hammer(3.0f, -5.45f, Colour::Empty, 1));
  const std::vector<sight::HammerSight> hammers = sight::MeasureHammers(level);
  ASSERT_EQ(hammers.size(), 4u);
  // The covered hammer: all of its collider once the cover has gone; in sight at the start,
  // its head and the handle beside the crossing.
  EXPECT_TRUE(hammers[0].coveredAtStart);
  EXPECT_FLOAT_EQ(hammers[0].tapTarget, shape::kWidth);
  EXPECT_NEAR(hammers[0].inSight, shape::kHeadLength, kGrid);
  // The free one on top: its collider's width and its head.
  EXPECT_FALSE(hammers[1].coveredAtStart);
  EXPECT_FLOAT_EQ(hammers[1].tapTarget, shape::kWidth);
  EXPECT_FLOAT_EQ(hammers[1].inSight, shape::kHeadLength);
  // Beside the Empty place: half its width takes the taps, and all of it is drawn.
  EXPECT_NEAR(hammers[2].tapTarget, shape::kWidth / 2.0f, kGrid);
  EXPECT_FLOAT_EQ(hammers[2].inSight, shape::kHeadLength);
  EXPECT_FALSE(hammers[3].hammer);
}

TEST(MeasureHammers, ShrinksWhatIsInSightOfAHammerUnderOthers) {
  // Three hammers over the floor one: across its head, its handle's middle and its end.
  LevelData level = Level({Colour::Red}, {Hammer(0.0f, 0.0f, Colour::Red), Hammer(1.05f, 0.0f, Colour::Red, 1, 90.0f),
                                          Hammer(-0.3f, 0.0f, Colour::Red, 1, 90.0f), Hammer(-1.2f, 0.0f, Colour::Red, 1, 90.0f)});
  const float inSight = sight::MeasureHammers(level)[0].inSight;
  EXPECT_LT(inSight, shape::kHeadLength / 2.0f);
  EXPECT_NEAR(inSight, kHandleWidth, kGrid);  // the handle between the crossings, at its full width
}

TEST(LevelSightOnAPhone, FollowsTheGamesOwnLayout) {
  // The picture fills the 390 x 844 phone (its screen 1080 x 2337 of the game's pixels) and the
  // board area is 1032 of 1080 across: 372.7 x 342.9 px at any size.
  const float boardWidth = 390.0f * 1032.0f / 1080.0f;
  for (const float size : {10.0f, 12.0f, 15.0f}) {
    const tapwright::level_layout::BoardView view = BoardOnWindow(size, sight::kReferencePhone);
    EXPECT_NEAR(view.picture.x, 390.0f, 0.01f);
    EXPECT_NEAR(view.picture.y, 844.0f, 0.1f);
    EXPECT_NEAR(view.boardSize.x, boardWidth, 0.1f);
    EXPECT_NEAR(view.boardSize.y, boardWidth * 0.92f, 0.1f);
    EXPECT_NEAR(view.pixelsPerUnit, boardWidth / size, 0.01f);
  }
  // At camera size 15 a collider is 22.4 px across and a head 17.4 px: under the floors.
  LevelData large = Crossed(-0.5f, 0.0f);
  large.cameraSize = 15.0f;
  const sight::LevelSight fifteen = sight::Survey(large);
  EXPECT_NEAR(fifteen.tapTarget, 22.4f, 0.05f);
  EXPECT_NEAR(fifteen.freeSight, 17.4f, 0.05f);
  EXPECT_EQ(fifteen.coveredSightPin, 0);
  const std::vector<std::string> problems = fifteen.Problems();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("the tap target of pin 0 is 22.4 px, under the floor of 26.0 px"), std::string::npos) << problems[0];
  // At 12 they meet them, with room to spare: 12.5 is the largest fair size on the phone.
  EXPECT_FLOAT_EQ(sight::LargestFairCamera(), 12.5f);
  EXPECT_TRUE(sight::Survey(Crossed(-0.5f, 0.0f)).Problems().empty());
  // A larger window shows larger hammers and allows larger boards.
  EXPECT_GT(sight::LargestFairCamera({1080.0f, 1920.0f}), 12.0f);
}

}  // namespace
