#include "world/world.h"

#include <algorithm>
#include <cstdio>
#include <utility>

float g_RushTimer = 0;
int g_Frames = 0;
bool g_ShowFps = false;
SaveRecord g_Save;
const Row g_Rows[2] = {{1, 2.5f, 0}, {.id = 2, .speed = 3.0f, .spare = 0}};
const float g_Gravity = 9.8f;

namespace {

struct Switch {
  const char* name;
  bool* flag;
};
const Switch kSwitches[] = {{"fps", &g_ShowFps}};

void SetByRef(int& out) { out = 7; }
void ClearByPtr(int* out) { *out = 0; }
float Use(float v) { return v; }

template <typename Line>
float Put(const Line& line) {
  return Use(static_cast<float>(line.score));
}

}  // namespace

void Actor_Update(CActor* a, float dt) {
  a->health = Use(a->health) - 1;
  a->stun -= dt;
  a->fade = std::max(0.0f, a->fade - dt);
  a->fade = std::clamp(a->fade - dt, 0.0f, 1.0f);
  a->flags |= 4;
  a->hits++;
  int id = a->nextId++;
  a->slots[1] = id;
  a->list.push_back(id);
  a->name = "zed";
  a->target = nullptr;
  a->position.x = 1;
  SetByRef(a->viaRef);
  ClearByPtr(&a->viaPtr);
  std::swap(a->viaLib, id);
  a->armed = false;
  ++g_Frames;
  g_RushTimer = 0;
  g_RushTimer = g_RushTimer > dt ? g_RushTimer - dt : 0;
  Use(a->stun + a->fade + static_cast<float>(a->flags + a->slots[2] + static_cast<int>(a->list.size())));
  Use(a->target ? a->target->health : 0);
  Use(a->position.y + static_cast<float>(a->viaRef + a->viaPtr + a->viaLib + (a->armed ? 1 : 0)));
  Use(static_cast<float>(sizeof a->sized));
  Use(g_RushTimer);
  CTurret t;
  Use(t.health);
  for (const Switch& s : kSwitches) Use(*s.flag ? 1.0f : 0.0f);
  std::memcpy(&g_Save, "12345678", sizeof g_Save);
  std::fwrite(&g_Save, sizeof g_Save, 1, stdout);
  ScoreLine line;
  line.score = 3;
  Put(line);
  for (const Row& r : g_Rows) Use(static_cast<float>(r.id) + r.speed + static_cast<float>(r.spare));
}
