// One physics step of a busy level: four player controllers walking and a
// hundred bodies falling and tumbling on the ground and the level mesh.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/engine.h"
#include "platform/physics/physics.h"
#include "world/world.h"

namespace {

void BM_PhysicsStep4Controllers100Bodies(benchmark::State& state) {
  Console_SetEcho(false);
  g_PhysicsStepAccumulator = 0;
  PhysicsInitialize(-9.8f, 1, 0);
  Physics_CreateGroundPlane();
  // A level mesh: a 20 x 20 grid of quads, 30 m across.
  constexpr int kN = 20;
  static f32 verts[(kN + 1) * (kN + 1) * 3];
  static u16 idx[kN * kN * 6];
  const f32 span = 30 * kInchesPerMeter, cell = span / kN;
  for (int r = 0; r <= kN; ++r)
    for (int c = 0; c <= kN; ++c) {
      f32* v = &verts[(r * (kN + 1) + c) * 3];
      v[0] = -span / 2 + c * cell;
      v[1] = 2.0f * std::sin(r * 0.7f) * std::cos(c * 0.5f);
      v[2] = -span / 2 + r * cell;
    }
  int k = 0;
  for (int r = 0; r < kN; ++r)
    for (int c = 0; c < kN; ++c) {
      u16 a = static_cast<u16>(r * (kN + 1) + c), b = static_cast<u16>(a + 1), d = static_cast<u16>(a + kN + 1),
          e = static_cast<u16>(d + 1);
      u16 tri[6] = {a, d, b, b, d, e};
      for (u16 t : tri) idx[k++] = t;
    }
  CollisionMeshSource mesh;
  mesh.vertices = verts;
  mesh.vertexCount = (kN + 1) * (kN + 1);
  mesh.indices = idx;
  mesh.faceCount = kN * kN * 2;
  Physics_CreateCollisionMeshFromCal3D(nullptr, &mesh, kPhysicsGroupLevel);

  const Vec3 half{8.858268f, 35.826775f, 8.858268f};
  NxController* players[4];
  for (int i = 0; i < 4; ++i) {
    Vec3 at{static_cast<f32>(i * 60 - 90), 10, 0};
    players[i] = Physics_CreateCharacterController(&at, &half);
  }
  NxActor* bodies[100];
  for (int i = 0; i < 100; ++i) {
    Vec3 at{static_cast<f32>((i % 10) * 30 - 135), 40.0f + (i / 10) * 25.0f, static_cast<f32>((i / 10) * 30 - 135)};
    bodies[i] = Physics_CreateActor(&at, nullptr, i % 3, 5.0f, 8, 12, 8, i % 4 == 0);
  }
  int frame = 0;
  double awake = 0;
  for (auto _ : state) {
    // Settled bodies go to sleep and cost next to nothing: every second each
    // is knocked along the ground (2 m/s, a little up) so that the step keeps
    // paying for bodies that slide, tumble and touch.
    if (frame % 60 == 0)
      for (int i = 0; i < 100; ++i) {
        f32 m = bodies[i]->getMass() * kInchesPerMeter;
        f32 heading = frame * 0.01f + i * 2.4f;
        Vec3 kick{std::cos(heading) * 2.0f * m, 0.5f * m, std::sin(heading) * 2.0f * m};
        Physics_AddForceAtPos(bodies[i], &kick, nullptr);
      }
    f32 a = frame++ * 0.05f;
    for (int i = 0; i < 4; ++i) Physics_MoveController(players[i], {std::cos(a + i) * 3, 0, std::sin(a + i) * 3});
    Physics_Step(kPhysicsStep);
    Physics_UpdateControllers();
    for (NxActor* b : bodies) awake += b->isSleeping() ? 0 : 1;
  }
  state.counters["actors"] = Physics_GetSceneActorCount();
  state.counters["awake"] = benchmark::Counter(awake, benchmark::Counter::kAvgIterations);
  for (NxController* c : players) Physics_ReleaseController(c);
  Physics_Shutdown();
}
BENCHMARK(BM_PhysicsStep4Controllers100Bodies)->Unit(benchmark::kMicrosecond);

}  // namespace
