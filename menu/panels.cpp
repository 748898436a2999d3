// Four self-contained panels: the score summary of a finished mission with
// its counting bonus lines, the multi-player score table, the "Friends
// Playing" ticker of the main menu and, during play, the bar of the tracked
// achievement.
#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "online/online.h"
#include "render/render.h"
#include "world/world.h"

ProgressCounters g_ProgressCounters;
i32 g_TrackedAchievement = -1;

namespace {

struct Ticker {
  i32 index = 0;
  f32 fade = 0;
  f32 speed = 1.0f;
  f32 hold = 0;
};
Ticker g_ticker;

void Thousands(wchar_t* out, size_t size, i64 value) {
  if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  Text_FormatThousands(out, size, static_cast<i32>(value), true);
}

}  // namespace

i32 Menu_ClassPictureTexture(i32 playerClass) {
  switch (playerClass) {
    case 0: return kHudClassSniper;
    case 1: return kHudClassGunner;
    case 2: return kHudClassMedic;
    // Classes outside 0..3 (from a profile or a lobby) take the fallback picture.
    default: return kHudClassScout;
  }
}

bool Menu_RankBadgeCell(i32 rank, TexRect* cell) {
  if (rank < 1 || rank > 8) return false;
  *cell = {(rank - 1) * 32, 158, rank * 32, 208};
  return true;
}

void Menu_DrawScoreSummary(const Vec2* position, const Vec2* scale) {
  CActor* a = Players_FirstLocalActor();
  if (!a || !position) return;
  const f32 sx = scale ? scale->x : 1.0f, sy = scale ? scale->y : 1.0f;
  const f32 gs = Gui_GetScale();
  const f32 x = position->x;
  const f32 ys[4] = {position->y, position->y + 18.0f * sy, position->y + 36.0f * sy, position->y + 60.0f * sy};
  static const wchar_t* const kLabels[4] = {L"Experience:", L"Life bonus:", L"Unpicked perk bonus:", L"Total Score:"};
  for (i32 i = 0; i < 4; ++i) Text_Draw(x, ys[i], 0xFFFFFFFF, gs, gs, 0, kLabels[i]);
  // Count up: at most 50 of each pool a call, each moved amount into the score.
  for (i32 i = 0; i < 2; ++i) {
    i32& pool = g_ProgressCounters.pools[i];
    if (pool <= 0) continue;
    const i32 moved = pool > 50 ? 50 : pool;
    pool -= moved;
    g_ProgressCounters.shown[i] += moved;
    Actor_AddScore(a, moved);
  }
  const i32 values[4] = {static_cast<i32>(a->xp), g_ProgressCounters.shown[0], g_ProgressCounters.shown[1], a->score};
  for (i32 i = 0; i < 4; ++i) Text_DrawF(x + 325.0f * sx, ys[i], 0xFFFFFFFF, gs, gs, kTextAlignRight, L"%d", values[i]);
}

void Menu_DrawScoreTable(Vec2* position, Vec2* scale) {
  CActor* a = Players_FirstLocalActor();
  if (!a) return;
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), H = static_cast<f32>(Gfx_GetScreenHeight());
  const f32 b = H / 8.0f;
  const bool survival = Game_GetType() == kGameSurvival;
  f32 t = 0.9f * Gui_GetScale();
  if (W <= 800) t *= 0.85f;
  const f32 icon = W / 1680.0f * 0.55f;
  if (position) *position = {W * 0.128125f, H * 0.38333333f + b};
  if (scale) *scale = {icon, icon};
  const Vec2 iconScale{icon, icon};

  // The clock.
  const f32 cx = W * 0.128125f, cy = H * 0.38333333f + b - 8.0f;
  Sprite_DrawTexture(g_HudTextures[kHudClockIcon], cx, cy, &iconScale, nullptr, 0xFFFFFFFF, 0, 0);
  i32 h = 0, m = 0, s = 0, hs = 0;
  Time_SplitSeconds(Game_GetClock(), &h, &m, &s, &hs);
  Text_DrawF(cx + 36.0f * icon, cy - 8.0f * icon, 0xFFFFFFFF, t, t, 0, L"%.2d:%.2d MIN", h * 60 + m, s);

  wchar_t number[32];
  if (!survival) {
    Thousands(number, 32, a->xp);
    Text_DrawF(W * 0.390625f, H * 0.38333333f + b, 0xFFFFFFFF, t, t, kTextAlignRight, L"Xp %ls", number);
    // The experience bar: frame, then the fill to the progress of the level.
    const f32 bx = W * 0.128125f, by = H * 0.40833333f + b;
    const Vec2 barScale{W * 0.26041666f / 252.0f, W * 0.26041666f / 252.0f};
    const TexRect frame{2, 78, 253, 86};
    Sprite_DrawTexture(g_HudTextures[kHudInterface2], bx, by, &barScale, &frame, 0xFFFFFFFF, 0, 0);
    f32 fraction = 0;
    Xp_LevelFromXp(a->xp, &fraction);
    if (fraction < 0) fraction = 0;
    if (fraction > 1) fraction = 1;
    const TexRect fill{2, 101, 2 + static_cast<i32>(251.0f * fraction), 109};
    if (fill.right > fill.left) Sprite_DrawTexture(g_HudTextures[kHudInterface2], bx, by, &barScale, &fill, 0xFF1CA084, 0, 0);
  }
  const f32 t2 = t * 0.75f;
  if (!survival) {
    Text_DrawF(W * 0.128125f, H * 0.42333335f + b, 0xFFFFFFFF, t2, t2, 0, L"%ls %d", L"LEVEL", Actor_GetLevel(a));
    Text_DrawF(W * 0.390625f, H * 0.42333335f + b, 0xFFA5A5A5, t2, t2, kTextAlignRight, L"%d %ls",
               static_cast<i32>(Xp_ToNextLevel(a->xp)), L"TO NEXT XP LEVEL");
    const i32 unpicked = a->pendingPerkPicks;
    Text_DrawF(W * 0.390625f, H * 0.4375f + b, 0xFFFFFFFF, t2, t2, kTextAlignRight, L"%d %ls%ls", unpicked,
               L"UNPICKED PERK", unpicked != 1 ? L"S" : L"");
  }
  const f32 t3 = t2 * 0.9f;
  const f32 hy = H * 0.46666667f + b;
  Text_Draw(W * 0.128125f, hy, 0xFFFFFFFF, t3, t3, 0, L"RANK");
  Text_Draw(W * 0.16458334f, hy, 0xFFFFFFFF, t3, t3, 0, L"NAME");
  if (!survival) Text_Draw(W * 0.26354167f, hy, 0xFFFFFFFF, t3, t3, 0, L"XP");
  Text_Draw(W * 0.328125f, hy, 0xFFFFFFFF, t3, t3, 0, L"KILLS");
  Text_Draw(W * 0.3625f, hy, 0xFFFFFFFF, t3, t3, 0, L"BOSS");

  f32 lx = Gui_GetScale() * 0.55f;
  const f32 ly = Gui_GetScale() * 0.75f;
  if (W <= 800) lx *= 0.9f;
  f32 y = H * 0.49166667f + b;
  const Vec2 classScale{W / 1680.0f * 0.25f, W / 1680.0f * 0.25f};
  const Vec2 rankScale{W / 1680.0f * 0.5f, W / 1680.0f * 0.5f};
  for (i32 slot = 0; slot < kPlayerSlots; ++slot) {
    CActor* p = Player_GetActor(slot);
    if (!p) continue;
    const f32 ix = W * 0.16458334f;
    Sprite_DrawTexture(g_HudTextures[Menu_ClassPictureTexture(Player_GetClass(slot))], ix, y - H / 240.0f, &classScale,
                       nullptr, 0xFFFFFFFF, 0, 0);
    wchar_t name[13] = {};
    const wchar_t* full = Player_GetDisplayName(slot);
    if (full) {
      std::wcsncpy(name, full, 12);
      name[12] = 0;
    }
    const f32 nx = ix + W * 0.020833334f;
    const f32 nw = Text_Draw(nx, y, 0xFFFFFFFF, lx, ly, 0, name);
    TexRect cell;
    if (Menu_RankBadgeCell(p->playerRank, &cell))
      Sprite_DrawTexture(g_HudTextures[kHudLobbyBack], nx + nw + 5.0f, y, &rankScale, &cell, 0xFFFFFFFF, 0, 0);
    if (!survival) {
      // The banked experience comes in points, already scaled.
      Thousands(number, 32, static_cast<i64>(p->xp) + static_cast<i64>(Actor_GetBankedXp(p)));
      Text_Draw(W * 0.26354167f, y, 0xFFFFFFFF, lx, ly, 0, number);
    }
    const i32 bosses = __builtin_popcount(p->bossKillMask);
    Thousands(number, 32, p->kills - bosses > 0 ? p->kills - bosses : 0);
    Text_Draw(W * 0.328125f, y, 0xFFFFFFFF, lx, ly, 0, number);
    Thousands(number, 32, bosses);
    Text_Draw(W * 0.3625f, y, 0xFFFFFFFF, lx, ly, 0, number);
    y += H * 0.03f;
  }
}

void Gui_ResetFriendsTicker() { g_ticker = Ticker{}; }

i32 Menu_DrawFriendsTicker(f32 dt) {
  if (!Steam_IsRunning()) return -1;
  Friends_UpdateTimed(dt);
  const i32 count = Friends_GetCount();
  if (count <= 0) return -1;
  // The list may have shrunk since the last frame.
  if (g_ticker.index < 0 || g_ticker.index >= count) g_ticker.index = 0;
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), H = static_cast<f32>(Gfx_GetScreenHeight());
  const f32 x = W * 0.5952381f, y = static_cast<f32>(static_cast<i32>(H * 0.8506944f));
  const f32 s = 0.8f * Gui_GetScale();
  const f32 headingW = Text_DrawF(x, y, 0xFFA5A5A5, s, s, 0, L"%ls: %d", L"Friends Playing", count);

  if (g_ticker.hold > 0) {
    g_ticker.hold -= dt;
    if (g_ticker.hold < 0) g_ticker.hold = 0;
    g_ticker.fade = 1.0f;
  } else {
    g_ticker.fade += g_ticker.speed * dt;
    if (g_ticker.fade > 1.0f && g_ticker.speed > 0) {
      g_ticker.fade = 1.0f;
      g_ticker.hold = 2.0f;
      g_ticker.speed = -g_ticker.speed;
    } else if (g_ticker.fade < 0.0f) {
      g_ticker.fade = 0.0f;
      g_ticker.speed = 1.0f;
      g_ticker.index = g_ticker.index + 1 >= count ? 0 : g_ticker.index + 1;
    }
  }
  const i32 index = g_ticker.index;
  const wchar_t* name = Friends_GetName(index);
  if (!name) name = L"";
  const f32 nx = x + headingW + 46.0f;
  f32 nameW = Text_GetWidth(s, name);
  if (nameW < 50.0f) nameW = 50.0f;
  const ScreenRect box{static_cast<i32>(nx), static_cast<i32>(y + 8.0f), static_cast<i32>(nx + nameW),
                       static_cast<i32>(y + 48.0f)};
  if (Input_IsCursorInRect(box)) {
    if (Gui_WasLeftClicked()) return index;
    Text_Draw(nx, y, 0xFFFFFFFF, s, s, 384, name);
    g_ticker.hold = 1.0f;
  } else {
    const u32 alpha = static_cast<u32>(g_ticker.fade * 255.0f) & 0xFF;
    Text_Draw(nx, y, (alpha << 24) | 0x8C8C8C, s, s, 0, name);
  }
  if (TextureHandle avatar = Friends_GetAvatarTexture(index)) {
    const f32 aw = static_cast<f32>(Friends_GetAvatarWidth(index)), ah = static_cast<f32>(Friends_GetAvatarHeight(index));
    if (aw > 0 && ah > 0) {
      const Vec2 avScale{28.0f * 0.8f / aw, 28.0f * 0.8f / ah};
      Sprite_DrawTexture(avatar, nx - 25.6f, y, &avScale, nullptr, 0xFFFFFFFF, 0, 0);
    }
  }
  return -1;
}

i32 Menu_GetFriendsTickerIndex() { return g_ticker.index; }

void Hud_DrawAchievementProgress() {
  if (!Steam_IsRunning() || g_TrackedAchievement < 0) return;
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), H = static_cast<f32>(Gfx_GetScreenHeight());
  const f32 x = W * 0.5f - 87.5f, y = H * 0.8f;
  const f32 s = 0.75f * Gui_GetScale();
  wchar_t name[128] = {};
  bool achieved = false;
  if (!Achievement_GetInfo(g_TrackedAchievement, name, 128, nullptr, 0, &achieved) || achieved) return;
  Text_Draw(x + 3.0f, y - 24.0f, 0xFFFFFFFF, s, s, 16, name);
  const TexRect back{81, 104, 256, 122};
  i32 current = 0, goal = 0;
  if (Stats_GetAchievementProgress(-1, g_TrackedAchievement, &goal, &current) && goal > 0) {
    if (current > goal) current = goal;
    if (current < 0) current = 0;
    Sprite_DrawTexture(g_HudTextures[kHudInterface], x, y, nullptr, &back, 0x99FFFFFF, 0, 0);
    const i32 width = static_cast<i32>(169.0f * static_cast<f32>(current) / static_cast<f32>(goal));
    if (width > 0) {
      const TexRect fill{84, 152, 84 + width, 167};
      Sprite_DrawTexture(g_HudTextures[kHudInterface], x + 3.0f, y + 3.0f, nullptr, &fill, 0xCCFFFFFF, 0, 0);
    }
    Text_DrawF(x + 179.0f, y, 0xFFFFFFFF, s, s, 16, L"%d/%d", current, goal);
  } else {
    Sprite_DrawTexture(g_HudTextures[kHudInterface], x, y, nullptr, &back, 0x99999999, 0, 0);
    Text_Draw(x + 179.0f, y, 0x99999999, s, s, 16, L"N/A");
  }
}
