// The test player (--bot): plays a game through the input layer, as a person
// at the keyboard and mouse (or at a pad) would. Every frame it looks at what
// the game shows (the enemies and pickups through the world's read-only
// sightings, the player's own health, ammunition and grenades, the HUD's perk
// offer, the tutorial's CONTINUE panel) and queues the events of that frame
// on the same pump the input script uses. It never writes game state.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "online/netpacket.h"
#include "online/online.h"
#include "render/render.h"
#include "platform/input/input.h"
#include "world/world.h"

namespace {

constexpr f32 kMetre = kInchesPerMeter;
constexpr f32 kTooClose = 3.0f * kMetre;      // walk away from enemies nearer than this
constexpr f32 kSurrounded = 2.0f * kMetre;    // roll when this many are this near
constexpr i32 kSurroundCount = 3;
constexpr f32 kCrowdRadius = 4.0f * kMetre;   // a grenade goes into a crowd of kCrowdCount
constexpr i32 kCrowdCount = 3;
constexpr f32 kPickupRange = 18.0f * kMetre;  // pickups worth walking to
constexpr f32 kHomeRange = 6.0f * kMetre;     // barricade games: stay this near the objective
constexpr f32 kHillRange = 2.5f * kMetre;     // King of the Hill: stay this near the hill's middle
constexpr u8 kKeyOne = 0x02;
constexpr u8 kMouseCode = 240;  // binding codes of the mouse buttons start here

// The bot's own generator: the game's random sequence is not touched, so a
// run with --bot draws the same game numbers as the run it replaces.
struct Rng {
  u32 state = 1;
  u32 Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  f32 Unit() { return static_cast<f32>(Next() & 0xFFFF) / 65535.0f; }
};

// The events already sent, so that only changes are queued.
struct Controls {
  std::array<bool, 256> keys{};
  std::array<bool, 5> mouse{};
  i32 mouseX = -1, mouseY = -1;
  u16 padButtons = 0;
  f32 stick[2][2] = {};
  u8 trigger[2] = {};
};

struct PlayerBot {
  i32 slot = 0;
  i32 pad = -1;  // -1 keyboard and mouse
  Controls sent;
  Vec3 wander;
  i32 wanderFrames = 0;
  i32 asideFrames = 0;  // a walk that stood still steps aside this long
  Vec3 lastPosition;
  i32 stuckFrames = 0;
  i32 grenadeWait = 0, rollWait = 0, reloadWait = 0, fireFrames = 0;
  i32 perkFrames = 0;
  i32 killsLogged = 0;
  Vec3 home;
  bool homeSet = false;
  // The walk by the path map toward the last goal: every free cell's steps
  // to the goal's cell (-1: no way), rebuilt when the goal moves to another
  // cell and now and then (doors and barricades change the grid).
  std::vector<i16> steps;
  i32 goalCell = -1;
  i32 routeAge = 0;
};

bool g_enabled = false;
bool g_handsOn = true;
Rng g_rng;
u32 g_seed = 0;
u32 g_lastFrame = 0xFFFFFFFFu;
bool g_anyQueued = false;
std::vector<PlayerBot> g_bots;
std::vector<ActorSighting> g_seen;
i32 g_loggedStep = 0;
u32 g_lastMessageId = 0;
i32 g_continueFrames = 0;
u32 g_worldResets = 0;
i32 g_waveLogged = 0;
i32 g_kingLogged = -1, g_kingPointsLogged = -1;
std::chrono::steady_clock::time_point g_lastBeat;

void Push(const InSynthEvent& e) {
  In_PushEvent(e);
  g_anyQueued = true;
}

// ---- The keyboard and mouse ----

// Codes from kMouseCode on are the mouse buttons.
void SetKeyCode(PlayerBot& b, u8 code, bool down) {
  if (code == kUnboundKey) return;
  const bool mouse = code >= kMouseCode;
  const u32 index = mouse ? code - kMouseCode : code;
  if (mouse && index >= b.sent.mouse.size()) return;
  bool& sent = mouse ? b.sent.mouse[index] : b.sent.keys[index];
  if (sent == down) return;
  sent = down;
  InSynthEvent e;
  e.kind = mouse ? InSynthKind::MouseButton : InSynthKind::Key;
  e.code = index;
  e.down = down;
  Push(e);
}

void MoveMouse(PlayerBot& b, f32 x, f32 y) {
  i32 w = 0, h = 0;
  Input_GetScreenSize(&w, &h);
  const i32 ix = std::clamp(static_cast<i32>(x), 0, w - 1), iy = std::clamp(static_cast<i32>(y), 0, h - 1);
  if (ix == b.sent.mouseX && iy == b.sent.mouseY) return;
  b.sent.mouseX = ix;
  b.sent.mouseY = iy;
  InSynthEvent e;
  e.kind = InSynthKind::MouseMove;
  e.x = ix;
  e.y = iy;
  Push(e);
}

// ---- The pad ----

void SetPadButton(PlayerBot& b, u16 bit, bool down) {
  if (((b.sent.padButtons & bit) != 0) == down) return;
  b.sent.padButtons = static_cast<u16>(down ? b.sent.padButtons | bit : b.sent.padButtons & ~bit);
  InSynthEvent e;
  e.kind = InSynthKind::PadButton;
  e.pad = b.pad;
  e.code = 0;
  while (!(bit & (1u << e.code))) ++e.code;
  e.down = down;
  Push(e);
}

void SetStick(PlayerBot& b, i32 stick, f32 x, f32 y) {
  x = std::clamp(x, -1.0f, 1.0f);
  y = std::clamp(y, -1.0f, 1.0f);
  if (std::fabs(x - b.sent.stick[stick][0]) < 0.05f && std::fabs(y - b.sent.stick[stick][1]) < 0.05f &&
      (x != 0 || y != 0 || (b.sent.stick[stick][0] == 0 && b.sent.stick[stick][1] == 0)))
    return;
  b.sent.stick[stick][0] = x;
  b.sent.stick[stick][1] = y;
  InSynthEvent e;
  e.kind = InSynthKind::PadStick;
  e.pad = b.pad;
  e.code = static_cast<u32>(stick);
  e.fx = x;
  e.fy = y;
  Push(e);
}

void SetTrigger(PlayerBot& b, i32 which, bool down) {
  const u8 v = down ? 255 : 0;
  if (b.sent.trigger[which] == v) return;
  b.sent.trigger[which] = v;
  InSynthEvent e;
  e.kind = InSynthKind::PadTrigger;
  e.pad = b.pad;
  e.code = static_cast<u32>(which);
  e.x = v;
  Push(e);
}

// A pad binding (bind value) held or let go.
void SetPadBind(PlayerBot& b, u8 bind, bool down) {
  static const u16 kBits[] = {0, 0, 0, kPadA, kPadB, kPadX, kPadY, kPadStart, kPadBack, kPadLeftShoulder,
                              kPadRightShoulder, kPadUp, kPadDown, kPadLeft, kPadRight, kPadLeftThumb,
                              kPadRightThumb, kPadGuide};
  if (bind == kBindLeftTrigger) SetTrigger(b, 0, down);
  else if (bind == kBindRightTrigger) SetTrigger(b, 1, down);
  else if (bind < std::size(kBits) && kBits[bind]) SetPadButton(b, kBits[bind], down);
}

void ReleaseAll(PlayerBot& b) {
  if (b.pad < 0) {
    for (i32 k = 0; k < 256; ++k)
      if (b.sent.keys[k]) SetKeyCode(b, static_cast<u8>(k), false);
    for (u32 m = 0; m < b.sent.mouse.size(); ++m)
      if (b.sent.mouse[m]) SetKeyCode(b, static_cast<u8>(kMouseCode + m), false);
    return;
  }
  for (u16 bit = 1; bit; bit = static_cast<u16>(bit << 1))
    if (b.sent.padButtons & bit) SetPadButton(b, bit, false);
  SetStick(b, 0, 0, 0);
  SetStick(b, 1, 0, 0);
  SetTrigger(b, 0, false);
  SetTrigger(b, 1, false);
}

// ---- Looking ----

bool OnScreen(const Vec3& p, f32* sx, f32* sy) {
  i32 w = 0, h = 0;
  Input_GetScreenSize(&w, &h);
  if (!Camera_WorldToScreen(p, sx, sy)) return false;
  return *sx >= 0 && *sy >= 0 && *sx < static_cast<f32>(w) && *sy < static_cast<f32>(h);
}

f32 Ground(const Vec3& a, const Vec3& b) { return Math_Distance2D(a.x, a.z, b.x, b.z); }

// The screen direction (x right, y down) of a ground direction from a point.
bool ScreenDirection(const Vec3& from, const Vec3& dir, f32* dx, f32* dy) {
  f32 ax = 0, ay = 0, bx = 0, by = 0;
  const Vec3 to{from.x + dir.x * 50.0f, from.y, from.z + dir.z * 50.0f};
  if (!Camera_WorldToScreen(from, &ax, &ay) || !Camera_WorldToScreen(to, &bx, &by)) return false;
  const f32 len = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
  if (!(len > 0.001f)) return false;
  *dx = (bx - ax) / len;
  *dy = (by - ay) / len;
  return true;
}

Vec3 Unit(Vec3 v) {
  v.y = 0;
  const f32 len = std::sqrt(v.x * v.x + v.z * v.z);
  if (!(len > 0.0001f)) return {};
  return {v.x / len, 0, v.z / len};
}

// ---- Finding the way ----

constexpr i32 kGrid = kPathGridSize;
constexpr i32 kRouteLife = 45;  // frames before a route is read again from the grid

bool FreeCell(i32 column, i32 row) {
  return column >= 0 && row >= 0 && column < kGrid && row < kGrid && g_PathGrid[row * kGrid + column] == ' ';
}

// Breadth-first steps from the goal's cell over the free cells (the goal's
// own cell counts as free: a pickup may lie against a wall).
void BuildRoute(PlayerBot& b, i32 goal) {
  b.steps.assign(kGrid * kGrid, -1);
  b.goalCell = goal;
  b.routeAge = 0;
  std::vector<i32> queue{goal};
  b.steps[static_cast<size_t>(goal)] = 0;
  for (size_t head = 0; head < queue.size(); ++head) {
    const i32 cell = queue[head], c = cell % kGrid, r = cell / kGrid;
    static const i32 kNext[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : kNext) {
      const i32 nc = c + d[0], nr = r + d[1];
      if (!FreeCell(nc, nr) || b.steps[static_cast<size_t>(nr * kGrid + nc)] >= 0) continue;
      b.steps[static_cast<size_t>(nr * kGrid + nc)] = static_cast<i16>(b.steps[static_cast<size_t>(cell)] + 1);
      queue.push_back(nr * kGrid + nc);
    }
  }
}

// The ground direction that walks from here to the goal round the walls of
// the path map: toward the centre of the neighbouring cell nearest the goal
// (a diagonal only past two free sides). Straight at the goal when it is in
// the next cells, when the map has no way there, or off the map.
Vec3 WalkToward(PlayerBot& b, const Vec3& from, const Vec3& to) {
  const PathCell here = PathMap_WorldToCell(from), there = PathMap_WorldToCell(to);
  const i32 goal = there.row * kGrid + there.column;
  if (std::abs(here.column - there.column) <= 1 && std::abs(here.row - there.row) <= 1) return Unit(to - from);
  if (goal != b.goalCell || ++b.routeAge > kRouteLife || b.steps.empty()) BuildRoute(b, goal);
  auto stepsAt = [&](i32 c, i32 r) -> i32 {
    if (c < 0 || r < 0 || c >= kGrid || r >= kGrid) return -1;
    return b.steps[static_cast<size_t>(r * kGrid + c)];
  };
  i32 best = stepsAt(here.column, here.row), bc = -1, br = -1;
  if (best < 0) best = 0x7FFF;
  for (i32 dr = -1; dr <= 1; ++dr)
    for (i32 dc = -1; dc <= 1; ++dc) {
      if (!dc && !dr) continue;
      if (dc && dr && !(FreeCell(here.column + dc, here.row) && FreeCell(here.column, here.row + dr))) continue;
      const i32 s = stepsAt(here.column + dc, here.row + dr);
      if (s >= 0 && s < best) {
        best = s;
        bc = here.column + dc;
        br = here.row + dr;
      }
    }
  if (bc < 0) return Unit(to - from);
  Vec3 centre;
  PathMap_CellToWorld(&centre, bc, br);
  const PathCell check = PathMap_WorldToCell(centre);
  if (check.column != bc || check.row != br) {
    // The cell's centre as the cells count: a row down is -x, a column -z.
    return Unit({static_cast<f32>(here.row - br), 0, static_cast<f32>(here.column - bc)});
  }
  return Unit(centre - from);
}

// What the player will do this frame.
struct Intent {
  Vec3 move;  // ground direction, zero: stand
  bool aim = false;
  Vec3 aimPoint;
  bool fire = false, grenade = false, reload = false, roll = false;
  i32 perkPhase = 0;  // 1 open the offer, 2 take its first row
};

Intent Decide(PlayerBot& b, const CActor* me) {
  Intent in;
  const Vec3 at = me->position;
  if (!b.homeSet) {
    // King of the Hill is won on the hill.
    b.home = Game_IsKingOfTheHill() ? Arena_GetCentre() : at;
    b.homeSet = true;
  }
  // The nearest enemy in view, the crowd around it, and who is too near.
  const ActorSighting* target = nullptr;
  f32 best = 3.4e38f;
  Vec3 away;
  i32 near = 0;
  for (const ActorSighting& s : g_seen) {
    if (s.kind != ActorSighting::kEnemy) continue;
    const f32 d = Ground(at, s.position);
    if (d < kTooClose) away = away + Unit(at - s.position) * (1.0f - d / kTooClose + 0.1f);
    if (d < kSurrounded) ++near;
    f32 sx = 0, sy = 0;
    if (d < best && OnScreen(s.position, &sx, &sy)) {
      best = d;
      target = &s;
    }
  }
  const i32 type = Game_GetType();
  const i32 step = type == kGameTutorial ? Tutorial_GetStep() : 0;
  const ActorSighting* hunted = nullptr;
  if (!target) {
    f32 nearest = 3.4e38f;
    for (const ActorSighting& s : g_seen)
      if (s.kind == ActorSighting::kEnemy && Ground(at, s.position) < nearest) {
        nearest = Ground(at, s.position);
        hunted = &s;
      }
  }
  if (target) {
    in.aim = true;
    in.aimPoint = target->position;
    in.aimPoint.y += 0.9f * kMetre;
    // Semi-automatic weapons need the button let go now and then.
    in.fire = (b.fireFrames % 8) != 7;
    i32 crowd = 0;
    for (const ActorSighting& s : g_seen)
      if (s.kind == ActorSighting::kEnemy && Ground(s.position, target->position) < kCrowdRadius) ++crowd;
    in.grenade = me->grenades > 0 && b.grenadeWait <= 0 && crowd >= kCrowdCount;
  }
  // The tutorial asks for a grenade: one goes whatever is about.
  if (step == 7 && me->grenades > 0 && b.grenadeWait <= 0) {
    in.grenade = true;
    if (!in.aim) {
      in.aim = true;
      in.aimPoint = at + Unit(b.wander.x != 0 || b.wander.z != 0 ? b.wander : Vec3{1, 0, 0}) * (4.0f * kMetre);
    }
  }
  in.reload = me->clipAmmo == 0 && me->reloadTimer <= 0 && b.reloadWait <= 0;
  if (in.reload) in.fire = false;
  in.roll = near >= kSurroundCount && b.rollWait <= 0;

  // The tutorial's crate: from the step that offers it to the one that asks
  // for a grenade, a player without grenades goes for the pickups wherever
  // they lie, and only the nearest enemies turn it away.
  const bool wantsCrate = step >= 4 && step <= 7 && me->grenades == 0;
  const ActorSighting* pickup = nullptr;
  f32 bestPickup = wantsCrate ? 3.4e38f : kPickupRange;
  for (const ActorSighting& s : g_seen) {
    if (s.kind != ActorSighting::kPickup && s.kind != ActorSighting::kWeaponPickup &&
        s.kind != ActorSighting::kHealthPickup)
      continue;
    const f32 d = Ground(at, s.position);
    if (d < bestPickup) {
      bestPickup = d;
      pickup = &s;
    }
  }
  // Where to walk.
  // The crown goes to whoever has stood on the hill longest: at its edge the
  // player backs away along it, never off it.
  if (Game_IsKingOfTheHill() && Ground(at, b.home) > kHillRange) {
    const Vec3 out = Unit(at - b.home);
    const f32 outward = away.x * out.x + away.z * out.z;
    if (outward > 0) away = away - out * outward;
    if (Ground(away, Vec3{}) < 0.05f) away = {};
  }
  if ((away.x != 0 || away.z != 0) && !(wantsCrate && pickup && near == 0)) {
    in.move = Unit(away);
  } else if (b.asideFrames > 0) {
    in.move = b.wander;
  } else {
    // Barricade and King of the Hill games keep to their objective.
    const bool stays = Game_IsBarricade() || Game_IsKingOfTheHill();
    const f32 range = Game_IsKingOfTheHill() ? kHillRange : kHomeRange;
    if (pickup && (!stays || Ground(pickup->position, b.home) < range * 2)) {
      in.move = WalkToward(b, at, pickup->position);
    } else if (stays && Ground(at, b.home) > range && b.stuckFrames > 30) {
      // The way to the objective stood still against something the map
      // does not know: aside a while, then the way again.
      const f32 angle = g_rng.Unit() * 6.2831853f;
      b.wander = {std::cos(angle), 0, std::sin(angle)};
      b.asideFrames = 30 + static_cast<i32>(g_rng.Next() % 60);
      b.stuckFrames = 0;
      in.move = b.wander;
    } else if ((stays || type == kGameTutorial) && Ground(at, b.home) > range) {
      in.move = WalkToward(b, at, b.home);
    } else if (hunted && !stays && b.stuckFrames <= 30 && b.wanderFrames <= 0) {
      // Nothing in view: go after the nearest enemy, wherever it is.
      in.move = WalkToward(b, at, hunted->position);
    } else {
      // Wander, so that the game's pickups and enemies come into view; a
      // blocked hunt wanders a while before it tries again.
      if (b.wanderFrames <= 0 || b.stuckFrames > 30) {
        const f32 angle = g_rng.Unit() * 6.2831853f;
        b.wander = {std::cos(angle), 0, std::sin(angle)};
        b.wanderFrames = 60 + static_cast<i32>(g_rng.Next() % 120);
        b.stuckFrames = 0;
        if (Ground(at, b.home) > 12.0f * kMetre) b.wander = Unit(b.home - at);
      }
      in.move = b.wander;
    }
  }
  if (Hud_GetPendingPicks(b.slot) > 0) in.perkPhase = g_PerkPanelOpen && g_PerkOfferCount > 0 ? 2 : 1;
  return in;
}

void DriveKeyboard(PlayerBot& b, const Intent& in, const CActor* me) {
  const GameSettings& s = g_GameSettings;
  f32 dx = 0, dy = 0;
  const bool moving = (in.move.x != 0 || in.move.z != 0) && ScreenDirection(me->position, in.move, &dx, &dy);
  SetKeyCode(b, s.bind_up, moving && dy < -0.38f);
  SetKeyCode(b, s.bind_down, moving && dy > 0.38f);
  SetKeyCode(b, s.bind_left, moving && dx < -0.38f);
  SetKeyCode(b, s.bind_right, moving && dx > 0.38f);
  f32 sx = 0, sy = 0;
  if (in.aim && Camera_WorldToScreen(in.aimPoint, &sx, &sy)) MoveMouse(b, sx, sy);
  // Grenade and fire share no frame: a grenade press with fire held is a kick.
  const bool grenade = in.grenade && !b.sent.mouse[0] && !b.sent.keys[s.bind_fire < 240 ? s.bind_fire : 0];
  SetKeyCode(b, s.bind_grenade, grenade);
  SetKeyCode(b, s.bind_fire, in.fire && !grenade && !in.grenade);
  SetKeyCode(b, s.bind_reload, in.reload);
  SetKeyCode(b, s.bind_jump, in.roll && moving);
  // A perk: hold the choice key; once the offer shows, its first row's number.
  SetKeyCode(b, s.bind_selectmodifier, in.perkPhase != 0);
  SetKeyCode(b, kKeyOne, in.perkPhase == 2 && (b.perkFrames++ % 4) < 2);
  if (in.perkPhase == 0) b.perkFrames = 0;
}

void DrivePad(PlayerBot& b, const Intent& in, const CActor* me) {
  const GameSettings& s = g_GameSettings;
  f32 dx = 0, dy = 0;
  const bool moving = (in.move.x != 0 || in.move.z != 0) && ScreenDirection(me->position, in.move, &dx, &dy);
  if (moving) SetStick(b, 0, dx, -dy);
  else SetStick(b, 0, 0, 0);
  f32 ax = 0, ay = 0;
  if (in.aim && ScreenDirection(me->position, Unit(in.aimPoint - me->position), &ax, &ay)) SetStick(b, 1, ax, -ay);
  const bool grenade = in.grenade && b.sent.trigger[1] == 0;
  SetPadBind(b, s.bind_grenade_controller, grenade);
  SetPadBind(b, s.bind_fire_controller, in.fire && !in.grenade);
  SetPadBind(b, s.bind_reload_controller, in.reload);
  SetPadBind(b, s.bind_jump_controller, in.roll && moving);
  SetPadBind(b, s.bind_selectmodifier_controller, in.perkPhase == 1 && (b.perkFrames % 8) < 2);
  SetPadButton(b, kPadA, in.perkPhase == 2 && (b.perkFrames % 8) < 2);
  if (in.perkPhase) ++b.perkFrames;
  else b.perkFrames = 0;
}

void Drive(PlayerBot& b) {
  const CActor* me = Player_GetActor(static_cast<u32>(b.slot));
  if (!me || !(me->health > 0)) {
    ReleaseAll(b);
    return;
  }
  // Passing every hundred kills is told, so that a script can wait for it.
  while (me->kills > b.killsLogged + 100) {
    b.killsLogged += 100;
    Console_Printf(L"Bot: player %d passed %d kills", b.slot + 1, b.killsLogged);
  }
  const Intent in = Decide(b, me);
  if (in.grenade) b.grenadeWait = 120;
  if (in.reload) b.reloadWait = 60;
  if (in.roll) b.rollWait = 90;
  --b.grenadeWait;
  --b.rollWait;
  --b.reloadWait;
  --b.wanderFrames;
  ++b.fireFrames;
  --b.asideFrames;
  if (in.move.x != 0 || in.move.z != 0) {
    if (Ground(me->position, b.lastPosition) < 0.2f) ++b.stuckFrames;
    else b.stuckFrames = 0;
  }
  b.lastPosition = me->position;
  if (b.pad < 0) DriveKeyboard(b, in, me);
  else DrivePad(b, in, me);
}

// The players this machine drives: the keyboard player and one per pad.
void Seat() {
  if (g_worldResets != g_WorldResetCalls) {
    // A new level: new players, new homes.
    for (PlayerBot& b : g_bots) ReleaseAll(b);
    g_bots.clear();
    g_worldResets = g_WorldResetCalls;
  }
  bool keyboardTaken = false;
  for (i32 slot = 0; slot < kPlayerSlots; ++slot) {
    const CActor* a = Player_GetActor(static_cast<u32>(slot));
    if (!a || !Player_IsLocal(static_cast<u32>(slot))) continue;
    const bool pad = Actor_IsPadDriven(a);
    const i32 index = pad ? Actor_GetNetOwner(a) : -1;
    auto it = std::find_if(g_bots.begin(), g_bots.end(), [&](const PlayerBot& b) { return b.slot == slot; });
    if (it != g_bots.end()) {
      if (it->pad < 0) keyboardTaken = true;
      continue;
    }
    if (!pad && keyboardTaken) continue;  // one keyboard, one bot on it
    PlayerBot b;
    b.slot = slot;
    b.pad = index;
    g_bots.push_back(b);
    if (!pad) keyboardTaken = true;
    Console_Printf(L"Bot: player %d on %ls", slot + 1, pad ? L"a pad" : L"the keyboard and mouse");
  }
}

// What the HUD says, as a player reads it (the menus' hints aside).
void ReadHudMessages() {
  u32 newest = g_lastMessageId;
  for (const HudMessage* m = g_HudMessages; m; m = m->next) {
    if (m->id <= g_lastMessageId) continue;
    newest = std::max(newest, m->id);
    // Experience pop-ups ("+100 XP") aside.
    if (m->type != 5 && m->text[0] && m->text[0] != L' ' && m->text[0] != L'+') Console_Printf(L"Bot: HUD shows \"%ls\"", m->text);
  }
  g_lastMessageId = newest;
}

// King of the Hill: who wears the crown and with how many points, as the
// HUD shows them; each change is told.
void ReadKing() {
  if (!Game_IsKingOfTheHill()) return;
  for (i32 slot = 0; slot < kPlayerSlots; ++slot) {
    const CActor* a = Player_GetActor(static_cast<u32>(slot));
    if (!a || !a->isHillLeader || (slot == g_kingLogged && a->kingPoints == g_kingPointsLogged)) continue;
    g_kingLogged = slot;
    g_kingPointsLogged = a->kingPoints;
    Console_Printf(L"Bot: player %d is king with %d points", slot + 1, a->kingPoints);
  }
}

bool ResultsShowing() {
  const i32 screen = Menu_GetScreen();
  return screen == kScreenResults || screen == kScreenScoreName || screen == kScreenMissionComplete ||
         screen == kScreenMissionFailed;
}

// The halted tutorial step: read it, then press CONTINUE with the mouse.
void PressContinue() {
  PlayerBot* kb = nullptr;
  for (PlayerBot& b : g_bots) {
    ReleaseAll(b);
    if (b.pad < 0 && !kb) kb = &b;
  }
  const i32 step = Tutorial_GetStep();
  if (step != g_loggedStep) {
    const wchar_t* text = Tutorial_GetText(step);
    Console_Printf(L"Bot: tutorial step %d: %ls", step, text ? text : L"");
    g_loggedStep = step;
    g_continueFrames = 0;
  }
  if (!kb) return;
  // Read for a moment, as a player would, then point and click.
  ++g_continueFrames;
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), H = static_cast<f32>(Gfx_GetScreenHeight());
  MoveMouse(*kb, W * 0.45f + 20.0f, H * 0.58f + 8.0f);
  if (g_continueFrames > 20) SetKeyCode(*kb, kMouseCode, (g_continueFrames % 6) < 3);
}

}  // namespace

void Bot_Start(u32 seed) {
  g_enabled = true;
  g_handsOn = true;
  g_seed = seed;
  g_rng.state = seed * 2654435761u + 1;
  g_bots.clear();
  g_lastFrame = 0xFFFFFFFFu;
  g_loggedStep = 0;
  Console_Printf(L"Bot: seed %u", seed);
}

void Bot_Stop() {
  g_enabled = false;
  g_bots.clear();
}

bool Bot_IsActive() { return g_enabled; }

void Bot_SetHandsOn(bool on) {
  if (on != g_handsOn) Console_Printf(L"Bot: hands %ls", on ? L"on" : L"off");
  g_handsOn = on;
}

bool Bot_Feed(u32 frame) {
  if (!g_enabled || frame == g_lastFrame) return false;
  g_lastFrame = frame;
  g_anyQueued = false;
  // A heartbeat on stderr (not the log), so that a watcher can tell a slow
  // run from a hung one: every 60 frames, and after any frame that ended a
  // second or more of wall time after the last beat (a loaded machine can
  // take minutes for 60 frames; only a frame that never ends is a hang).
  const auto now = std::chrono::steady_clock::now();
  if (frame % 60 == 0 || now - g_lastBeat >= std::chrono::seconds(1)) {
    g_lastBeat = now;
    // With each player's health and the living enemies, so that a long run
    // can be followed.
    std::fprintf(stderr, "Bot: frame %u", frame);
    for (const PlayerBot& b : g_bots)
      if (const CActor* me = Player_GetActor(static_cast<u32>(b.slot))) {
        std::fprintf(stderr, ", player %d at %.0f %.0f health %.0f grenades %d items", b.slot + 1,
                     static_cast<f64>(me->position.x), static_cast<f64>(me->position.z), static_cast<f64>(me->health),
                     me->grenades);
        for (size_t i = 0; i < sizeof me->itemOwned; ++i)
          if (me->itemOwned[i]) std::fprintf(stderr, " %zu", i);
      }
    if (Game_IsInGame()) {
      i32 pickups = 0;
      for (const ActorSighting& s : g_seen) pickups += s.kind != ActorSighting::kEnemy && s.kind != ActorSighting::kDefence;
      std::fprintf(stderr, ", enemies %d, pickups %d", World_CountLivingEnemies(), pickups);
      if (Game_GetType() == kGameTutorial) std::fprintf(stderr, ", tutorial step %d", Tutorial_GetStep());
      // An online soak follows both directions of the game's traffic.
      if (Net_IsOnlineGame())
        std::fprintf(stderr, ", states applied %u, client updates applied %u", g_NetGameCounts.statesApplied,
                     g_NetGameCounts.clientUpdatesApplied);
    }
    std::fprintf(stderr, "\n");
  }
  const bool playing = Game_IsInGame() && !ResultsShowing();
  if (!playing) {
    for (PlayerBot& b : g_bots) ReleaseAll(b);
    g_bots.clear();
    g_loggedStep = 0;
    g_waveLogged = 0;
    g_kingLogged = g_kingPointsLogged = -1;
    return g_anyQueued;
  }
  Seat();
  ReadHudMessages();
  ReadKing();
  // The barricade wave line of the HUD: each new wave is told, so that a
  // script can wait for it.
  if (Game_IsBarricade() && g_Game.wave != g_waveLogged) {
    g_waveLogged = g_Game.wave;
    Console_Printf(L"Bot: wave %d", g_waveLogged);
  }
  const bool halted = g_RoundModeFlags[2] != 0 && Menu_GetScreen() == kScreenNone;
  if (halted && g_handsOn) {
    PressContinue();
  } else if (halted || Menu_IsOpen() || Console_IsOpen() || !g_handsOn) {
    // The menus belong to the input script.
    for (PlayerBot& b : g_bots) ReleaseAll(b);
  } else {
    g_continueFrames = 0;
    World_ListSightings(&g_seen);
    for (PlayerBot& b : g_bots) Drive(b);
  }
  return g_anyQueued;
}
