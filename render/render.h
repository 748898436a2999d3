// Renderer: what the other subsystems may call of it.
#pragma once

#include "engine/types.h"

// ---- Level meshes (chunk files; see docs/level-format.md) --------------------

struct LevelMesh;
struct LevelHelper;

// Reads a chunk file (retried with the extension ".gls"); null when neither
// reads. loadMaterials: the materials' textures are loaded for drawing (only
// while LevelMesh_SetLoadTextures is on). Delete the result after
// LevelMesh_Release.
LevelMesh* LevelMesh_Load(const char* path, u8 loadMaterials);
// Frees a mesh's buffers; the object stays valid (empty) until deleted.
void LevelMesh_Release(LevelMesh* mesh);
// Frees the buffers of every level mesh still alive.
void LevelMesh_FreeAll();
// Whether later loads read their materials' textures.
void LevelMesh_SetLoadTextures(u8 on);
// Copies the names of the named points that start with prefix (case as
// written) into the collected-name list; returns their number.
int LevelMesh_CollectHelpersByPrefix(const LevelMesh* scene, const char* prefix);
// The i-th collected name, or null.
const char* LevelMesh_GetCollectedName(int index);
// The first named point equal to name ignoring case (only the first n
// characters when n is not -1): writes its position plus the mesh origin and
// returns its index, or -1.
int LevelMesh_GetHelperPosition(const LevelMesh* scene, const char* name, Vec3* out, int n);
// The named point of that index, or null.
const LevelHelper* LevelMesh_GetHelper(const LevelMesh* scene, int index);
// The point's rotation in radians with x negated; index or -1.
int LevelMesh_GetHelperRotation(const LevelMesh* scene, const char* name, Vec3* out, int n);

// The triangles of a mesh as the physics cooking reads them: positions first
// in each vertex (stride bytes apart), three 16-bit indices per face.
struct LevelCollisionView {
  u32 faceCount = 0;
  u32 vertexCount = 0;
  u32 attributeCount = 0;
  u32 vertexStride = 0;
  const f32* positions = nullptr;
  const u16* indices = nullptr;
};
LevelCollisionView LevelMesh_GetCollisionView(const LevelMesh* mesh);

// Releases the device buffers made for drawing a mesh (nothing when none).
void LevelMeshGpu_Release(LevelMesh* mesh);

// ---- World effects -----------------------------------------------------------

struct CActor;
class GfxTexture;
struct EffectInstance;
struct EmitterTemplate;
struct Emitter;
struct Billboard;
struct BlobShadow;
struct Explosion;

// Makes the effect templates (once, at start-up); ids are FxTemplateId.
void Effects_CreateTemplates();
// Spawns one instance of a template. Null for an unknown id, a null position
// or a full pool; with force set a full pool first loses its newest instance.
EffectInstance* Effects_Spawn(i32 templateId, u8 force, const Vec3* position, const Vec3* velocity,
                              const Vec3* extra, f32 scale);
void Effects_RemoveByOwner(const CActor* owner);
void Effects_ClearInstances();
int Effects_GetCount();
// Advances instances and emitters (emitters follow their owners).
void Effects_Update(f32 dt);

// The emitter templates the world uses.
const EmitterTemplate* Emitter_GetTemplate(int which);  // 0 gib trail, 1 and 2 blood
Emitter* Emitter_Create(const EmitterTemplate* tmpl, const Vec3* position, const CActor* owner);
void Emitter_SetOwner(Emitter* emitter, const CActor* owner);
void Emitters_RemoveByOwner(const CActor* owner);
void Emitters_Clear();
int Emitters_GetCount();

// Six rising item particles and a glow 19.7 above the point.
void Fx_SpawnItemGlow(const Vec3* position);
// particledetail + 1 dust effects, throttled unless forced.
void Fx_SpawnDust(const Vec3* position, const Vec3* velocity, u8 force);
// Up to 8 blood-splat decals along the direction (see numpatches).
void Fx_SpawnBloodSplats(const Vec3* position, const Vec3* direction, i32 count, f32 size, i8 flag,
                         f32 reach);
void Fx_SpawnFlame(const Vec3* start, const Vec3* direction);
void Fx_SpawnFootprint(const Vec3* position, f32 heading);
// Frees the effects scratch buffer (level load).
void Fx_FreeBuffer();
// Seconds until the next splat on the maps that ration them; the rules count
// it down by the frame time.
extern f32 g_BloodSplatTimer;

// Billboards: list 1 follows owners; list 2 holds status sprites by id.
Billboard* Billboard_Create(GfxTexture* texture, f32 size, f32 value, const Vec3* offset, u32 color, f32 spin);
void Billboard_SetOwner(Billboard* b, const CActor* owner);
void Billboard_SetColor(Billboard* b, u32 color);
Billboard* Billboard_FindByOwner(const CActor* owner, GfxTexture* texture);
int Billboard_RemoveByOwner(const CActor* owner, GfxTexture* texture);
void Billboards_Clear();
Billboard* Billboard2_Create(GfxTexture* texture, f32 size, const Vec3* offset, u32 color);
Billboard* Billboard2_FindById(u32 id);
bool Billboard2_RemoveById(u32 id);
void Billboards2_Clear();
void Billboards_Update(f32 dt);

// Flat shadows 0.1 m above the ground; the actor keeps the id.
BlobShadow* BlobShadow_Create(GfxTexture* texture, f32 radius, f32 intensity, const Vec3* position, u32 value);
void BlobShadow_SetOwner(BlobShadow* s, const CActor* owner);
BlobShadow* BlobShadow_FindById(u32 id);
bool BlobShadow_RemoveById(u32 id);
int BlobShadows_DeleteFirst(int n);
void BlobShadows_Clear();
int BlobShadows_GetCount();
void BlobShadows_Update(f32 dt);

void DamageIndicator_Create(const Vec3* position, f32 angle, i32 kind, f32 scale);
void DamageIndicators_Clear();
void DamageIndicators_Update(f32 dt);

// Decals: at most n kept (outside 0..320 gives 320); new ones live the set
// lifetime.
void Decals_SetMax(int n);
int Decals_GetMax();
void Decals_SetLifetime(f32 seconds);
void Decals_Add(const Vec3& position, f32 heading, f32 size, i32 kind, u32 color);
void Decals_Clear();
void Decals_Update(f32 dt);

// Explosions. On an online client types 1, 256 and 1024 are refused while the
// client throttle timer is below 0.025 s.
Explosion* Explosion_Create(const CActor* owner, u32 type, const Vec3* position, const Vec3* direction);
void Explosions_Update(f32 dt);
void Explosions_Clear();
extern u32 g_ExplosionCount;
extern f32 g_ExplosionClientTimer;

