// Character sounds: attack, attack yell, pain, die and hit, each with its
// throttle so that a crowd does not flood the mixer.
#include <cstdio>

#include "combat/combat.h"
#include "engine/engine.h"
#include "online/online.h"
#include "sound/sound.h"
#include "world/world.h"

CharacterSoundState g_CharacterSounds;

namespace {

constexpr f32 kVoiceCooldown = 0.5f;
constexpr f32 kBossPainCooldown = 3.0f;
constexpr i32 kMaxPainPerFrame = 6;

// The folder of the character's own sounds: its object definition's name.
const char* Folder(const CActor* a) {
  RegObject* d = Actor_GetDefinition(a);
  return d && !d->objectName.empty() ? d->objectName.c_str() : nullptr;
}

// The format names the file in the character's folder ("%s\\die.wav").
void PlayOwn(const CActor* a, const char* format, const Vec3* position) {
  const char* folder = Folder(a);
  if (!folder) return;
  char name[160];
  std::snprintf(name, sizeof(name), format, folder);
  Sound_PlayAt(name, position, 0);
}

void PlayNumbered(const char* format, i32 n, const Vec3* position) {
  char name[96];
  std::snprintf(name, sizeof(name), format, n);
  Sound_PlayAt(name, position, 0);
}

// The attack sound and the yell are placed only with 3D sound on.
const Vec3* AttackPlace(const CActor* a) { return g_GameSettings.sound_3d ? &a->position : nullptr; }

bool Named(const CActor* a, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (Actor_IsNamed(a, n)) return true;
  return false;
}

}  // namespace

void CharacterSounds_Reset() { g_CharacterSounds = CharacterSoundState{}; }

void CharacterSounds_BeginFrame(f32 dt) {
  g_CharacterSounds.painCount = 0;
  g_CharacterSounds.yellClock += dt;
  g_CharacterSounds.dieClock += dt;
  g_CharacterSounds.hitClock += dt;
}

void Actor_PlayAttackSound(CActor* a) {
  if (!a || a->voiceCooldown < kVoiceCooldown) return;
  a->voiceCooldown = 0;
  const char* file = nullptr;
  if (Actor_IsNamed(a, "zombiechainsaw")) {
    file = Math_RandomFloat01() > 0.5f ? "%s\\attack2.wav" : "%s\\attack.wav";
  } else if (Named(a, {"butcher", "bossgrenade", "zombiegun", "bossaxe", "brawler", "zombieminigun", "zombiebaseball",
                       "zombiewoman", "zombiefat", "zombiefatheadless"}) ||
             Actor_IsPlayerCharacter(a)) {
    file = "%s\\attack.wav";
  }
  if (!file) return;
  PlayOwn(a, file, AttackPlace(a));
  if (Net_IsOnlineGame() && Net_IsHost()) NetEvent_Post(22, a->id, 0, nullptr, nullptr);
}

void Actor_PlayAttackYell(CActor* a) {
  if (!a || g_CharacterSounds.yellClock < kVoiceCooldown) return;
  g_CharacterSounds.yellClock = 0;
  if (Actor_IsBoss(a)) {
    const bool second = Actor_IsNamed(a, "zombiechainsaw") && Math_RandomFloat01() > 0.5f;
    PlayOwn(a, second ? "%s\\attack2.wav" : "%s\\attack.wav", AttackPlace(a));
  } else {
    PlayNumbered("ambient\\attackyell%d.wav", g_CharacterSounds.yellNumber, AttackPlace(a));
  }
  if (++g_CharacterSounds.yellNumber > 6) g_CharacterSounds.yellNumber = 1;
}

void Actor_PlayPainSound(CActor* a) {
  if (!a || g_CharacterSounds.painCount >= kMaxPainPerFrame) return;
  const bool boss = Actor_IsBoss(a);
  if (a->voiceCooldown < (boss ? kBossPainCooldown : kVoiceCooldown)) return;
  a->voiceCooldown = 0;
  ++g_CharacterSounds.painCount;
  if (!Actor_GetDefinition(a)) return;
  bool own = boss || Actor_IsPlayerCharacter(a) ||
             Named(a, {"zombiewoman", "zombiefat", "zombiefatheadless", "zombiewoman2", "zombiewomanbig"});
  if (!own && Named(a, {"zombiemachete", "zombieold", "zombieoverall"})) own = Math_RandomFloat01() <= 0.5f;
  else if (!own && Actor_IsNamed(a, "zombiebaseball")) own = Math_RandomFloat01() <= 0.25f;
  if (own) PlayOwn(a, Math_RandomFloat01() <= 0.5f ? "%s\\pain2.wav" : "%s\\pain1.wav", &a->position);
  else Sound_PlayAt(Math_RandomFloat01() <= 0.5f ? "ambient\\pain2.wav" : "ambient\\pain1.wav", &a->position, 0);
  Actor_PlayHitSound(a);
}

void Actor_PlayDieSound(CActor* a) {
  if (!a || g_CharacterSounds.dieClock < 0.15f) return;
  g_CharacterSounds.dieClock = 0;
  bool own = Actor_IsBoss(a) || Actor_IsPlayerCharacter(a) ||
             Named(a, {"zombiemachete", "zombiebaseball", "zombiewoman", "zombiefat", "zombiefatheadless"});
  if (!own && Named(a, {"zombieold", "zombieoverall"})) own = Math_RandomFloat01() <= 0.25f;
  if (own && Actor_GetDefinition(a)) {
    PlayOwn(a, "%s\\die.wav", &a->position);
    return;
  }
  if (++g_CharacterSounds.dieNumber > 5) g_CharacterSounds.dieNumber = 1;
  PlayNumbered("ambient\\die%d.wav", g_CharacterSounds.dieNumber, &a->position);
}

void Actor_PlayHitSound(CActor* a) {
  if (!a || g_CharacterSounds.hitClock < 0.1f) return;
  g_CharacterSounds.hitClock = 0;
  if (++g_CharacterSounds.fleshNumber > 7) g_CharacterSounds.fleshNumber = 1;
  if (Math_RandomFloat01() <= 0.1f) Sound_PlayAt("ambient\\hit_body1.wav", &a->position, 0);
  else if (Math_RandomFloat01() <= 0.1f) Sound_PlayAt("ambient\\hit_body2.wav", &a->position, 0);
  PlayNumbered("ambient\\hit_flesh%d.wav", g_CharacterSounds.fleshNumber, &a->position);
}
