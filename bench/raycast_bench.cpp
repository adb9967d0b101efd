// Ray casts of one frame against a board-sized scene: 500 box colliders, each on a hammer
// under a group under a pin (so every collider's world transform has three levels), turned
// and stretched like hammers lying across one another. Target: 1,000 fresh rays (none asked
// before) in at most 0.2 ms. For comparison, the same casts as a scan of every collider's box,
// worked out beforehand (what each ray cost without the broad phase, in the best case).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace {

constexpr int kColliders = 500;
constexpr int kRaysPerFrame = 1000;

struct Board {
  platform::World world;
  platform::Camera* camera = nullptr;
  std::vector<platform::SceneObject*> hammers;
  std::vector<glm::vec2> taps;

  Board() {
    platform::SceneObject& eye = world.CreateObject("camera");
    eye.SetTag("MainCamera");
    eye.SetPosition({0, 30, 0});
    eye.SetEulerAngles({90, 0, 0});
    camera = &eye.AddComponent<platform::Camera>();
    camera->orthographicSize = 12.0f;
    for (int i = 0; i < kColliders; ++i) {
      platform::SceneObject& pin = world.CreateObject("pin");
      pin.SetPosition({static_cast<float>(i % 25) * 0.8f - 10.0f, static_cast<float>(i % 5) * 0.3f,
                       static_cast<float>(i / 25) * 1.1f - 11.0f});
      platform::SceneObject& group = world.CreateObject("hammers", &pin);
      group.SetLocalEulerAngles({0, static_cast<float>((i * 37) % 180), 0});
      platform::SceneObject& hammer = world.CreateObject("hammer", &group);
      hammer.SetLocalScale({0.4f, 0.3f, 2.2f});
      hammer.AddComponent<platform::BoxCollider>();
      hammers.push_back(&hammer);
    }
    for (int i = 0; i < kRaysPerFrame; ++i)
      taps.emplace_back(static_cast<float>((i * 7919) % 1080), static_cast<float>((i * 104729) % 1920));
  }

  /// The frame's casts, each moved by `shift` pixels (so that none repeats an earlier one).
  int CastAll(float shift = 0.0f) {
    int hits = 0;
    for (const glm::vec2& tap : taps)
      if (world.GetPhysics().Raycast(camera->ScreenPointToRay(tap + shift))) ++hits;
    return hits;
  }
};

/// Every collider's box worked out once, as the physics keeps them, and each ray tested
/// against all of them in turn: world bounds first, then the box in its own space.
class ScanOfEveryBox {
 public:
  explicit ScanOfEveryBox(const Board& board) {
    for (const platform::SceneObject* hammer : board.hammers) {
      const glm::mat4 toWorld = hammer->LocalToWorld();
      glm::vec3 extent(0.0f);
      for (int i = 0; i < 3; ++i) extent += glm::abs(glm::vec3(toWorld[i])) * 0.5f;
      const glm::vec3 centre(toWorld[3]);
      boxes_.push_back({{centre - extent, centre + extent}, glm::inverse(toWorld)});
    }
  }
  bool Hits(const platform::Ray& ray) const {
    const platform::PreparedRay world(ray.origin, ray.direction);
    float best = platform::Physics::kNoLimit;
    bool hit = false;
    for (const Box& box : boxes_) {
      float t = 0.0f;
      if (!platform::ClipRayToBox(world, box.bounds.min, box.bounds.max, best, t)) continue;
      const platform::PreparedRay local(glm::vec3(box.toLocal * glm::vec4(ray.origin, 1.0f)),
                                        glm::vec3(box.toLocal * glm::vec4(ray.direction, 0.0f)));
      if (!platform::ClipRayToBox(local, glm::vec3(-0.5f), glm::vec3(0.5f), best, t)) continue;
      best = t;
      hit = true;
    }
    return hit;
  }

 private:
  struct Box {
    platform::Bounds bounds;
    glm::mat4 toLocal;
  };
  std::vector<Box> boxes_;
};

// The baseline.
void BM_ThousandRaysScanningEveryCollider(benchmark::State& state) {
  Board board;
  const ScanOfEveryBox scan(board);
  for (auto _ : state) {
    int hits = 0;
    for (const glm::vec2& tap : board.taps)
      if (scan.Hits(board.camera->ScreenPointToRay(tap))) ++hits;
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_ThousandRaysScanningEveryCollider)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// New rays on a board that stands still: the broad phase at work.
void BM_ThousandFreshRaysOnAStillBoard(benchmark::State& state) {
  Board board;
  board.CastAll();  // the tree is built by the first cast
  float shift = 0.0f;
  for (auto _ : state) {
    shift += 1.0f / 64.0f;
    benchmark::DoNotOptimize(board.CastAll(shift));
  }
}
BENCHMARK(BM_ThousandFreshRaysOnAStillBoard)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The same rays asked again on a still board, as the hammers' look-ahead rays are frame after
// frame: each answered from its remembered cast while nothing has changed.
void BM_ThousandRepeatedRaysOnAStillBoard(benchmark::State& state) {
  Board board;
  std::vector<platform::RepeatedCast> casts(board.taps.size());
  for (auto _ : state) {
    int hits = 0;
    for (std::size_t i = 0; i < board.taps.size(); ++i) {
      const platform::Ray ray = board.camera->ScreenPointToRay(board.taps[i]);
      if (casts[i].Raycast(board.world.GetPhysics(), ray.origin, ray.direction, platform::Physics::kNoLimit)) ++hits;
    }
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_ThousandRepeatedRaysOnAStillBoard)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Every hammer moved since the last frame, so every collider's box is rebuilt once and the
// tree refitted.
void BM_ThousandRaysAfterEveryHammerMoved(benchmark::State& state) {
  Board board;
  board.CastAll();
  float nudge = 0.0f;
  for (auto _ : state) {
    nudge = nudge > 0.0f ? 0.0f : 0.01f;
    for (platform::SceneObject* hammer : board.hammers) hammer->SetLocalPosition({0, nudge, 0});
    benchmark::DoNotOptimize(board.CastAll());
  }
}
BENCHMARK(BM_ThousandRaysAfterEveryHammerMoved)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
