// The four player classes: model, weapons, the five modifier factors and
// the texts the class screen shows. An index outside 0..3 (a corrupt
// profile) reads the fallback row: the Sniper's model and texts with weapon
// rows 18 and 13 and factor 1.
#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

#include "game/game.h"

#include "combat/combat.h"
#include "engine/engine.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

struct ClassRow {
  const wchar_t* name;
  const char* model;
  i32 primaryWeapon;
  i32 secondaryWeapon;
  const wchar_t* ability;
  const wchar_t* description;
  f32 factors[kClassFactorCount];  // speed, healing, accuracy, armour, reload
};

const wchar_t* const kSniperDescription =
    L"The Sniper is a technical expert in the handling of high-velocity rifles and gets an additional 25% range on "
    L"all projectile weapons.";

const ClassRow kClasses[kClassCount] = {
    {L"Sniper", "hero", 8, 21, L"Cloak: +50% weapon range and damage", kSniperDescription,
     {1.1f, 0.9f, 1.2f, 0.8f, 1.0f}},
    {L"Gunner", "tyler", 22, 15, L"Rage: +50% damage + 100% extra Xp",
     L"The Gunner is an all-round soldier class favoring heavy weapons and trained in demolition tactics. The "
     L"Gunner deals 25% more damage with all explosives.",
     {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
    {L"Medic", "medic", 18, 6, L"Shield: +100% more damage dealt",
     L"The Medic is a heavily-armored soldier who has the ability to heal other downed players to 50 HP instead of "
     L"30 HP.",
     {0.8f, 1.2f, 0.8f, 1.2f, 1.0f}},
    {L"Scout", "scout", 14, 19, L"Flash Out: +50% damage + 100% extra Xp",
     L"The Scout is a highly mobile Special Forces soldier sent forward to deal quick damage or to distract "
     L"enemies. The Scout is capable of +25% faster jump regeneration.",
     {1.2f, 0.8f, 1.1f, 0.8f, 1.1f}},
};

const ClassRow kFallback = {L"Sniper", "hero", 18, 13, L"Cloak: +50% weapon range and damage", kSniperDescription,
                            {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}};

const ClassRow& Row(i32 playerClass) {
  return playerClass >= 0 && playerClass < kClassCount ? kClasses[playerClass] : kFallback;
}

const wchar_t* const kFactorLabels[kClassFactorCount] = {L"Speed", L"Healing", L"Targeting Accuracy", L"Armor",
                                                         L"Reload Speed"};
const wchar_t* const kFactorHelp[kClassFactorCount] = {
    L"Affects the default player movement speed.", L"Affects all health-related pickups and perks.",
    L"Affects the default enemy hitbox.", L"Affects the default player armor strength.",
    L"Affects the default player weapon reload speed."};

}  // namespace

f32 Class_GetFactor(i32 playerClass, i32 factor) {
  if (factor < 0 || factor >= kClassFactorCount) return 1.0f;
  return Row(playerClass).factors[factor];
}
f32 Class_GetSpeedFactor(i32 playerClass) { return Row(playerClass).factors[0]; }
f32 Class_GetHealingFactor(i32 playerClass) { return Row(playerClass).factors[1]; }
f32 Class_GetAccuracyFactor(i32 playerClass) { return Row(playerClass).factors[2]; }
f32 Class_GetArmorFactor(i32 playerClass) { return Row(playerClass).factors[3]; }
f32 Class_GetReloadFactor(i32 playerClass) { return Row(playerClass).factors[4]; }

i32 Class_GetPrimaryWeapon(i32 playerClass) { return Row(playerClass).primaryWeapon; }
i32 Class_GetSecondaryWeapon(i32 playerClass) { return Row(playerClass).secondaryWeapon; }
const char* Class_GetModel(i32 playerClass) { return Row(playerClass).model; }
const wchar_t* Class_GetName(i32 playerClass) { return Row(playerClass).name; }
const wchar_t* Class_GetDescription(i32 playerClass) { return Row(playerClass).description; }
const wchar_t* Class_GetAbilityText(i32 playerClass) { return Row(playerClass).ability; }

const wchar_t* Class_GetFactorLabel(i32 factor) {
  return factor >= 0 && factor < kClassFactorCount ? kFactorLabels[factor] : L"";
}
const wchar_t* Class_GetFactorHelp(i32 factor) {
  return factor >= 0 && factor < kClassFactorCount ? kFactorHelp[factor] : L"";
}

i32 Class_FromModel(const char* model) {
  if (!model) return -1;
  for (i32 c = 0; c < kClassCount; ++c)
    if (strcasecmp(model, kClasses[c].model) == 0) return c;
  return -1;
}

// ---- The class selection screen ------------------------------------------------

u32 g_SelectedClass = 0;
CActor* g_CharacterModels[kPlayerSlots] = {};

namespace {

constexpr f32 kPreviewYaw = 4.537856f;
constexpr f32 kPreviewYawMin = kPi;
constexpr f32 kPreviewYawMax = 5.5850534f;
constexpr i32 kPreviewAnimation = 29;

const char* const kButtonTextures[kClassCount] = {"textures\\classsniper.tga", "textures\\classgunner.tga",
                                                  "textures\\classmedic.tga", "textures\\classscout.tga"};
constexpr const char* kFrameTexture = "textures\\classselection.tga";

bool OnClassScreen() {
  switch (Menu_GetScreen()) {
    case kScreenProfile:
    case kScreenNewProfile:
    case kScreenCoopClasses:
    case kScreenLobbyRoom:
    case kScreenJoiningServer: return true;
    default: return false;
  }
}

f32 Width() { return static_cast<f32>(Gfx_GetScreenWidth()); }
f32 Height() { return static_cast<f32>(Gfx_GetScreenHeight()); }

// Draws the texture scaled to a square of side `size` at (x, y).
void DrawSquare(const char* name, f32 x, f32 y, f32 size, u32 argb) {
  GfxTexture* tex = Texture_Load(name);
  i32 w = 0, h = 0;
  if (!tex || !Texture_GetSize(tex, &w, &h) || w <= 0 || h <= 0) return;
  const Vec2 scale{size / static_cast<f32>(w), size / static_cast<f32>(h)};
  Sprite_DrawTexture(tex, x, y, &scale, nullptr, argb, 0, 0);
}

// Text broken into lines no wider than `width` at the scale; returns the
// number of lines drawn.
i32 DrawWrapped(f32 x, f32 y, f32 width, f32 scale, f32 lineStep, u32 argb, const wchar_t* text) {
  std::wstring line, word;
  i32 lines = 0;
  auto flush = [&] {
    if (line.empty()) return;
    Text_Draw(x, y + lineStep * static_cast<f32>(lines++), argb, scale, scale, 0, line.c_str());
    line.clear();
  };
  for (const wchar_t* p = text;; ++p) {
    if (*p && *p != L' ') {
      word += *p;
      continue;
    }
    if (!word.empty()) {
      const std::wstring tried = line.empty() ? word : line + L" " + word;
      if (!line.empty() && Text_GetWidth(scale, tried.c_str()) > width) {
        flush();
        line = word;
      } else {
        line = tried;
      }
      word.clear();
    }
    if (!*p) break;
  }
  flush();
  return lines;
}

// The part of the screen where a drag turns the preview.
bool CursorOverPreview() {
  const Vec2 corner{Width() * 0.3f, Height() * 0.1f};
  return Gui_IsMouseOver(&corner, Width() * 0.32f, Height() * 0.85f);
}

}  // namespace

void ClassSelect_Draw() {
  if (!OnClassScreen()) return;
  const i32 c = static_cast<i32>(g_SelectedClass & 0xFF);
  const f32 W = Width(), H = Height();
  const f32 s = H / 1080.0f;
  const f32 x0 = W * 0.6458333f, y0 = H * 0.37962964f;
  const f32 x = x0 + 46.0f * s;
  const f32 textScale = 0.5f * s;
  const u32 white = 0xFFFFFFFFu, grey = 0xFFE5E5E5u;
  f32 y = y0;
  for (i32 f = 0; f < kClassFactorCount; ++f) {
    ClassSelect_DrawGauge(f, x, y, Class_GetFactor(c, f) * 100.0f, Class_GetFactorLabel(f), Class_GetFactorHelp(f));
    y += 40.0f * s;
  }
  y += 20.0f * s;
  Text_Draw(x, y, white, s, s, 0, Class_GetName(c));
  y += 60.0f * s;
  const i32 lines = DrawWrapped(x, y, 256.0f * s * 1.6f, textScale, 30.0f * s, grey, Class_GetDescription(c));
  y += 30.0f * s * static_cast<f32>(lines) + 20.0f * s;
  Text_Draw(x, y, white, textScale, textScale, 0, L"Special Ability");
  y += 30.0f * s;
  Text_Draw(x, y, grey, textScale, textScale, 0, Class_GetAbilityText(c));
  y += 50.0f * s;
  Text_Draw(x, y, white, textScale, textScale, 0, L"Weaponry");
  y += 40.0f * s;
  const struct {
    const wchar_t* label;
    i32 row;
    const wchar_t* bonus;
  } weapons[] = {
      {L"Primary", Class_GetPrimaryWeapon(c), c == 0 ? L"+50%% %ls" : L"+10%% %ls"},
      {L"Secondary", Class_GetSecondaryWeapon(c), L"+5%% %ls"},
  };
  for (const auto& w : weapons) {
    const WeaponDef* def = WeaponTable_Get(w.row);
    const Vec2 icon{x, y};
    const Vec2 iconScale{s, s};
    Hud_DrawWeaponIcon(&icon, &iconScale, w.row, 0, 0);
    const f32 tx = x + 140.0f * s;
    Text_DrawF(tx, y, white, textScale, textScale, 0, L"%ls: %ls", w.label, def ? def->displayName : L"");
    Text_DrawF(tx, y + 30.0f * s, grey, textScale, textScale, 0, w.bonus, L"Damage");
    y += 80.0f * s;
  }
}

bool ClassSelect_DrawClassButton(f32 x, f32 y, i32 player, i32 playerClass) {
  if (!OnClassScreen() || playerClass < 0 || playerClass >= kClassCount) return false;
  const f32 size = Width() / 1680.0f * 128.0f;
  const Vec2 corner{x, y};
  const bool hovered = Gui_IsMouseOver(&corner, size, size);
  u8 down = 0, before = 0;
  Input_GetLeftButton(&down, &before);
  const bool clicked = hovered && down && !before;
  if (clicked) {
    g_SelectedClass = static_cast<u32>(playerClass);
    ClassSelect_CreatePreviewActor(player, playerClass);
    if (player == 0) {
      g_ProfileData.words[0] = (g_ProfileData.words[0] & 0xFF00u) | static_cast<u32>(playerClass);
    } else if (player == 1) {
      // Only the second player's own byte of the packed word changes.
      Player_SetClass(1, playerClass);
    }
    Sound_PlayRaw("gui\\set.wav", nullptr, 0);
  }
  const bool selected = (g_SelectedClass & 0xFF) == static_cast<u32>(playerClass);
  if (player == 0)
    DrawSquare(kButtonTextures[playerClass], x, y, size, selected || hovered ? 0xFFFFFFFFu : 0xBFFFFFFFu);
  if (selected) DrawSquare(kFrameTexture, x, y, size, 0xFFFF780Eu);
  if (Menu_GetScreen() == kScreenCoopClasses && Player_GetClass(1) == playerClass)
    DrawSquare(kFrameTexture, x, y, size, 0xFFFFFFFFu);
  return clicked;
}

void ClassSelect_DrawButtons(f32 dt, i32 player) {
  if (!OnClassScreen()) return;
  if (player == 0) g_SelectedClass = g_ProfileData.words[0] & 0xFF;
  ClassSelect_UpdatePreview(dt);
  if (Menu_GetScreen() == kScreenProfile) {
    const f32 W = Width(), H = Height();
    const f32 unit = W / 1680.0f;
    const f32 size = unit * 128.0f;
    for (i32 c = 0; c < kClassCount; ++c)
      ClassSelect_DrawClassButton(W * 0.125f + static_cast<f32>(c) * (size + unit * 16.0f), H * 0.43809524f, player,
                                  c);
    ClassSelect_Draw();
  }
  if (player == 0) g_ProfileData.words[0] = (g_ProfileData.words[0] & 0xFF00u) | (g_SelectedClass & 0xFF);
}

bool ClassSelect_CreatePreviewActor(i32 slot, i32 playerClass) {
  if (slot < 0 || slot >= static_cast<i32>(kPlayerSlots)) return false;
  ClassSelect_DestroyPreviewActor(slot);
  CActor* a = Actor_Create(Gfx_GetDevice(), Cal3DActor_FindByName(Class_GetModel(playerClass)));
  if (!a) return false;
  a->playerClass = playerClass >= 0 && playerClass < kClassCount ? playerClass : 0;
  a->weaponSubmeshBase = Player_WeaponSubmeshBase(playerClass);
  Actor_SetPosition(a, Vec3{-25.590551f, 0, 0});
  Actor_PlayAnimation(a, kPreviewAnimation, false, 0.3f, true, 1.0f);
  a->yaw = kPreviewYaw;
  for (i32 i = 0; i < WeaponTable_Count(); ++i) Actor_ShowSubmesh(a, a->weaponSubmeshBase + i, false);
  Actor_SelectWeapon(a, Class_GetPrimaryWeapon(playerClass), true, false, false);
  Actor_BindBones(a);
  g_CharacterModels[slot] = a;
  return true;
}

void ClassSelect_DestroyPreviewActor(i32 slot) {
  if (slot < 0 || slot >= static_cast<i32>(kPlayerSlots)) return;
  Actor_DestroyOwned(&g_CharacterModels[slot]);
}

void ClassSelect_ForgetActor(const CActor* actor) {
  for (CActor*& m : g_CharacterModels)
    if (m == actor) m = nullptr;
}

i32 ClassSelect_GetPreviewClass(i32 slot) {
  if (slot < 0 || slot >= static_cast<i32>(kPlayerSlots) || !g_CharacterModels[slot]) return 0;
  const RegObject* def = Actor_GetDefinition(g_CharacterModels[slot]);
  const i32 c = def ? Class_FromModel(def->objectName.c_str()) : -1;
  return c > 0 ? c : 0;
}

void ClassSelect_UpdatePreview(f32 dt) { ClassSelect_RenderPreview(0, dt); }

void ClassSelect_RenderPreview(i32 slot, f32 dt) {
  if (!OnClassScreen() || slot < 0 || slot >= static_cast<i32>(kPlayerSlots)) return;
  CActor* a = g_CharacterModels[slot];
  if (!a) return;
  Actor_UpdateAnimation(a, dt);
  u8 down = 0, before = 0;
  Input_GetLeftButton(&down, &before);
  const bool over = CursorOverPreview();
  // The pointer shows that the preview can be turned (the menu frame clears it).
  if (over) g_HudDragHint = 1;
  if (down && over) {
    const i32 dx = Mouse_GetDeltaX();
    if (dx > 0) a->yaw += 10.0f * dt;
    if (dx < 0) a->yaw -= 10.0f * dt;
    a->yaw = std::clamp(a->yaw, kPreviewYawMin, kPreviewYawMax);
  }

  GfxDevice* dev = Gfx_GetDevice();
  if (!dev) return;
  // Its own camera and light; the game's are put back afterwards.
  const Mat4 view = Render_GetView(), proj = Render_GetProjection();
  const Vec4 light = Render_GetLightVector();
  const LevelLight levelLight = g_LevelLight;
  const u8 fog = LevelRender_IsFogEnabled();
  const Vec3 eye{-50.0f, 60.0f, -330.0f}, at{-50.0f, 30.0f, 0};
  Render_SetViewProjection(Mat4_LookAtLH(eye, at, Vec3{0, 1, 0}),
                           Render_MakeProjection(0.7f, Width() / std::max(Height(), 1.0f), 10.0f, 2000.0f));
  Render_SetLightVector(0.3f, -0.6f, 0.74f, 0);
  g_LevelLight.ambient[0] = g_LevelLight.ambient[1] = g_LevelLight.ambient[2] = 0.35f;
  g_LevelLight.directional[0] = g_LevelLight.directional[1] = g_LevelLight.directional[2] = 1.0f;
  LevelRender_SetFogEnabled(0);
  dev->Clear(kGfxClearZBuffer, 0, 1.0f, 0);
  Actor_UpdateWeaponSubmeshes(a);
  Actor_Render(a, 0, 0);
  LevelRender_SetFogEnabled(fog);
  g_LevelLight = levelLight;
  Render_SetLightVector(light.x, light.y, light.z, light.w);
  Render_SetViewProjection(view, proj);
  Gfx_SetDefaultRenderStates(dev);
}
