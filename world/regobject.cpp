// The object registry: "registry.txt" read into RegObject records, the model
// template of every record, and the built-in stat table applied last.
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "world/world.h"
#include "world/world_internal.h"

namespace {

RegObject* g_regHead = nullptr;
u32 g_regNextIndex = 0;  // never reset

// The unsigned decimal number at the start of a value, 0 when none.
u32 LeadingNumber(const char* v) {
  u32 n = 0;
  if (!v) return 0;
  while (*v >= '0' && *v <= '9') {
    u32 d = static_cast<u32>(*v - '0');
    if (n > (0xFFFFFFFFu - d) / 10) return 0xFFFFFFFFu;  // saturate huge numbers
    n = n * 10 + d;
    ++v;
  }
  return n;
}

struct FlagKey {
  const char* key;
  u32 bit;
};

constexpr FlagKey kFlagKeys[] = {
    {"NOMIPMAP", kRegNoMipmap},
    {"DESTRUCTIBLE", kRegDestructible},
    {"SOUNDFX", kRegSoundFx},
    {"AREASENSITIVE", kRegAreaSensitive},
    {"NOTRANSLUCENCY", kRegNoTranslucency},
    {"AFFECTAREA", kRegAffectArea},
    {"BODYPART", kRegBodyPart},
    {"DELETEONDESTRUCTION", kRegDeleteOnDestruction},
    {"PHYSICS", kRegPhysics},
    {"VISIBLE", kRegVisible},
    {"SOLID", kRegSolid},
    {"PARTICLEEMITTER", kRegParticleEmitter},
    {"TRIGGER", kRegTrigger},
    {"AICAPABLE", kRegAiCapable},
    {"ENDEFFECTOR", kRegEndEffector},
    {"MOTION", kRegMotion},
    {"CONTROLLABLE", kRegControllable},
    {"PIVOTED", kRegPivoted},
    {"SHADOWRECEIVER", kRegShadowReceiver},
    {"SHADOWCASTER", kRegShadowCaster},
    {"NOFOG", kRegNoFog},
    {"SETONFLOOR", kRegSetOnFloor},
    {"WEAPON", kRegWeapon},
    {"WEAPONNONPCFIRE", kRegWeaponNoNpcFire},
    {"TARGETING", kRegTargeting},
    {"COLLECTIBLE", kRegCollectible},
    {"COLLECTOR", kRegCollector},
};

// One row of the built-in stat table; a negative value leaves the field.
struct StatRow {
  const char* name;
  f32 hitPoints, speedMod, damage, damageRadius, attackRange;
  u8 boss;  // the seven bosses
};

constexpr f32 kNo = -1.0f;
constexpr StatRow kStatTable[] = {
    {"hero", 100, 1.0f, kNo, kNo, 15.748f, 0},
    {"zombiewhite", 250, 1.0f, 25, 35.4331f, 25.5906f, 0},
    {"zombiefat", 500, 1.0f, 40, 46.063f, 25.5906f, 0},
    {"zombiefatheadless", 500, 1.0f, 40, 46.063f, 25.5906f, 0},
    {"zombieoverall", 250, 0.9f, 30, 35.4331f, 25.5906f, 0},
    {"zombieoverall2", 300, 1.0f, 30, 40.748f, 25.5906f, 0},
    {"zombieold", 250, 0.6f, 25, 35.4331f, 25.5906f, 0},
    {"zombiemachete", 500, 1.0f, 25, 35.4331f, 25.5906f, 0},
    {"zombiewoman", 150, 1.0f, 25, 35.4331f, 25.5906f, 0},
    {"zombienurse", 150, 1.0f, 25, 35.4331f, 25.5906f, 0},
    {"zombieattendant", 150, 0.85f, 25, 35.4331f, 25.5906f, 0},
    {"zombiebomber", 300, 0.8f, 25, 35.4331f, 25.5906f, 0},
    {"zombiepatient", 150, 1.0f, 25, 35.4331f, 25.5906f, 0},
    {"zombiepatient2", 150, 0.9f, 25, 35.4331f, 25.5906f, 0},
    {"zombiebaseball", 400, 1.0f, 25, 35.4331f, 25.5906f, 0},
    {"zombiewoman2", 150, 1.0f, 25, 35.4331f, 25.5906f, 0},
    {"zombiewomanbig", 225, 0.68f, 35, 35.4331f, 25.5906f, 0},
    {"zombieblack", 150, 1.0f, 25, 35.4331f, 25.5906f, 0},
    {"zombieblack2", 200, 0.8f, 25, 35.4331f, 25.5906f, 0},
    {"zombiethin", 250, 1.0f, 25, 35.4331f, 25.5906f, 0},
    {"zombiegun", 20000, 1.2f, 25, 62.0079f, 39.3701f, 1},
    {"zombieminigun", 20000, 1.2f, 25, 62.0079f, 39.3701f, 1},
    {"brawler", 60000, 2.0f, 25, 35.4331f, 39.3701f, 1},
    {"bossaxe", 37500, 2.5f, 25, 62.0079f, 39.3701f, 1},
    {"zombiechainsaw", 35000, 2.15f, 25, 62.0079f, 39.3701f, 1},
    {"bossgrenade", 32500, 1.65f, 20, 44.2913f, 39.3701f, 1},
    {"butcher", 40000, 1.75f, 40, 46.063f, 39.3701f, 1},
};

void ApplyStatTable() {
  for (const StatRow& row : kStatTable) {
    RegObject* o = RegObject_FindByName(row.name);
    if (!o) continue;
    if (row.hitPoints >= 0) o->hitPoints = row.hitPoints;
    if (row.speedMod >= 0) o->speedMod = row.speedMod;
    if (row.damage >= 0) o->damage = row.damage;
    if (row.damageRadius >= 0) o->damageRadius = row.damageRadius;
    if (row.attackRange >= 0) o->attackRange = row.attackRange;
    if (row.boss) {
      o->attackDelay = 2.2f;
      o->knockThreshold = 250;
    }
  }
}

RegObject* NewRecord() {
  RegObject* o = new RegObject;
  o->index = g_regNextIndex++;
  return o;
}

void Link(RegObject* o) {
  o->next = g_regHead;
  g_regHead = o;
}

}  // namespace

RegObject* RegObject_GetListHead() { return g_regHead; }

int RegObject_Count() {
  int n = 0;
  for (RegObject* o = g_regHead; o; o = o->next) ++n;
  return n;
}

bool RegObject_SetProperty(RegObject* o, const char* key, const char* value) {
  if (!o || !key) return false;
  if (!value) value = "";
  const u32 n = LeadingNumber(value);
  const f32 nf = static_cast<f32>(n);
  auto is = [key](const char* k) { return World_EqualNoCase(key, k); };

  if (is("OBJECTNAME")) { o->objectName = value; return true; }
  if (is("LINKEDOBJECTNAME")) { o->linkedObjectName = value; return true; }
  if (is("FILENAME")) { o->fileName = std::string(value) + ".cfg"; return true; }
  if (is("SHADOW")) { o->shadow = value; return true; }
  if (is("MAXVELOCITY")) { o->maxVelocity = nf; return true; }
  if (is("ACCELERATION")) { o->acceleration = nf; return true; }
  if (is("NUMMORPHTARGETS")) { o->numMorphTargets = static_cast<i32>(n); return true; }
  if (is("DAMAGE")) { o->damage = nf; return true; }
  if (is("DAMAGERADIUS")) { o->damageRadius = nf / 100.0f; return true; }
  if (is("ZOOMCONTROL")) { o->zoomControl = nf / 100.0f; return true; }
  if (is("SPEEDMOD")) {
    f32 s = nf / 100.0f;
    o->speedMod = s < 0.5f ? 0.5f : (s > 1.5f ? 1.5f : s);
    return true;
  }
  if (is("ARMOR")) { o->hitPoints = nf; return true; }
  if (is("RANGE")) { o->range = nf; return true; }
  if (is("SCALE")) { o->scale = nf / 100.0f; return true; }
  for (const FlagKey& f : kFlagKeys) {
    if (!is(f.key)) continue;
    if (f.bit == kRegVisible) {
      if (n == 0) o->flags &= ~kRegVisible;
    } else if (f.bit == kRegTargeting) {
      if (World_EqualNoCase(value, "area")) o->flags |= kRegTargeting;
    } else if (n != 0) {
      o->flags |= f.bit;
    }
    return true;
  }
  if (is("SOUNDLOOP")) { if (n != 0) o->soundLoop = 1; return true; }
  if (is("VEHICLETYPE") || is("MATERIAL")) return true;
  if (is("COLLISIONMASK")) {
    if (World_EqualNoCase(value, "AABB")) o->flags |= kRegCollisionMask;
    return true;
  }
  if (is("FIRINGRATE")) { o->firingRate = static_cast<i32>(n); return true; }
  if (is("FIREDELAY")) { o->fireDelay = static_cast<i32>(n); return true; }
  if (is("MAXUNITS")) { o->maxUnits = static_cast<i32>(n); return true; }
  if (is("NUMSUBUNITS")) { o->numSubUnits = static_cast<i32>(n); return true; }
  if (is("ZOOMFACTOR")) { o->zoomFactor = nf; return true; }
  if (is("MUZZLEVELOCITY")) { o->muzzleVelocity = nf; return true; }
  if (is("NUMBARRELS")) { o->numBarrels = static_cast<i32>(n); return true; }
  if (is("GAMEID")) { o->gameId = static_cast<i32>(n); return true; }
  if (is("WEAPONID")) { o->weaponId = static_cast<i32>(n); return true; }
  if (is("PROJECTILEACCELERATION")) { o->projectileAcceleration = nf / 100.0f; return true; }
  if (is("SMOKETRAIL")) { o->smokeTrail = n != 0; return true; }
  if (is("AIPRIORITY")) { o->aiPriority = static_cast<i32>(n); return true; }
  if (is("COVER")) { if (n != 0) o->flags |= kRegCover; return true; }
  if (is("TEAMID")) {
    if (World_EqualNoCase(value, "NEUTRAL")) o->teamId = kTeamNeutral;
    else if (World_EqualNoCase(value, "FRIEND")) o->teamId = kTeamFriend;
    else if (World_EqualNoCase(value, "FOE")) o->teamId = kTeamFoe;
    return true;
  }
  if (is("MAXINSTANCES")) { o->maxInstances = static_cast<i32>(n); return true; }
  if (is("PRELOAD")) { o->preload = n != 0; return true; }
  if (is("USEHWSKINNING")) { o->useHwSkinning = n != 0; return true; }
  if (is("USEPERPIXELLIGHTING")) { o->perPixelLighting = n != 0; return true; }
  return false;
}

int RegObject_ParseBuffer(const char* text, size_t size, const char* pathForLog) {
  if (!text) return 0;
  const char* path = pathForLog ? pathForLog : "";
  // A record is kept only once a line of its own was read, so a section line
  // at the end of the file leaves no empty record behind.
  RegObject* cur = NewRecord();
  bool curUsed = false;
  bool sawSection = false;
  int made = 0;
  int lineNo = 0;
  size_t pos = 0;
  std::string line;
  while (pos < size) {
    size_t end = pos;
    while (end < size && text[end] != '\n' && text[end] != '\0') ++end;
    line.assign(text + pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (end < size && text[end] == '\0') {
      pos = size;  // an embedded NUL ends the text
    } else {
      pos = end + 1;
    }
    ++lineNo;

    if (!line.empty() && line[0] == '[') {
      if (sawSection && curUsed) {
        Link(cur);
        ++made;
        cur = NewRecord();
        curUsed = false;
      }
      sawSection = true;
      continue;
    }
    if (line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '/' || line[0] == '#') continue;

    if (line.back() == ';') {
      line.pop_back();
    } else {
      Console_Printf(L"Missing semicolon in line: %d %hs parsing: %hs", lineNo, line.c_str(), path);
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      Console_Printf(L"No data or corrupted data found in line: %d'%hs' parsing: %hs", lineNo, line.c_str(), path);
      continue;
    }
    std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + 1);
    curUsed = true;
    if (!RegObject_SetProperty(cur, key.c_str(), value.c_str()))
      Console_Printf(L"Unknown assignment data found in line: %d'%hs' parsing: %hs", lineNo, line.c_str(), path);
  }
  if (curUsed) {
    Link(cur);
    ++made;
  } else {
    delete cur;
  }
  return made;
}

int RegObject_RegisterObjects(const char* path) {
  RegObject_FreeAll();
  if (!path) return 0;
  u32 size = 0;
  u8* buf = File_LoadA(path, &size);
  if (!buf) {
    Console_Printf(L"Cannot read %hs", path);
    return 0;
  }
  int n = RegObject_ParseBuffer(reinterpret_cast<const char*>(buf), size, path);
  delete[] buf;
  return n;
}

int RegObject_LoadAll(bool progress) {
  const int count = RegObject_Count();
  const u32 start = Sys_TimeGetTime();
  int i = 0;
  f32 stepped = 0;  // the time the network step has been given so far
  for (RegObject* o = g_regHead; o; o = o->next, ++i) {
    if (progress) {
      f32 elapsed = static_cast<f32>(Sys_TimeGetTime() - start) / 1000.0f;
      Gfx_DrawLoadingProgress(L"", count ? i * 100 / count : 100, elapsed);
      // The step takes the time since its last call, as in a frame.
      Steam_RunFrame(elapsed - stepped);
      stepped = elapsed;
    }
    if (!o->loaded) {
      o->modelTemplate = Cal3DActor_Create(Gfx_GetDevice(), o->fileName.empty() ? nullptr : o->fileName.c_str(),
                                           o->objectName.empty() ? nullptr : o->objectName.c_str(),
                                           o->useHwSkinning, o->numMorphTargets);
      if (!o->modelTemplate) Console_Printf(L"Cal3DActor_Create() %hs Failed", o->fileName.c_str());
      o->loaded = 1;
    }
  }
  if (progress) Gfx_DrawLoadingProgress(L"", 100, static_cast<f32>(Sys_TimeGetTime() - start) / 1000.0f);
  ApplyStatTable();
  int withTemplate = 0;
  for (RegObject* o = g_regHead; o; o = o->next)
    if (o->modelTemplate) ++withTemplate;
  return withTemplate;
}

RegObject* RegObject_FindByName(const char* name) {
  if (!name) return nullptr;
  for (RegObject* o = g_regHead; o; o = o->next)
    if (!o->objectName.empty() && World_EqualNoCase(o->objectName.c_str(), name)) return o;
  return nullptr;
}

RegObject* RegObject_FindById(u32 index) {
  for (RegObject* o = g_regHead; o; o = o->next)
    if (o->index == index) return o;
  return nullptr;
}

void RegObject_FreeAll() {
  while (g_regHead) {
    RegObject* o = g_regHead;
    g_regHead = o->next;
    // Templates keep a pointer to their record: let none dangle.
    for (Cal3DActor* t = g_Cal3DActors; t; t = t->next)
      if (t->regObject == o) t->regObject = nullptr;
    delete o;
  }
}
