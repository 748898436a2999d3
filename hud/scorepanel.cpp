// The score panel: a player's numbers at the top of the screen, and the
// place where a gained level becomes game state (picks, badge, prompt,
// sound, king points, the automatic pick).
#include <cstdio>
#include <cwchar>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "hud/hud_internal.h"
#include "menu/menu.h"
#include "online/online.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

f32 g_HudRoundValues[4] = {};
// The hold-off after a perk pick that a ranged weapon waits for: the picks,
// the cancel and the automatic pick only ever zero it, so it stays 0 and the
// panel's own open flag is what holds fire while it is open.
f32 g_HudPanelTimer = 0;

using namespace hud;

namespace {

i32 g_lastWaveSecond = -1;

f32 Clock() { return Game_GetClock(); }

// Rising and fading over the timer's life: the colour of the badge and of
// the breach points.
u32 RiseColour(f32 timer) {
  const f32 v = timer > 0.5f ? 1.0f : 2 * timer;
  return Grey4(Channel(v));
}

void DrawRisingBadge(CActor* a, f32 dt) {
  if (!(a->levelUpBadgeTimer > 0)) return;
  const f32 rate = Clock() > 180 ? 0.4f : 0.2f;
  a->levelUpBadgeTimer = Clamp(a->levelUpBadgeTimer - dt * rate, 0, 1);
  Vec2 s;
  if (!Gfx_WorldToScreen(nullptr, Vec3{a->position.x, 1, a->position.z}, &s)) return;
  GfxTexture* t = Tex(kHudLevelUp);
  if (a->isHillLeader && Tex(kHudLevelUp2)) t = Tex(kHudLevelUp2);
  const f32 h = ScreenH() / 800.0f;
  const f32 k = 1.15f * Gui_GetScale();
  const Vec2 scale{k, k};
  Sprite_DrawTexture(t, s.x - 64, s.y - 96 - 32 * h - (1 - a->levelUpBadgeTimer) * 175 * h, &scale, nullptr,
                     RiseColour(a->levelUpBadgeTimer), 0, 0);
}

void DrawBreachPoints(f32 dt) {
  if (Game_IsCustomLevel() || Game_IsBarricadeCoop() || !(g_BreachPointTimer > 0)) return;
  const u32 map = Level_GetMapId();
  if (map != 1 && map != 13) return;
  g_BreachPointTimer = Clamp(g_BreachPointTimer - dt * 0.075f, 0, 1e9f);
  if (map == 13) g_ObjectivePoints[0] = {-480, 0, 20};
  const f32 h = ScreenH() / 800.0f;
  const Vec2 scale{ScreenW() / 1920.0f, ScreenH() / 1200.0f};
  // Centred on its own width, 32 pixels right of the point.
  i32 tw = 128, th = 0;
  Texture_GetSize(Tex(kHudBreachPoint), &tw, &th);
  const i32 n = map == 1 ? 2 : 1;
  for (i32 i = 0; i < n; ++i) {
    Vec2 s;
    const Vec3 p{g_ObjectivePoints[i].x + 59.055f, 39.37f, g_ObjectivePoints[i].z};
    if (!Gfx_WorldToScreen(nullptr, p, &s)) continue;
    Sprite_DrawTexture(Tex(kHudBreachPoint), s.x + 32 - 0.5f * static_cast<f32>(tw) * scale.x,
                       s.y - (1 - g_BreachPointTimer) * 175 * h, &scale, nullptr, RiseColour(g_BreachPointTimer), 0,
                       0);
  }
}

void DrawBarricadeLines(i32 slot) {
  if (!Game_IsBarricade() || Game_IsPractice()) return;
  const i32 main = Net_IsOnlineGame() ? Players_FirstLocalIndex() : 0;
  if (slot != main) return;
  const f32 x = ScreenW() - 32, s = Gui_GetScale();
  const i32 wave = g_Game.wave;
  const bool pause = g_Rules.wavePause > 0;
  i32 left = pause ? 0 : static_cast<i32>(Wave_GetSize(wave)) - g_RulesKills.barricadeKills;
  if (left < 0) left = 0;
  wchar_t text[128];
  std::swprintf(text, 128, L"%ls %d - %ls: %d", L"Wave", wave, L"Zombie Hostiles", left);
  Text_Draw(x, 188, 0xFFFFFFFF, s, s, kTextAlignRight, text);
  if (!pause) return;
  const i32 second = static_cast<i32>(g_Rules.wavePause) % 60;
  std::swprintf(text, 128, L"%ls: %.2ds", L"Next wave in", second);
  Text_Draw(x, 160, 0xFFFFFFFF, s, s, kTextAlignRight, text);
  if (second != g_lastWaveSecond) {
    g_lastWaveSecond = second;
    PlaySound("ambient\\clocktick.wav");
  }
  // The stream's own volume, never the music_volume setting.
  i32 volume = 0;
  if (Sound_GetMusicVolume(&volume)) Sound_SetMusicVolume(volume > 1 ? volume - 1 : 0);
}

// The level-up detection of one frame.
void NoticeLevels(CActor* a, i32 slot, f32 dt) {
  const i32 mode = g_GameSettings.perk_mode;
  bool mayBank = !(mode == 1 && Actor_GetPerkPicksLeft(a) == 0);
  if (mode == 2 && Net_IsOnlineGame()) {
    a->autoPerkWait = a->autoPerkWait > 0 ? a->autoPerkWait - dt : 0.0f;
    if (a->autoPerkWait > 0) mayBank = false;
  }
  const i32 level = Actor_GetLevel(a);
  bool sounded = false, first = false;
  if (Clock() > kLevelNoticeDelay && level > a->lastNoticedLevel && mayBank) {
    const i32 gained = level - a->lastNoticedLevel;
    first = a->lastNoticedLevel == 0;
    g_TutorialFlags.levelReached = 1;
    a->pendingPerkPicks += gained;
    a->lastNoticedLevel = level;
    g_PerkLetter = 0;
    // The host keeps the points; a client's come in the host's player
    // records, and one counted here as well would end its game early.
    if (a->isHillLeader && (Net_IsHost() || !Net_IsOnlineGame())) ++a->kingPoints;
    if (!IsRemote(a)) Player_ShowLevelUp();
    if (SharedCoop()) {
      for (i32 s = 0; s < kPlayerSlots; ++s) {
        CActor* p = SlotActor(s);
        if (p && p->health > 0) p->levelUpBadgeTimer = 1.0f;
      }
    } else {
      a->levelUpBadgeTimer = 1.0f;
    }
    PlaySound("ambient\\levelup.wav");
    sounded = true;
    if (mode == 2) {
      a->autoPerkWait = 5.0f;
      if (Game_GetType() != kGameTutorial) Hud_TakeAutomaticPick(slot);
    } else if (SharedCoop()) {
      for (i32 s = 0; s < kPlayerSlots; ++s) Hud_SetLevelUpPrompt(s, 1);
    } else {
      Hud_SetLevelUpPrompt(slot, 1);
    }
  }
  // One sound per notice: a notice in the frame of the level-up is silent.
  if (mode != 2 && a->pendingPerkPicks > 0 && !a->levelUpNoticeShown) {
    Hud_ShowLevelUp(slot, level, !sounded, first);
    a->levelUpNoticeShown = 1;
  }
}

// The experience strip under the panel: the part of the level reached.
void DrawXpBar(const CActor* a, i32 slot) {
  Vec2 panel;
  Hud_GetPlayerPanelPos(slot, &panel);
  f32 fraction = 0;
  Xp_LevelFromXp(a->xp, &fraction);
  const f32 k = ScreenW() <= 800 ? ScreenW() / 1920.0f : 1.0f;
  const Vec2 scale{k, k};
  const TexRect back{0, 173, 255, 179};
  const TexRect fill{0, 179, static_cast<i32>(Clamp(fraction, 0, 1) * 256), 185};
  Sprite_DrawTexture(Tex(kHudInterface), panel.x, panel.y + 56, &scale, &back, 0xC8FFFFFF, 0, 0);
  if (fill.right > 0) Sprite_DrawTexture(Tex(kHudInterface), panel.x, panel.y + 56, &scale, &fill, 0xC8FFFFFF, 0, 0);
}

void DrawNumbers(CActor* a, i32 slot) {
  const i32 type = Game_GetType();
  const f32 W = ScreenW();
  char text[64];
  if (type == kGameSurvival && slot == 0) {
    i32 h = 0, m = 0, s = 0, c = 0;
    Time_SplitSeconds(Clock(), &h, &m, &s, &c);
    std::snprintf(text, sizeof text, "%d:%.2d:%.2d", m + 60 * h, s, c);
    Hud_DrawDigitString(text, W / 2 - 100, 15, 0xFFFFFFFF, false, false);
  }
  Vec2 panel;
  Hud_GetPlayerPanelPos(slot, &panel);
  if (type != kGameSurvival) {
    const bool shown = slot == 0 || Net_IsOnlineGame() || (LocalCoop() && !g_GameSettings.sharedxp);
    if (shown) {
      u32 xp = a->xp;
      if ((LocalCoop() || Net_IsOnlineGame()) && (Net_IsOnlineGame() ? Lobby_GetSharedXp() : g_GameSettings.sharedxp))
        xp = static_cast<u32>(Players_GetAverageXp());
      std::snprintf(text, sizeof text, "%.9u", xp);
      Hud_DrawDigitString(text, panel.x, panel.y, 0xFFFFFFFF, false, false);
    }
  }
  if (a->respawnCountdown > 0) {
    std::snprintf(text, sizeof text, "%.2d", static_cast<i32>(a->respawnCountdown));
    Hud_DrawDigitString(text, W / 2 - 20, 60, 0xFFFFFFFF, false, false);
  }
  Vec2 score;
  Hud_GetScorePos(slot, &score);
  if (type == kGameSurvival) score.x = 32;
  else if (slot == 1 && TwoPlayerCoop()) score.x = W - 196;
  const i32 value = LocalCoop() && Players_Count() > 2 ? Players_TotalScore() : a->score;
  std::snprintf(text, sizeof text, "%d", value);
  Hud_DrawDigitStringLarge(text, score.x, score.y, 0xFFFF0000);
  if (type != kGameSurvival) {
    wchar_t line[64];
    std::swprintf(line, 64, L"%ls %d", L"Level", Actor_GetLevel(a));
    Text_Draw(panel.x, panel.y + 62, Argb(229, 255, 249, 234), 0.9f, 0.8f, 0, line);
  }
}

}  // namespace

void Hud_DrawScorePanel(f32 frameTime, i32 slot) {
  CActor* a = SlotActor(slot);
  if (!Tex(kHudInterface) || !a) return;
  if (IsRemote(a)) {
    if (Game_IsKingOfTheHill() && Net_IsHost() && Clock() > kLevelNoticeDelay) {
      const i32 level = Actor_GetLevel(a);
      if (level > a->lastNoticedLevel) {
        if (a->isHillLeader) ++a->kingPoints;
        a->lastNoticedLevel = level;
      }
    }
    return;
  }
  const f32 dt = g_GamePaused ? 0.0f : frameTime;
  g_HudRoundValues[0] = g_HudRoundValues[0] > dt ? g_HudRoundValues[0] - dt : 0.0f;
  const bool skill = g_FrameFlags[1] != 0;
  if (!skill) Hud_DrawHealthBar(slot);
  const f32 y0 = 0.075f * ScreenH();
  const i32 type = Game_GetType();
  if (slot == 0 && (type == kGameMissions || type == kGameFreePlay)) {
    const TexRect icon{0, 104, 24, 128};
    Sprite_DrawTexture(Tex(kHudInterface), 17, y0, nullptr, &icon, 0xFFFFFFFF, 0, 0);
  }
  if (!skill) Hud_DrawStaminaBar(slot);
  if (type != kGameSurvival) {
    NoticeLevels(a, slot, dt);
    DrawXpBar(a, slot);
  }
  Hud_DrawMessageIcons();
  DrawRisingBadge(a, dt);
  if (slot == 0) DrawBreachPoints(dt);
  if (!(LocalCoop() && Players_Count() > 2)) {
    f32 y = y0 + 84;
    Hud_DrawPowerupList(a, slot == 1 && LocalCoop() ? ScreenW() - 196 : 16, &y);
  }
  DrawNumbers(a, slot);
  if (type == kGameMissions && Mission_GetIndex() > 0) return;
  DrawBarricadeLines(slot);
}

void Hud_ShowLevelUp(i32 slot, i32 level, bool sound, bool hint) {
  CActor* a = SlotActor(slot);
  if (!a) return;
  if (!Player_IsDead(static_cast<u32>(slot))) Hud_SetLevelUpPrompt(slot, 1);
  if (sound) PlaySound("ambient\\levelup.wav");
  // The hint goes with the first notice of a round (a level-up never leaves
  // the level at 0, so waiting for level 0 would never show it).
  (void)level;
  if (hint && Game_GetType() != kGameTutorial) Hud_AddMessage(L"LEVEL UP: SELECT PERK (HIT SPACE TO PAUSE)", 3, 4.0f);
}

void Hud_TakeAutomaticPick(i32 slot) {
  CActor* a = PickOwner(slot);
  if (a) {
    const i32 perk = Actor_ChooseAutoPerk(a);
    if (perk >= 0) {
      if (perk < kPerkCount) g_AutoPerkListsActive[AutoPerk_GetListIndex() % kAutoPerkListCount][perk] = 0;
      Perk_AddTakenMessage(slot, perk);
      Perk_Give(a, perk);
      Perk_SpendPick(a);
      g_HudPanelTimer = 0;
      a->levelUpNoticeShown = 0;
    }
  }
  g_PerkPlayer = -1;
}

bool Hud_GetObjectivePoint(i32 index, Vec3* out) {
  const bool known = index == 0 || index == 1;
  if (out) *out = known ? g_ObjectivePoints[index] : Vec3{0, 0, 0};
  return known;
}
