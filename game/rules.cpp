// The referee of a running level: game end, hints, clock and skill average,
// bullet time, drops, stages and barricade waves, completion, the boss timer
// and the regular spawns, in this order every frame.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "game/game.h"

#include "combat/combat.h"
#include "engine/engine.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/hitfx.h"
#include "world/world.h"

RulesState g_Rules;
RulesKillCounts g_RulesKills;
Vec3 g_ObjectivePoints[2] = {{-560, 0, 50}, {-560, 0, -170}};
f32 g_BreachPointTimer = 0;

namespace {

constexpr f32 kStandardCameraDistance = 629.9213f;

f32 Draw() { return Math_RandomFloat01(); }

// The screen fade is the level camera's opening move (0.001 at the load,
// 1 once it ends): the clock, the spawns and the start weapon wait for it.
bool FadeIdle() { return g_LevelIntroTime == 0.0f || g_LevelIntroTime == 1.0f; }

bool OnlineClient() { return Game_GetNetMode() == kNetOnline && !Net_IsHost(); }

void PlayAtVolume(const char* name, i32 percent) {
  SoundHandle h = Sound_PlayFile(name, nullptr, 0);
  if (h != kNoSound) Sound_SetVolume(h, percent * 255 / 100);
}

void Hint(u8* flag, bool due, bool show, const wchar_t* text) {
  if (*flag || !due) return;
  *flag = 1;
  if (show) Hud_AddMessage(text, 15, 15.0f);
}

void StartEndOfLevel() { Menu_StartEndOfLevel(); }

bool AnyPlayer(bool (*test)(const CActor*)) {
  for (const PlayerSlot& s : g_PlayerSlots)
    if (s.actor && test(s.actor)) return true;
  return false;
}

void AwardWave(i32 n) {
  const u32 id = Level_GetMapId();
  const i32 mode = Game_GetNetMode();
  const bool sevenBarricade = Game_IsBarricade() && id == 7;
  const bool noMinus20 = !g_Rules.pastMinus20;
  const bool noMinus200 = noMinus20 && !g_Rules.pastMinus200;
  struct Award {
    bool when;
    i32 id;
  };
  const Award awards[] = {
      {n == 2 && id == 1 && !g_Rules.crossedBarricade, ACH_LOCKDOWN},
      {id == 2 && n >= 8, ACH_HELDTHELINE},
      {mode != kNetSingle && id == 4 && n >= 20, ACH_FENCED},
      {id == 5 && n >= 16, ACH_BOOGEYMAN},
      {id == 5 && n >= 31, ACH_BOOGEYMONSTER},
      {id == 5 && n >= 15 && Level_GetObjectiveHealth() == 100.0f, ACH_KEEPER},
      {n > 3 && !AnyPlayer([](const CActor* a) { return a->coldBloodedLost != 0; }), ACH_COLDBLOODED},
      {(id == 1 || id == 4) && n > 5 && g_Rules.sentryUses == 0, ACH_BOUNCER},
      {n > 10, ACH_FORTRESS},
      {n > 15, ACH_BLOCKADE},
      {sevenBarricade && n > 20 && noMinus20, ACH_FRONTMAN},
      {sevenBarricade && n > 30 && noMinus200, ACH_SWEEPER},
      {sevenBarricade && n > 40 && noMinus200, ACH_DEFENDER},
      {Game_IsBarricade() && mode == kNetOnline && n > 10, ACH_TEAMTRAINER},
      {Game_IsBarricade() && mode == kNetOnline && n > 20, ACH_TEAMRECRUIT},
      {Game_IsBarricade() && mode == kNetOnline && n > 30, ACH_TEAMSOLDIER},
      {Game_IsBarricade() && mode == kNetOnline && n > 40, ACH_TEAMELITE},
      {Game_IsBarricade() && mode == kNetOnline && n > 50, ACH_TEAMKV},
  };
  for (const Award& a : awards)
    if (a.when) Players_AwardAchievement(a.id);
}

// The stage or wave pause; true while it ran this frame. It ends at or below
// 0, so a pause that lands on exactly 0 still restarts the counters.
bool RunWavePause(f32 dt) {
  if (g_Rules.wavePause <= 0) return false;
  g_Rules.wavePause -= dt;
  if (g_Rules.wavePause <= 0) {
    g_RulesKills.spawnedZombies = g_RulesKills.barricadeKills = 0;
    g_Rules.wavePause = 0;
    Music_Play(Music_NextTrackName(1), 1);
    Sound_SetMusicVolume(g_GameSettings.music_volume * 255 / 100);
  }
  return true;
}

void CompleteMission() {
  const i32 index = static_cast<i32>(Mission_GetIndex());
  const MissionRecord* m = Mission_GetCurrent();
  g_Rules.levelCompleted = 1;
  Camera_SetDistance(kStandardCameraDistance);
  World_RemoveLivingEnemies();
  if (g_UnlockedMission < static_cast<u32>(index + 1)) g_UnlockedMission = static_cast<u32>(index + 1);
  CActor* player = Players_FirstLocalActor();
  // The star goes in before the files are written, so the saved table holds it.
  if (player) Mission_AddStar(index);
  SaveFiles_SaveAll();
  wchar_t text[256];
  std::swprintf(text, 256, L"%ls %d: %ls: %ls", L"DAY", index + 1, m->title, L"MISSION SUCCESS!");
  Hud_AddMessage(text, 20, 4.0f);
  Players_UpdateLiving();
  PlayAtVolume("ambient\\levelcompleted.wav", g_GameSettings.music_volume);
  if (index == 17) g_MissionFlags.allUnlocked = 1;
  StartEndOfLevel();
  Stats_UploadMissionProgress();
  if (!AnyPlayer([](const CActor* a) { return a->hiddenFlag != 0; })) Players_AwardAchievement(ACH_UNTOUCHABLE);
  if (player) {
    const i32 stars = Mission_GetStars(index);
    Stats_KeepMaxA(index, static_cast<i32>(Actor_GetBankedXp(player)) + player->score);
    Stats_KeepMaxB(index, stars);
    if (Stats_AllEighteenDone()) Achievement_Unlock(ACH_WINNER, 1);
    if (index == 8) Achievement_Unlock(ACH_GUARDIAN, 1);
    if (!player->gunslingerLost && stars > 8) Achievement_Unlock(ACH_GUNSLINGER, 1);
    if (index == 6 && stars > 6) Achievement_Unlock(ACH_WALKER, 1);
  }
  Hud_SetPanelOpen(0, 0);
}

}  // namespace

void Level_SetMap7Flag(i32 which) {
  if (which == 0) g_Rules.pastMinus20 = 1;
  if (which == 1) g_Rules.pastMinus200 = 1;
}
bool Level_GetMap7Flag(i32 which) {
  return (which == 0 && g_Rules.pastMinus20) || (which == 1 && g_Rules.pastMinus200);
}

bool Game_IsRoundEndFrozen() { return g_Rules.roundEndFrozen != 0; }
f32 Game_GetSoundPitch() { return g_Rules.soundPitch; }

void Game_ResetLevelRules() {
  const i32 boss = g_Boss.cursor;
  const i32 hosted = g_GameEnd.hostedGames;
  g_Rules = RulesState{};
  g_BarricadeHitCooldown = 0;
  g_RulesKills = RulesKillCounts{};
  g_ObjectivePoints[0] = {-560, 0, 50};
  g_ObjectivePoints[1] = {-560, 0, -170};
  g_BreachPointTimer = 1.0f;
  g_Rules.pendingWeapon = Game_GetType() == kGameMissions ? Mission_GetCurrent()->weaponPickup : -1;
  g_Boss = BossState{};
  g_Boss.cursor = boss;
  g_Boss.timer = Game_GetNetMode() == kNetOnline ? 45.0f : 60.0f;
  if (Game_GetType() == kGameMissions) {
    f32 t = Mission_GetCurrent()->bossTimer;
    const i32 stars = Mission_GetStars(static_cast<i32>(Mission_GetIndex()));
    if (t >= 0 && stars > 5) t /= static_cast<f32>(stars) / 5.0f;
    g_Boss.missionCountdown = t;
  }
  g_GameEnd = GameEndState{};
  g_GameEnd.hostedGames = hosted;
  g_ObjectiveActor = nullptr;
  Menu_CancelEndOfLevel();
  Spawning_ResetLevel();
}

bool Game_IsLevelComplete() {
  if (g_GameEnd.over && Game_IsKingOfTheHill()) return true;
  const i32 type = Game_GetType();
  if (type == kGameSurvival) return false;
  if (type == kGameFreePlay)
    return Game_IsPractice() && World_CountLivingEnemies() == 0 && Game_GetKillsLeft() < 1;
  if (type == kGameMissions && Mission_GetCurrent()->bossTimer >= 0 && !g_Boss.missionSpawned) return false;
  return Game_GetKillsLeft() < 1 && World_CountLivingEnemies() == 0;
}

void Game_UpdateRules(f32 dt) {
  const i32 type = Game_GetType();
  const i32 mode = Game_GetNetMode();
  const bool missionOther = type == kGameMissions && Mission_GetIndex() != 0;

  // 1. Game end; the rules stand still while nobody lives (bodies stay).
  Game_CheckGameOver();
  const bool anyAlive = Players_AnyAlive();
  g_Rules.roundEndFrozen = anyAlive ? 0 : 1;
  if (!anyAlive || (Game_IsKingOfTheHill() && g_GameEnd.over)) return;

  // 2-3. Skill and camera hints.
  const f32 t = std::fmax(0.0f, g_Game.clock - 3.0f);
  Hint(&g_Rules.hints[0], t > 45, !missionOther && !Game_IsPractice() && mode != kNetOnline && type != kGameSurvival,
       L"Hit TAB to set your skill level");
  Hint(&g_Rules.hints[1], t > 5, !missionOther && !Game_IsPractice(),
       L"Middle Mouse or PageUp/PageDown to set camera height");

  // 4. King-of-the-hill hints.
  if (Game_IsKingOfTheHill() && mode == kNetOnline) {
    static const wchar_t* const kKoth[5] = {
        L"Get to the map center as quickly as possible", L"First player to reach the hill becomes King",
        L"Each level up as King scores you one point", L"Reach 10 King points to win the game",
        L"Kill the King to try and take over the title"};
    g_Rules.kothHintTimer += dt;
    if (g_Rules.kothHintTimer > 12) {
      g_Rules.kothHintTimer = 0;
      ++g_Rules.kothHintCount;
      if (g_Rules.kothHintCount >= 1 && g_Rules.kothHintCount <= 5)
        Hud_AddMessage(kKoth[g_Rules.kothHintCount - 1], 15, 11.0f);
    }
  }

  // 5. The doa kill counters end with the chickens.
  if (Chickens_Count() == 0)
    for (PlayerSlot& s : g_PlayerSlots)
      if (s.actor) Combat_ClearDoaKills(s.actor);

  // 6. Client throttles.
  g_ExplosionClientTimer += dt;
  g_FlashThrottleTimer += dt;
  g_BoltClientTimer += dt;

  // 7. Skill average.
  g_Rules.skillSampleTimer -= dt;
  if (g_Rules.skillSampleTimer < 0) {
    g_Rules.skillSampleTimer = 0.5f;
    Game_AddSkillSample();
  }

  // 8. Medkits.
  g_Rules.medkitTimer -= dt;
  if (g_Rules.medkitTimer <= 0) {
    g_Rules.medkitTimer = 3.0f * t;
    if ((type == kGameFreePlay || type == kGameFallback) && !OnlineClient() && Players_AnyAlive()) {
      CActor* a = Players_FirstLocalActor();
      if (mode == kNetLocalCoop && (!a || a->health <= 0 || Draw() > 0.5f)) {
        if (CActor* b = Player_GetActor(1)) a = b;
      }
      if (a) {
        Vec3 p = a->position;
        p.x += Draw() > 0.5f ? 118.11024f : -118.11024f;
        p.z += Draw() > 0.5f ? 118.11024f : -118.11024f;
        World_SpawnMedkit(&p);
      }
    }
  }

  // 9. The built-in layouts' step: the level fog.
  Level_SetupFog();

  // 10. Level timers of other parts.
  g_BarricadeHitCooldown -= dt;
  g_CombatLevel.fireSoundTimer -= dt;
  g_BloodSplatTimer = g_BloodSplatTimer > dt ? g_BloodSplatTimer - dt : 0.0f;
  g_AlertCooldown -= dt;
  g_CombatLevel.dropCooldown = std::fmax(0.0f, g_CombatLevel.dropCooldown - dt);
  g_RushTimer = std::fmax(0.0f, g_RushTimer - dt);

  // 11. Bullet time.
  {
    const bool slow = Players_AnyAliveWith(4) || !Players_AnyAlive() || Players_AnyAliveWithBoostTimer();
    f32& pitch = g_Rules.soundPitch;
    const f32 before = pitch;
    f32 target = -1;
    if (Game_IsPractice() && g_Game.optBulletTime >= 1)
      target = static_cast<f32>(100 - g_Game.optBulletTime) / 200.0f + 0.5f;
    else if (slow)
      target = 0.5f;
    if (target >= 0) {
      if (pitch > target) pitch = std::fmax(target, pitch - dt);
    } else {
      pitch = std::fmin(1.0f, pitch + dt * 0.25f);
    }
    if (pitch != before) Sound_SetPitchAll(pitch);
  }

  // 12. The protected civilian.
  if (type == kGameMissions && Mission_GetCurrent()->victim && !g_Rules.civilianHandled && !World_FindLivingNpc()) {
    g_Rules.civilianLost = 1;
    Players_KillAll();
    g_GameEnd.deathViewValue = 1.0f;  // the death view's value, as the game end sets it
    PlayAtVolume("ambient\\playerdead.wav", g_GameSettings.fx_volume);
    g_Rules.civilianHandled = 1;
  }

  // 13. The mission's starting weapon.
  if (g_Rules.pendingWeapon >= 0 && FadeIdle()) {
    Vec3 p{137.79527f, 0, 0};
    World_SpawnWeaponPickup(&p, g_Rules.pendingWeapon);
    g_Rules.pendingWeapon = -1;
  }

  // 14. Lobby progress.
  g_Rules.progressTimer -= dt;
  if (g_Rules.progressTimer < 0) {
    g_Rules.progressTimer = 60;
    if (Net_IsOnlineGame() && Net_IsHost() && Lobby_IsLocalOwner() && !Game_IsBarricade())
      // At least 1: the first frame's clock of 0 would read as "no game
      // running" and turn joiners away for a minute.
      Lobby_SetGameProgress(std::max(1, static_cast<i32>(Game_GetClock())));
  }

  // 15. The next spawn interval.
  f32 interval = g_Rules.intervalFactor;
  const i32 n = g_Game.wave;
  if (Game_IsBarricade()) {
    if (g_RulesKills.spawnedZombies >= 10 * std::max(n, 1) + 35) interval = 0.1f;
    if (g_RulesKills.spawnedZombies >= static_cast<i32>(Wave_GetSize(n))) interval = 2.5f;
    if (g_Rules.burst > 0) --g_Rules.burst;
  } else if (g_Rules.burst > 0) {
    interval = 0.1f;
    --g_Rules.burst;
  }
  g_Rules.intervalFactor -= Game_GetDifficulty() / 100.0f * dt;
  if (type == kGameMissions && Game_GetKillsLeft() < 20) interval = 0.1f;
  if (g_Rules.intervalFactor < 0.1f) g_Rules.intervalFactor = 0.1f;

  // 16. Living enemies.
  const i32 living = World_CountLivingEnemies();
  bool allowed = true;
  if (Game_IsKingOfTheHill()) World_DegradeBarricade();

  // 17. Free play: stages, barricade waves, bosses and practice completion.
  if (type == kGameFreePlay) {
    if (Game_IsStageMode()) {
      if (RunWavePause(dt)) {
        allowed = false;
      } else {
        const i32 q = 5 * n + 10;
        allowed = g_RulesKills.spawnedZombies < q;
        if (g_RulesKills.barricadeKills >= q) {
          g_Rules.wavePause = 4.0f;
          if (living == 0) {
            wchar_t text[64];
            std::swprintf(text, 64, L"%ls %d %ls", L"Stage", n, L"Complete");
            Hud_AddMessage(text, 12, 12.0f);
            ++g_Game.wave;
          }
        }
      }
    } else if (Game_IsBarricade()) {
      World_DegradeBarricade();
      if (RunWavePause(dt)) {
        allowed = false;
      } else if (g_RulesKills.barricadeKills >= static_cast<i32>(Wave_GetSize(n))) {
        g_Game.wave = n + 1;
        g_Rules.wavePause = 5.99f;
        AwardWave(n + 1);
        if (Net_IsOnlineGame() && Net_IsHost() && Lobby_IsLocalOwner()) Lobby_SetGameProgress(n + 1);
        g_Rules.intervalFactor = 1.0f / static_cast<f32>(n + 1) + 0.15f;
        PlayAtVolume("ambient\\levelcompleted2.wav", g_GameSettings.music_volume);
      }
    }
    if (!Game_IsPractice()) {
      Boss_UpdateSpawn(dt);
    } else {
      if (Game_GetKillsLeft() < 1) allowed = false;
      if (!g_Rules.levelCompleted && Game_IsLevelComplete()) {
        Camera_SetDistance(kStandardCameraDistance);
        g_Rules.levelCompleted = 1;
        Hud_AddMessage(L"PRACTICE LEVEL COMPLETED!", 12, 4.0f);
        Players_UpdateLiving();
        PlayAtVolume("ambient\\levelcompleted.wav", g_GameSettings.music_volume);
        StartEndOfLevel();
        Hud_SetPanelOpen(0, 0);
        Scores_SaveLocal(L"scores.cfg");
        Scores_SaveCloud("scores.cfg");
        Profiles_SaveLocal(L"profiles.cfg");
        Profiles_SaveCloud("profiles.cfg");
      }
    }
  }

  // 18. Missions: the boss countdown and the quota; the tutorial's cap.
  if (type == kGameMissions) {
    if (g_Boss.missionCountdown >= 0) {
      g_Boss.missionCountdown -= dt;
      if (g_Boss.missionCountdown <= 0) {
        g_Boss.missionCountdown = -1.0f;
        if (!g_Boss.missionSpawned) Mission_SpawnBoss();
      }
    }
    if (Game_GetKillsLeft() < 1) allowed = false;
  } else if (type == kGameTutorial) {
    const i32 step = Tutorial_GetStep();
    const i32 cap = step < 8 ? 10 : step < 13 ? 12 : 14;
    if (living > cap) allowed = false;
  }

  // 19.
  if (!FadeIdle() || !Players_AnyAlive() || g_Rules.levelCompleted) allowed = false;

  // 20. The tutorial.
  Tutorial_Update(dt);

  // 21. Crosshair and weapon-lock hints.
  const bool hintGame = !Game_IsKingOfTheHill() && !missionOther;
  Hint(&g_Rules.hints[2], t > 30, hintGame && type != kGameTutorial,
       L"Target attacks - including kicks - with the cursor crosshairs");
  Hint(&g_Rules.hints[3], t > 120, hintGame, L"Hit F to lock/unlock your weapon");

  // 22.
  g_Rules.spawnTimer -= dt;

  // 23. The living-enemy cap.
  i32 cap = 112;
  if (mode == kNetOnline)
    cap = 64;
  else if (type != kGameSurvival && g_Game.skillFactor > 1.0f)
    cap = static_cast<i32>(g_Game.skillFactor * 112.0f);
  if (type == kGameSurvival && mode != kNetOnline) cap += 16;
  if (living >= cap) allowed = false;

  // 24.
  if (OnlineClient() || Players_AnyAliveWithItemPower(23)) allowed = false;

  // 25. Spawn.
  if (g_Rules.spawnTimer <= 0 && allowed) {
    g_Rules.spawnTimer = interval;
    if (g_Rules.burst == 0 && Game_GetClock() > 60 && Draw() < Game_GetDifficulty() * 0.1f) g_Rules.burst = 3;
    Vec3 p;
    Zombie_PickSpawnPoint(&p);
    if (u32 bit = Zombie_PickType(0)) {
      CActor* z = World_SpawnZombie(Zombie_TypeName(bit), &p, 1.0f);
      if (z && !Actor_IsFatHeadless(z)) ++g_RulesKills.spawnedZombies;
    }
  }

  // 26. Mission success.
  if (type == kGameMissions && !g_Rules.levelCompleted) {
    // A civilian lost this frame has just killed the players: no success.
    const bool done = Mission_GetCurrent()->protect
                          ? g_Rules.civilianLost && World_CountLivingEnemies() == 0
                          : !g_Rules.civilianLost && Game_IsLevelComplete() && Menu_GetEndOfLevelDelay() == 0;
    if (done) CompleteMission();
  }

  // 27. The clock.
  if (FadeIdle()) g_Game.clock += dt;

  // 28. The surround assignment.
  if (allowed && !OnlineClient()) {
    g_Rules.surroundTimer -= dt;
    if (g_Rules.surroundTimer < 0) {
      Zombies_AssignSurround();
      g_Rules.surroundTimer = 12;
    }
  }
}
