// Ray casts of one frame against a board-sized scene: 500 box colliders, each on a hammer
// under a group under a pin (so every collider's world transform has three levels), turned
// and stretched like hammers lying across one another.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/render/camera.h"
#include "platform/physics/physics.h"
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

  int CastAll() {
    int hits = 0;
    for (const glm::vec2& tap : taps)
      if (world.GetPhysics().Raycast(camera->ScreenPointToRay(tap))) ++hits;
    return hits;
  }
};

// The scene stands still between the casts: the usual case for taps and look-ahead rays.
void BM_ThousandRaysOnAStillBoard(benchmark::State& state) {
  Board board;
  for (auto _ : state) benchmark::DoNotOptimize(board.CastAll());
}
BENCHMARK(BM_ThousandRaysOnAStillBoard)->Unit(benchmark::kMillisecond);

// Every hammer moved since the last frame, so every collider's box is rebuilt once.
void BM_ThousandRaysAfterEveryHammerMoved(benchmark::State& state) {
  Board board;
  float nudge = 0.0f;
  for (auto _ : state) {
    nudge = nudge > 0.0f ? 0.0f : 0.01f;
    for (platform::SceneObject* hammer : board.hammers) hammer->SetLocalPosition({0, nudge, 0});
    benchmark::DoNotOptimize(board.CastAll());
  }
}
BENCHMARK(BM_ThousandRaysAfterEveryHammerMoved)->Unit(benchmark::kMillisecond);

}  // namespace
