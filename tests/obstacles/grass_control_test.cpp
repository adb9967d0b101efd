#include "obstacles/grass_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hammers/hook.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace {

using tapwright::Fractures;
using tapwright::GrassControl;
using tapwright::Hook;

// ---- grass --------------------------------------------------------------------------------

/// A grass patch watching `hammers` hammers (their own behaviour switched off) with three pieces.
class GrassTest : public testing::Test {
 protected:
  void Build(int hammers, int pieces) {
    platform::SceneObject& patch = world_.CreateObject("grass");
    grass_ = &patch.AddComponent<GrassControl>();
    for (int i = 0; i < hammers; ++i) {
      Hook& hook = world_.CreateObject("hammer-" + std::to_string(i)).AddComponent<Hook>();
      hook.SetEnabled(false);
      hooks_.push_back(&hook);
      grass_->hooks.emplace_back(&hook.Object());
    }
    for (int i = 0; i < pieces; ++i) grass_->hiddenGrass.emplace_back(&world_.CreateObject("piece", &patch));
    auto& particle = world_.CreateObject("grass-particle", &patch).AddComponent<platform::ParticleEffect>();
    particle.playOnAwake = false;
    particle.removeWhenDone = false;
    particle.duration = 0.05f;
    particle_ = &particle;
    grass_->grassParticle = particle_;
  }
  void ActivateAll() {
    for (Hook* hook : hooks_) hook->isActive = true;
  }
  /// Steps up to and including `frame`, noting the frames in which the particle effect started.
  void StepTo(int frame) {
    while (world_.Clock().Frame() < frame) {
      world_.Step();
      if (particle_->IsPlaying() && particle_->Elapsed() == 0.0f) particleFrames_.push_back(world_.Clock().Frame());
    }
  }
  float PieceScale(int index) const { return grass_->hiddenGrass[static_cast<std::size_t>(index)]->LocalScale().x; }

  platform::World world_;
  GrassControl* grass_ = nullptr;
  std::vector<Hook*> hooks_;
  platform::ParticleEffect* particle_ = nullptr;
  std::vector<std::int64_t> particleFrames_;
};

// Start in frame 1 (t = 1/60 s); checks every 0.2 s: frames 13, 25, 37...
TEST_F(GrassTest, ClearsAtTheFirstCheckWithEveryHammerActivePiecesOneTenthApart) {
  Build(3, 3);
  ActivateAll();
  StepTo(12);
  EXPECT_FALSE(grass_->over);
  StepTo(13);
  EXPECT_TRUE(grass_->over);
  EXPECT_EQ(grass_->counter, 3);

  // Piece k's shrink is started in frame 13 + 6k and waits 0.12 s: it moves from 8 frames later.
  for (int piece = 0; piece < 3; ++piece) {
    SCOPED_TRACE("piece " + std::to_string(piece));
    StepTo(20 + 6 * piece);
    EXPECT_EQ(PieceScale(piece), 1.0f);
    StepTo(21 + 6 * piece);
    EXPECT_LT(PieceScale(piece), 1.0f);
  }
  // 0.12 s + 0.475 s after its start, frame 13 + 6k + 36.
  StepTo(60);
  EXPECT_GT(PieceScale(2), 0.0f);
  StepTo(61);
  for (int piece = 0; piece < 3; ++piece) EXPECT_EQ(PieceScale(piece), 0.0f) << piece;
  EXPECT_EQ(particleFrames_, (std::vector<std::int64_t>{19, 25, 31})) << "once per piece, after its 0.1 s step";

  StepTo(200);
  EXPECT_EQ(particleFrames_.size(), 3u) << "cleared grass never clears again";
}

TEST_F(GrassTest, StaysWhileOneWatchedHammerIsInactiveAndClearsAtTheNextCheckAfter) {
  Build(3, 1);
  hooks_[0]->isActive = true;
  hooks_[2]->isActive = true;
  StepTo(120);
  EXPECT_FALSE(grass_->over);
  EXPECT_EQ(grass_->counter, 2);
  EXPECT_EQ(PieceScale(0), 1.0f);

  hooks_[1]->isActive = true;  // after frame 120; the checks fall on frames 12k + 1
  StepTo(121);
  EXPECT_TRUE(grass_->over);
}

TEST_F(GrassTest, EmptyHooksNeverClear) {
  Build(0, 2);
  StepTo(240);
  EXPECT_FALSE(grass_->over);
  EXPECT_TRUE(particleFrames_.empty());
}

TEST_F(GrassTest, EmptyPiecesClearAtOnceWithoutTheParticleEffect) {
  Build(2, 0);
  ActivateAll();
  StepTo(13);
  EXPECT_TRUE(grass_->over);
  StepTo(100);
  EXPECT_TRUE(particleFrames_.empty());
}

// ---- breakables ---------------------------------------------------------------------------

/// Counts how often its object is freed.
class FreeCounter final : public platform::Component {
 public:
  explicit FreeCounter(int& frees) : frees_(frees) {}
  void OnDestroy() override { ++frees_; }

 private:
  int& frees_;
};

/// A breakable piece resting on a floor under a parent that moved it; physics reports the touch
/// in the first physics step.
class FracturesTest : public testing::Test, public testing::WithParamInterface<std::uint64_t> {
 protected:
  FracturesTest() : world_(platform::WorldDef{.seed = GetParam()}) {
    world_.CreateObject("floor").AddComponent<platform::BoxCollider>();
    platform::SceneObject& holder = world_.CreateObject("holder");
    holder.SetPosition({0.0f, 1.0f, 0.0f});
    holder.SetLocalScale(glm::vec3(2.0f));
    piece_ = &world_.CreateObject("piece", &holder);
    piece_->SetLocalPosition({0.0f, -0.25f, 0.0f});
    piece_->SetLocalScale(glm::vec3(0.5f));
    piece_->AddComponent<platform::BoxCollider>();
    // Kinematic, so that the touch is reported without the piece being pushed out of the floor.
    piece_->AddComponent<platform::Rigidbody>().isKinematic = true;
    piece_->AddComponent<FreeCounter>(frees_);
    fractures_ = &piece_->AddComponent<Fractures>();
  }

  /// Steps until the piece is freed; the frame it went in, or -1.
  std::int64_t StepUntilFreed(int maxFrames) {
    const platform::Ref<platform::SceneObject> piece(piece_);
    for (int i = 0; i < maxFrames && piece; ++i) world_.Step();
    return piece ? -1 : world_.Clock().Frame();
  }
  /// Steps until the physics step has reported the first touch (the piece is detached then).
  std::int64_t StepUntilContact() {
    while (piece_->Parent() != nullptr && world_.Clock().Frame() < 60) world_.Step();
    return world_.Clock().Frame();
  }

  platform::World world_;
  platform::SceneObject* piece_ = nullptr;
  Fractures* fractures_ = nullptr;
  int frees_ = 0;
};

TEST_P(FracturesTest, FirstTouchDetachesInPlaceAndRemovesThePieceBetween1_3And1_8Seconds) {
  const std::int64_t contact = StepUntilContact();
  ASSERT_LT(contact, 60) << "the touch was never reported";
  EXPECT_EQ(piece_->Parent(), nullptr);
  EXPECT_NEAR(piece_->Position().y, 0.5f, 1e-3f) << "world position kept";
  EXPECT_NEAR(piece_->LossyScale().x, 1.0f, 1e-3f) << "world scale kept";

  const std::int64_t freed = StepUntilFreed(200);
  ASSERT_NE(freed, -1);
  EXPECT_GE(freed - contact, 78);
  EXPECT_LE(freed - contact, 108);
  EXPECT_EQ(frees_, 1);
}

TEST_P(FracturesTest, FurtherTouchesStillRemoveThePieceOnceWithinTheWindowOfTheFirst) {
  const std::int64_t contact = StepUntilContact();
  for (int later : {10, 30, 60}) {
    while (world_.Clock().Frame() < contact + later) world_.Step();
    fractures_->OnContact({});
  }
  const std::int64_t freed = StepUntilFreed(300);
  ASSERT_NE(freed, -1);
  EXPECT_GE(freed - contact, 78);
  EXPECT_LE(freed - contact, 108);
  for (int i = 0; i < 120; ++i) world_.Step();
  EXPECT_EQ(frees_, 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FracturesTest, testing::Values(1u, 2u, 3u, 7u, 42u, 1234u, 99991u, 5u),
                         [](const testing::TestParamInfo<std::uint64_t>& info) {
                           return "Seed" + std::to_string(info.param);
                         });

}  // namespace
