// The game frame and the menu frame. The order of the calls in
// SteamGame_RunFrame is the game's behaviour: every subsystem's per-frame
// work has its one place here.
#include <chrono>
#include <cwchar>
#include <thread>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "movie/movie.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

f32 g_RoundEndCountdown = 0;
i32 g_FrameLimitFps = 0;
// Console switches of the frame.
u8 g_ShowSpawnPoints = 0;
u8 g_ShowFrameRate = 0;

namespace {

f32 g_timeScale = 1.0f;
u32 g_limiterLastMs = 0;
bool g_sawGameOver = false;  // the game-over flag as the last frame saw it

// The seconds from the end of a game to its results screen: the death
// view's time, as the end-of-level delay is 3000 ms.
constexpr f32 kRoundEndDelay = 3.0f;

const wchar_t* GameTypeName() {
  switch (Game_GetType()) {
    case kGameMissions: return L"Missions";
    case kGameSurvival: return L"Survival";
    case kGameFreePlay: return Game_IsBarricade() ? L"Barricade" : L"Free Play";
    case kGameTutorial: return L"Tutorial";
    default: return L"Fallback";
  }
}

// The optional frame limiter: waits until the frame's share of a second
// has passed since the last limited frame.
void LimitFrameRate() {
  if (g_FrameLimitFps <= 0) return;
  u32 period = 1000u / static_cast<u32>(g_FrameLimitFps);
  u32 now = Sys_TimeGetTime();
  u32 spent = now - g_limiterLastMs;
  if (spent < period && !Sys_IsFakeClock()) Sys_Sleep(period - spent);
  g_limiterLastMs = Sys_TimeGetTime();
}

// --realtime: a frame lasts at least its frame time of wall-clock time, so
// that the timers of processes talking to each other agree.
void KeepRealTime() {
  if (!g_RunOptions.realtime) return;
  using Clock = std::chrono::steady_clock;
  static Clock::time_point last;
  const f64 seconds = g_RunOptions.fixedFrameTime > 0 ? g_RunOptions.fixedFrameTime : 1.0 / 60.0;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<f64>(seconds));
  if (last != Clock::time_point{}) std::this_thread::sleep_until(last + period);
  last = Clock::now();
}

// The console's open/close toggle (the key left of 1).
void UpdateConsoleToggle() { Console_UpdateToggle(); }

bool SkillPanelOpen() { return g_FrameFlags[1] != 0; }

// TAB opens and closes the skill panel, which pauses the game while open.
void UpdateSkillPanel(f32 dt) {
  bool allowed = !Menu_IsOpen() && !Game_IsPractice() && Game_GetType() != kGameSurvival;
  if (!allowed) {
    if (SkillPanelOpen()) {
      Game_UpdateSkill(false);
      g_FrameFlags[1] = 0;
    }
    return;
  }
  if (Hud_CanOpenSkillPanel() && Input_WasKeyPressed(kKeyTab) && !g_KeyState[kKeyLeftShift]) {
    g_FrameFlags[1] = SkillPanelOpen() ? 0 : 1;
    g_GamePaused = g_FrameFlags[1];
    if (SkillPanelOpen()) {
      g_SkillDragging = 0;
      Actors_SavePreviousPositions();
      Enemies_PlaceGroundMarkers();
    } else {
      Game_UpdateSkill(true);
    }
  }
  if (SkillPanelOpen()) Hud_DrawSkillPanel(dt);
}

// In an online game the "+textchat" key opens the chat input.
void UpdateChatKey() {
  if (!Net_IsOnlineGame()) return;
  u8 key = g_GameSettings.bind_textchat;
  if (key == kUnboundKey || !Input_WasKeyPressed(key)) return;
  if (g_ChatState[0] || Console_IsOpen()) return;
  if (g_PerkPanelOpen && g_GameSettings.perk_mode == 1) return;
  g_ChatState[0] = 1;
  g_ChatState[2] = 1;
}

// A game that has just ended starts the round-end countdown; its passing 0
// opens the results screen.
void UpdateRoundEnd(f32 step) {
  const bool over = Game_IsGameOver();
  if (over && !g_sawGameOver) {
    g_RoundEndCountdown = kRoundEndDelay;
    Console_Printf(L"Game over: %ls, clock %.1f s", GameTypeName(), static_cast<f64>(Game_GetClock()));
  }
  g_sawGameOver = over;
  if (!(g_RoundEndCountdown > 0)) return;
  g_RoundEndCountdown -= step;
  if (g_RoundEndCountdown > 0) return;
  i32 slot = Players_FirstLocalIndex();
  if (Menu_GetScreen() == kScreenResults || slot < 0) return;
  Scores_BuildEntry(Player_GetActor(static_cast<u32>(slot)));
  Menu_SetScreen(kScreenResults);
  Console_Printf(L"Results screen");
  Players_ClearCharacterFlag();
  Hud_SetPanelOpen(slot, 0);
  Leaderboards_ShowForCurrentGame();
}

// The HUD and menus over the game (after post-processing).
void DrawHudAndMenus(f32 dt, f32 step) {
  UpdateConsoleToggle();
  if (!Menu_IsOpen()) Hud_DrawPerkSelect(step);
  Grenades_DrawFuseTimers();
  Menu_Draw(dt);
  Marker_UpdateAll(step);
  Marker_DrawAll();
  Menu_Update(dt);
  if (!Menu_IsOpen()) Hud_DrawAchievementProgress();
  Hud_DrawCommsMenu(step);
  Players_UpdateCommsTimers(step);
  if (g_ShowFrameRate) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%.0f fps", dt > 0 ? 1.0 / dt : 0.0);
    Text_Draw(8, 8, 0xFFFFFFFF, 1, 1, 0, text);
  }
  UpdateSkillPanel(dt);

  if (Menu_IsOpen()) {
    Hud_DrawCursor();
    i32 screen = Menu_GetScreen();
    if (Game_GetType() == kGameMissions && (screen == kScreenResults || screen == kScreenInGameMenu) &&
        !SkillPanelOpen())
      Hud_DrawMissionProgressBar();
    if (Net_IsOnlineGame()) Hud_DrawChatInput();
  } else if (g_LevelIntroTime == 1.0f) {
    if (!SkillPanelOpen()) {
      Hud_DrawWorldBars();
      if (!g_GameSettings.minimalhud) Turret_DrawHudBars(dt);
    }
    Hud_DrawVoiceIcons();
    Hud_UpdateStatusPanelsAll(dt);
    if (Net_IsOnlineGame()) Hud_DrawPlayerNames();
    Hud_Draw(dt, step);
    if (Game_GetType() == kGameMissions && !SkillPanelOpen()) Hud_DrawMissionProgressBar();
    if (g_HudFlag && !SkillPanelOpen() && !Game_IsHalted()) Hud_UpdatePlayerOverlaysAll(step);
    else Hud_DrawCursor();
  }
  // While the opening camera move runs, nothing of the HUD layer.

  UpdateChatKey();
  if (!Menu_IsOpen()) Hud_UpdateLevelUpPromptsAll(step);
  if (Game_IsKingOfTheHill()) Game_UpdateKingOfTheHill(step);
  Hud_UpdateMessages(dt);
}

}  // namespace

f32 Frame_GetTimeScale() { return g_timeScale; }

void Frame_SetTimeScale(f32 scale) { g_timeScale = scale > 0 && scale <= 1 ? scale : 1.0f; }

void Frame_RunMenuFrame(f32 dt) {
  Input_Update(dt);
  if (Gfx_BeginScene()) {
    Gfx_GetDevice()->Clear(kGfxClearTarget | kGfxClearZBuffer, 0xFF000000, 1.0f, 0);
    UpdateConsoleToggle();
    Menu_Update(dt);
    // The menu's background movie, then the screen over it.
    Flm_Advance();
    Flm_Draw();
    Menu_Draw(dt);
    Hud_UpdateMessages(dt);
    Hud_DrawCursor();
    Console_Draw();
    Gfx_EndScene();
  }
  Steam_RunFrame(dt);
}

void SteamGame_RunFrame() {
  LimitFrameRate();
  KeepRealTime();
  const f32 dt = Timer_ClampFrameTime(Timer_GetFrameTime());  // the frame time
  const f32 step = dt * g_timeScale;                           // the game time step
  DevStart_RunFrame(dt);
  // --show-level draws its level in place of the game and the menus.
  if (ShowLevel_IsActive()) {
    ShowLevel_RunFrame(dt);
    Steam_RunFrame(dt);
    return;
  }
  if (!Game_IsInGame()) {
    Frame_RunMenuFrame(dt);
    return;
  }
  const bool menuHold = Menu_IsOpen() && !Net_IsOnlineGame();
  // The frame's holds: the actor passes stand still under the console or a
  // menu of a local game, and while the game is paused or halted (a tutorial
  // step waiting for its CONTINUE).
  g_HoldConsole = Console_IsOpen() || menuHold ? 1 : 0;
  g_HoldPause = g_GamePaused || Game_IsHalted() ? 1 : 0;
  PlayLog_FrameBegin();

  CharacterSounds_BeginFrame(dt);

  // ---- Input, players and actors ----
  PlayLog_SimulationBegin();
  Actors_UpdateVisibility();
  Input_Update(dt);
  Players_UpdateActors(step);
  Actors_UpdateAll(step);

  // ---- Cameras and rendering set-up ----
  Camera_Update(dt, Players_GetFocusPoint());
  Render_SetupFrameTargets();
  Shadows_RenderMap();

  // ---- Rules and world objects ----
  if (!g_HoldPause) {
    if (!menuHold) Game_UpdateRules(step);
    Effects_Update(step);
    Projectile_UpdateAll(step);
    Explosions_Update(step);
    Thumper_Update(step);
    NetEvents_Age(dt);
    Chickens_Update(step);
    Saw_UpdateAll(step);
    Turbine_UpdateAll(step);
    Turret_UpdateAll(step);
    HomingShot_UpdateAll(step);
    Effect_UpdateAll(step);
    Mine_UpdateAll(step);
    Bolt_UpdateAll(step);
    Seeker_UpdateAll(step);
    World_AdvancePulsePhase(step);
  }
  PlayLog_SimulationEnd();

  // ---- The scene: world, end of round, post-processing, HUD and menus ----
  if (Gfx_BeginScene()) {
    Gfx_GetDevice()->Clear(kGfxClearTarget | kGfxClearZBuffer, 0xFF000000, 1.0f, 0);
    LevelRender_Draw();
    Actors_Render(0);
    BlobShadows_Update(step);
    Decals_Update(step);
    // On the ground: the painted blood, then the decals, then blob shadows.
    BloodLayer_Draw();
    Decals_Draw();
    BlobShadows_Draw();
    Effect_DrawAll();
    Seeker_DrawAll();
    DamageIndicators_Update(step);
    DamageIndicators_Draw();
    Billboards_Update(step);
    Billboards_Draw();
    Hud_DrawPlayerMarkers(step);
    Actors_Render(1);
    Projectile_DrawAll();
    // Blended over everything else: explosion flashes, then the particles.
    Explosions_Draw();
    Effects_Draw();
    if (g_ShowSpawnPoints) Level_MarkSpawnPoints();

    UpdateRoundEnd(step);
    if (Menu_IsOpen()) PostProcess_ResetTrail();
    PostProcess_Run(dt);
    DrawHudAndMenus(dt, step);

    // (the game's music step goes here; the stream itself refills in Sound_Update)
    Console_Draw();
    Gfx_EndScene();
  }

  // ---- Network step and physics ----
  Steam_RunFrame(dt);
  PlayLog_SimulationBegin();
  if (!g_GamePaused && !Menu_IsOpen()) Actors_MoveControllers();
  Physics_Step(dt);
  if (g_ShowPhysicsDebug) Physics_DebugRender();
  Physics_UpdateControllers();
  Players_SyncFromPhysics();
  PlayLog_SimulationEnd();

  g_ChatState[2] = 0;
  g_HudFlag = 1;
}
