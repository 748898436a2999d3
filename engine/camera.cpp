// The camera: the level's opening move, following the players from above,
// zoom, shake, the end-of-game view, the matrices and the pick ray.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "render/render.h"

f32 g_CameraShake = 0;
f32 g_LevelIntroTime = 1.0f;
CameraState g_Camera;

namespace {

constexpr f32 kFovY = 0.785398f;     // pi/4
constexpr f32 kNear = 9.84252f;      // 0.25 m
constexpr f32 kFar = 2952.76f;       // 75 m
// How the camera plays (values chosen for feel):
constexpr f32 kIntroSeconds = 4.0f;      // the level's opening move
constexpr f32 kIntroBlendStart = 0.6f;   // from here the move eases into the play view
constexpr f32 kFollowRate = 6.0f;        // 1/s, the look point's pursuit of the players
constexpr f32 kZoomRate = 4.0f;          // 1/s, the height's pursuit of the zoom
constexpr f32 kEndViewRate = 1.5f;       // 1/s, the swing to the end-of-game view
constexpr f32 kShakeDecay = 6.0f;        // 1/s, exponential
constexpr f32 kShakeFloor = 0.01f;       // inches; below this the shake stops
constexpr f32 kBehind = 0.5f;            // eye behind the look point per unit of height
constexpr f32 kZoomKeySpeed = 236.22f;   // in/s (6 m/s) with the camera keys
constexpr f32 kZoomPerNotch = 19.685f;   // in (0.5 m) per wheel notch
constexpr f32 kZoomPerPixel = 1.0f;      // in per pixel of middle-mouse drag
constexpr f32 kNudgeShare = 0.15f;       // of the way to the cursor's ground point
constexpr f32 kNudgeMax = 78.74f;        // 2 m

// The up direction that keeps screen-up towards +x whether the camera looks
// down from above or level along +x.
const Vec3 kUp = Vec3_Normalize({1, 1, 0});

// The camera's own jitter source, so that shaking does not draw from the
// game's random sequence.
u32 g_shakeSeed = 12345;
// How far the end-of-game swing has gone (0..1).
f32 g_endSwing = 0;
f32 ShakeRandom() {
  g_shakeSeed = g_shakeSeed * 1103515245u + 12345u;
  return static_cast<f32>((g_shakeSeed >> 16) & 0x7FFF) / 32767.0f * 2.0f - 1.0f;
}

f32 Approach(f32 rate, f32 dt) { return 1.0f - std::exp(-rate * dt); }

f32 Smoothstep(f32 a, f32 b, f32 t) {
  f32 x = std::clamp((t - a) / (b - a), 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

// The play view: above the look point, a little behind it (straight down
// with the overhead camera).
Vec3 PlayEye(const Vec3& look, f32 height) {
  f32 back = g_GameSettings.overheadcam ? 0.05f : kBehind;
  return {look.x - back * height, look.y + height, look.z};
}

void ScreenSize(f32* w, f32* h) {
  i32 iw = 1, ih = 1;
  Input_GetScreenSize(&iw, &ih);
  *w = static_cast<f32>(iw);
  *h = static_cast<f32>(ih);
}

// The look point moves a little towards the cursor's ground point.
Vec3 Nudge(const Vec3& look) {
  if (!g_GameSettings.cameranudge) return look;
  i32 cx = 0, cy = 0;
  Input_GetCursorPos(&cx, &cy);
  Vec3 o, d;
  Camera_GetPickRay(static_cast<f32>(cx), static_cast<f32>(cy), &o, &d);
  if (d.y > -0.01f) return look;
  f32 t = (look.y - o.y) / d.y;
  Vec3 ground = o + d * t;
  Vec3 off = (ground - look) * kNudgeShare;
  off.y = 0;
  f32 len = Vec3_Length(off);
  if (len > kNudgeMax) off = off * (kNudgeMax / len);
  return look + off;
}

// Local co-op: the height at which every player stays inside the view, a
// margin from its edges (screen up is world +x, screen right world z). 0 in
// other games.
f32 HoldPlayersHeight() {
  const Vec2 spread = Players_GetFocusSpread();
  if (spread.x <= 0 && spread.y <= 0) return 0;
  constexpr f32 kMargin = 118.11f;  // 3 m: a character and its ring
  const f32 tanHalf = std::tan(kFovY * 0.5f);
  const f32 back = g_GameSettings.overheadcam ? 0.05f : kBehind;
  const f32 reach = std::sqrt(1.0f + back * back);  // eye to ground point per unit of height
  const f32 aspect = Camera_GetAspectRatio();
  const f32 across = (spread.y + kMargin) / (tanHalf * aspect * reach);
  const f32 along = (spread.x + kMargin) / (tanHalf * reach);
  return std::max(across, along);
}

}  // namespace

void Camera_Init() {
  g_Camera = CameraState{};
  g_CameraShake = 0;
  g_LevelIntroTime = 1.0f;
  Camera_UpdateProjection();
  Console_Printf(L"Camera_Init(): OK");
}

void Camera_ResetForLevel() {
  g_Camera.eye = g_Camera.eyeCopies[0] = g_Camera.eyeCopies[1] = Vec3{};
  g_Camera.endView = false;
  g_Camera.frozen = false;
  g_Camera.missionMove = false;
  g_Camera.focus = Vec3{};
  g_CameraShake = 0;
  g_endSwing = 0;
}

f32 Camera_GetAspectRatio() {
  switch (g_VideoSettings.vid_aspectratio) {
    case 1: return 4.0f / 3.0f;
    case 2: return 16.0f / 10.0f;
    case 3: return 1.6842105f;
    default: {
      f32 w, h;
      ScreenSize(&w, &h);
      return w / h;
    }
  }
}

void Camera_UpdateProjection() {
  g_Camera.proj = Mat4_PerspectiveFovLH(kFovY, Camera_GetAspectRatio(), kNear, kFar);
}

bool Camera_IsInTransition() { return g_LevelIntroTime > 0.0f && g_LevelIntroTime < 1.0f; }

Vec3* Camera_GetEyePosition(Vec3* out) {
  if (out) *out = g_Camera.eye;
  return out;
}

void Camera_SetMinZoom(f32 h) { g_Camera.minZoom = h; }
void Camera_SetMaxZoom(f32 h) { g_Camera.maxZoom = h; }
f32 Camera_GetMaxZoom() { return g_Camera.maxZoom; }
f32 Camera_GetMinZoom() { return g_Camera.minZoom; }

void Camera_SetDistance(f32 d) {
  g_Camera.distance = g_Camera.smoothed = g_Camera.smoothedTarget = g_Camera.zoom = d;
}

f32 Camera_GetDistance() { return g_Camera.distance; }

void Camera_SetLevelStartPoints(const Vec3& target, const Vec3& start, const Vec3& end) {
  g_Camera.levelTarget = target;
  g_Camera.levelStart = start;
  g_Camera.levelEnd = end;
}

void Camera_SetMissionStartMove(const Vec3& a, const Vec3& b, const Vec3& c) {
  g_Camera.missionMove = true;
  g_Camera.missionA = a;
  g_Camera.missionB = b;
  g_Camera.missionC = c;
}

void Camera_ClearMissionStartMove() { g_Camera.missionMove = false; }

void Camera_SetEndView(const Vec3& look, const Vec3& eye) {
  g_Camera.endLook = look;
  g_Camera.endEye = eye;
  // A view with the eye on its own look point shows nothing: keep the play view.
  g_Camera.endView = Vec3_LengthSq(eye - look) > 1.0f;
}

void Camera_FreezeSmoothing() {
  g_Camera.smoothedTarget = g_Camera.smoothed;
  g_Camera.frozen = true;
}

void Camera_HandleZoomInput(f32 dt) {
  if (Console_IsOpen() || Menu_IsOpen() || g_Camera.frozen) return;
  f32 z = g_Camera.zoom;
  const GameSettings& s = g_GameSettings;
  if (s.bind_cameraup != kUnboundKey && g_KeyState[s.bind_cameraup]) z += kZoomKeySpeed * dt;
  if (s.bind_cameradown != kUnboundKey && g_KeyState[s.bind_cameradown]) z -= kZoomKeySpeed * dt;
  // The wheel away from the user brings the camera down.
  z -= static_cast<f32>(Input_GetWheelDelta()) / 120.0f * kZoomPerNotch;
  if (g_KeyState[kKeyMouseFirst + 2] && g_KeyStatePrev[kKeyMouseFirst + 2])
    z += static_cast<f32>(Mouse_GetDeltaY()) * kZoomPerPixel;
  g_Camera.zoom = std::clamp(z, std::min(g_Camera.minZoom, g_Camera.maxZoom), g_Camera.maxZoom);
}

void Camera_Update(f32 dt, const Vec3& focus) {
  CameraState& c = g_Camera;
  if (!(dt >= 0)) dt = 0;
  c.eyeCopies[0] = c.eye;

  // The opening move runs once per level, up to exactly 1.0.
  bool wasIntro = Camera_IsInTransition();
  if (wasIntro) {
    g_LevelIntroTime += dt / kIntroSeconds;
    if (g_LevelIntroTime >= 1.0f) {
      g_LevelIntroTime = 1.0f;
      Hud_ShowProgressMessage();
    }
  }

  // Following: the look point pursues the players, the height the zoom.
  bool fresh = c.focus == Vec3{} && c.eye == Vec3{};
  if (fresh || wasIntro) c.focus = focus;
  else c.focus = Vec3_Lerp(c.focus, focus, Approach(kFollowRate, dt));
  Camera_HandleZoomInput(dt);
  if (!c.frozen) c.smoothedTarget = std::max(c.zoom, HoldPlayersHeight());
  c.smoothed += (c.smoothedTarget - c.smoothed) * Approach(kZoomRate, dt);
  if (fresh) c.smoothed = c.smoothedTarget;
  c.distance = c.smoothed;

  Vec3 look = Nudge(c.focus);
  Vec3 eye = PlayEye(look, c.distance);

  if (Camera_IsInTransition()) {
    // The opening move, framed around the players: the mission's eye moves
    // from A to B looking out at C; a level's eye moves from its start to its
    // end point looking at its target. Then it eases into the play view.
    // (The mission vectors could also be read as an eye standing at C while
    // the look point moves from A to B, but every mission's C lies about
    // 100 m out, past the 75 m far plane: from there the level would not
    // show. So C is the point looked at.)
    f32 t = g_LevelIntroTime;
    Vec3 introEye, introLook;
    if (c.missionMove) {
      introEye = focus + Vec3_Lerp(c.missionA, c.missionB, t);
      introLook = focus + c.missionC;
    } else {
      introEye = focus + Vec3_Lerp(c.levelStart, c.levelEnd, t);
      introLook = focus + c.levelTarget;
    }
    if (Vec3_LengthSq(introLook - introEye) < 1.0f) introLook = introEye + Vec3{100, -1, 0};
    f32 w = Smoothstep(kIntroBlendStart, 1.0f, t);
    eye = Vec3_Lerp(introEye, eye, w);
    look = Vec3_Lerp(introLook, look, w);
  } else if (c.endView && Game_GetDeathViewValue() > 0) {
    // The end of the game swings over to its own look and eye points.
    g_endSwing = std::min(1.0f, g_endSwing + dt * kEndViewRate);
    f32 w = Smoothstep(0, 1, g_endSwing);
    eye = Vec3_Lerp(eye, c.endEye, w);
    look = Vec3_Lerp(look, c.endLook, w);
  }

  c.eyeCopies[1] = eye;
  // Shake: both points move together so the view trembles without turning.
  if (g_CameraShake > 0) {
    Vec3 j{ShakeRandom() * g_CameraShake, ShakeRandom() * g_CameraShake * 0.5f, ShakeRandom() * g_CameraShake};
    eye += j;
    look += j;
    g_CameraShake *= std::exp(-kShakeDecay * dt);
    if (g_CameraShake < kShakeFloor) g_CameraShake = 0;
  }
  c.eye = eye;
  c.lookAt = look;
  c.view = Mat4_LookAtLH(eye, look, kUp);
  Camera_UpdateProjection();
  Render_SetViewProjection(c.view, c.proj);
}

Vec3 Camera_GetUp() { return kUp; }

void Camera_GetPickRay(f32 sx, f32 sy, Vec3* origin, Vec3* direction) {
  f32 w, h;
  ScreenSize(&w, &h);
  Mat4 inv;
  Mat4_Inverse(Mat4_Multiply(g_Camera.view, g_Camera.proj), &inv);
  f32 nx = 2.0f * sx / w - 1.0f;
  f32 ny = 1.0f - 2.0f * sy / h;
  Vec3 nearP = Vec3_TransformCoord({nx, ny, 0.0f}, inv);
  Vec3 farP = Vec3_TransformCoord({nx, ny, 1.0f}, inv);
  if (origin) *origin = nearP;
  if (direction) *direction = Vec3_Normalize(farP - nearP);
}

bool Camera_WorldToScreen(const Vec3& world, f32* sx, f32* sy) {
  Vec4 p = Vec3_Transform(world, Mat4_Multiply(g_Camera.view, g_Camera.proj));
  if (!(p.w > 0)) return false;
  f32 w, h;
  ScreenSize(&w, &h);
  f32 nx = p.x / p.w, ny = p.y / p.w;
  if (sx) *sx = (nx + 1.0f) * 0.5f * w;
  if (sy) *sy = (1.0f - ny) * 0.5f * h;
  return true;
}
