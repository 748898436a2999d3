// Renderer: what the other subsystems may call of it.
//
// The window and the graphics device (platform/gfx/gfx_device.h is the
// device's own interface: the device returned by Gfx_GetDevice is used
// directly for render states, transforms, textures and primitives), the
// screen, the camera matrices and frustum tests, the texture cache, text,
// 2D drawing, the splash image and screenshots; the level meshes.
//
// Screen positions are back-buffer pixels with (0, 0) at the top left.
// Colours are 32-bit ARGB words. Matrices follow engine/types.h (row
// vectors, left-handed, clip-space depth 0..1).
#pragma once

#include <string>
#include <vector>

#include "engine/types.h"
#include "platform/gfx/gfx_device.h"

// ---- Window and device ----------------------------------------------------------

// Opens the game window from g_VideoSettings (size, windowed, borderless,
// refresh, adapter, clip cursor, vsync); headless opens an off-screen
// context instead. Logs and reports a fatal failure (stderr, message box).
bool Gfx_OpenWindow(bool headless);
// Creates the device with a back buffer of the window's size. Fatal
// failures are reported as for the window.
bool Gfx_CreateDevice();
// Releases the texture cache, the fonts, the splash, the device and the
// window, in that order.
void Gfx_Shutdown();

// The window and back-buffer sizes the renderer takes: 320 x 200 up to
// 16384 on a side.
bool Gfx_IsUsableScreenSize(i32 width, i32 height);

// The device, null before start-up and after shut-down.
GfxDevice* Gfx_GetDevice();
i32 Gfx_GetScreenWidth();
i32 Gfx_GetScreenHeight();
// Stores 0 first, then the back buffer's format; false without a device.
bool Gfx_GetBackBufferFormat(u32* format);
// Stamps the frame start time and begins the scene; false when that fails.
bool Gfx_BeginScene();
// Ends the open scene; false when none was open or the call failed.
bool Gfx_EndScene();
// Presents the back buffer and counts the frame; with tickTimer set the
// frame timer is advanced first (Timer_Tick). Returns the device result.
i32 Gfx_Present(u32 tickTimer);
// The time stamp (Sys_TimeGetTime) of the last Gfx_BeginScene.
u32 Gfx_GetFrameStartTime();
// Frames presented since start-up.
u32 Gfx_GetPresentCount();
// The default sampler, texture-stage and render states: linear filtering
// with wrapping, texture times vertex colour, alpha blending with source
// alpha, z test and writes on, no culling, no lighting, no fog.
void Gfx_SetDefaultRenderStates(GfxDevice* device);

// Sets one of the device's transforms from a game matrix.
void Gfx_SetTransform(GfxDevice* device, GfxTransformType type, const Mat4& m);

// Maps a world point (world may be null: identity) to the screen with the
// current camera. False when the point is not in front of the camera.
bool Gfx_WorldToScreen(const Mat4* world, const Vec3& point, Vec2* out);
// Two crossing world-space lines of the half size around the point.
void Gfx_DrawCross(const Vec3& point, f32 halfSize, u32 argb, i32 unused1 = 0, i32 unused2 = 0);
// The world-space segment from a to b in the colour, with lighting and z
// writes off and additive blending; the states are restored afterwards.
void Gfx_DrawAdditiveQuad(const Vec3& a, const Vec3& b, u32 argb, i32 unused1 = 0, i32 unused2 = 0);

// Gamma: the probe finds whether the display's gamma ramp can be set (only
// in full screen). The brightness value is the setting + 20 (70 leaves the
// ramp straight); it is stored always and applied when gamma is supported.
bool Gfx_ProbeGamma();
bool Gfx_IsGammaSupported();
void Gfx_SetBrightness(i32 value);
i32 Gfx_GetBrightness();
// The gamma ramp (256 entries, 0..65535) that a brightness value gives.
void Gfx_BuildGammaRamp(i32 value, u16* ramp);

// Writes the last presented frame (the back buffer) as a PNG file.
bool Gfx_SaveScreenshot(const std::string& hostPath);

// One complete frame of the loading screen: the splash image, the version
// label and the progress strip at percent 0..100 (label and seconds are not
// drawn). Begins and ends its own scene and presents.
void Gfx_DrawLoadingProgress(const wchar_t* label, i32 percent, f32 seconds);
// The same drawing into the open scene, without begin, end or present.
void Gfx_DrawLoadingScreen(i32 percent);

// ---- Device checks and display settings (render/gfx_device_state.cpp) --------

// 0 the device is ready, 1 lost, 2 lost and ready to be reset.
i32 Gfx_TestDevice();
// Resets a lost device with the back-buffer size last asked for (by a
// resize or an applied mode; the current size otherwise). The device draws
// to its back buffer afterwards. False while it cannot be reset yet.
bool Gfx_ResetDevice();
// Device objects released on loss and made again after a reset. OpenGL
// keeps textures, fonts and render targets through a loss, so what is
// restored is the device's state: the default render states and the
// current view and projection.
void Gfx_ReleaseDeviceObjects();
void Gfx_RestoreDeviceObjects();
// Applies the requested display mode (g_VideoSettings.modes[modeIndex]),
// the window style (g_DisplayMode: 0 full screen, 1 windowed, 2
// borderless) and vsync to the window, and resizes the back buffer to the
// mode. The applied values are written back to the pcini.txt fields so that
// they are saved. Antialiasing follows on the next frame (the scene
// target's multisampling). A bad mode index keeps the current
// size with a log line.
void Gfx_ApplyDisplaySettings();
// The window's drawable area changed: the back buffer follows it (the
// device is released, reset at the new size and restored). A zero size
// (minimised) is ignored.
void Gfx_OnWindowResized(i32 width, i32 height);

// ---- Camera and frustum -----------------------------------------------------------

// Sets the current camera matrices (the camera sets them every frame); the
// screen projection and the frustum tests use them, and they become the
// device's view and projection transforms.
void Render_SetViewProjection(const Mat4& view, const Mat4& proj);
const Mat4& Render_GetView();
const Mat4& Render_GetProjection();
// The projection for the screen's aspect: vertical field of view in
// radians, near and far planes in inches.
Mat4 Render_MakeProjection(f32 fovY, f32 aspect, f32 zNear, f32 zFar);

// False only when the sphere lies wholly outside the view frustum.
bool Frustum_IsSphereVisible(const Vec3& centre, f32 radius);
// True when the sphere lies wholly inside the view frustum.
bool Frustum_IsSphereInside(const Vec3& centre, f32 radius);

// ---- Textures -------------------------------------------------------------------

// A texture of the cache is a device texture (A8R8G8B8).
using TextureHandle = GfxTexture*;

// The cached texture of that game path ("textures\gui\pointer.tga"; the
// cache key ignores case and slash direction), loaded when needed from
// .tga, .dds or .jpg. Null, with a log line, when the file is missing or
// damaged or there is no device.
TextureHandle Texture_Load(const char* name);
// Releases the texture and deletes the cache record that holds it. Textures
// made outside the cache are released too.
void Texture_Release(TextureHandle texture);
// Every cached texture (shut-down).
void Texture_ReleaseAll();
// Width and height; false when the texture is not cached.
bool Texture_GetSize(TextureHandle texture, i32* width, i32* height);
i32 Texture_GetCachedCount();
// A cached texture made from 32-bit pixels, top row first. rgbaOrder: the
// bytes are R, G, B, A (as Steam images are), else B, G, R, A. The name
// (may be null) is the cache key. Null on bad sizes or without a device.
TextureHandle Texture_CreateFromPixels(const char* name, i32 width, i32 height, const u8* pixels, bool rgbaOrder);
// 1 (the start value): later loads create textures at their size divided
// by the texture-detail divisor; 0: at full size.
void Texture_SetOption(u8 option);
u8 Texture_GetOption();
void Texture_SetDetailDivisor(i32 divisor);
// The cache key (lower case, backslashes) of a cached texture; "" otherwise.
const char* Texture_GetName(TextureHandle texture);

// ---- Text -------------------------------------------------------------------------

// Text flags.
constexpr u32 kTextAlignRight = 1;   // the text ends at x
constexpr u32 kTextAlignCentre = 2;  // the text is centred on x
constexpr u32 kTextNoShadow = 256;   // no drop shadow

// Loads the game's font (FreeType; a Debian font). False with a log line
// when no font can be loaded: text then draws nothing and measures 0.
bool Font_Init();
void Font_Shutdown();
bool Font_IsLoaded();
// Height in pixels of a line at scale 1 (0 without a font).
f32 Font_GetLineHeight();

// Draws the text with its top-left (or right or centre, by the flags) at x, y,
// scaled by sx, sy, with a drop shadow unless kTextNoShadow; "\n" starts a
// new line. Returns the width of the widest line in pixels (scaled).
f32 Text_Draw(f32 x, f32 y, u32 argb, f32 sx, f32 sy, u32 flags, const wchar_t* text);
f32 Text_DrawF(f32 x, f32 y, u32 argb, f32 sx, f32 sy, u32 flags, const wchar_t* fmt, ...);
// The width the text would have at x scale sx.
f32 Text_GetWidth(f32 sx, const wchar_t* text);
f32 Text_GetWidthF(f32 sx, f32 sy, const wchar_t* fmt, ...);

// ---- 2D -----------------------------------------------------------------------

// A source rectangle in texels; right and bottom exclusive.
struct TexRect {
  i32 left = 0, top = 0, right = 0, bottom = 0;
};

// One sprite of the texture: the source rectangle (null: the whole
// texture) drawn with its top-left corner at (x, y), scaled by the pair
// (null: 1:1), tinted by the colour (vertex colour times texel, alpha
// blended), rotated by rotation radians clockwise about its centre.
// flags: none defined (callers pass 0).
void Sprite_DrawTexture(TextureHandle texture, f32 x, f32 y, const Vec2* scale, const TexRect* source, u32 argb,
                        f32 rotation, u32 flags);

// One textured screen quad (alpha blended, colour times texel): top-left
// position and size in pixels, texture coordinates left and right u then
// top and bottom v, rotated by angle radians clockwise about its centre.
// A null texture draws the colour alone. The flags are passed as 0 by
// every caller and have no effect. This is the call the movie player
// draws its frames with.
void Quad_DrawRotated(TextureHandle texture, const Vec2* pos, const Vec2* size, f32 u0, f32 u1, f32 v0, f32 v1,
                      u32 flag1, u32 argb, u32 flag2, u32 flag3, f32 angle);
// A stretched quad of one colour (alpha blended).
void Quad_DrawColored(f32 x, f32 y, f32 width, f32 height, u32 argb);

// ---- World quads ---------------------------------------------------------------

// One corner of a textured world quad: position (inches), ARGB colour,
// texture coordinates.
struct WorldVertex {
  f32 x, y, z;
  u32 colour;
  f32 u, v;
};
static_assert(sizeof(WorldVertex) == 24, "WorldVertex is 24 bytes");
// Draws quads (four corners each, in order around the quad, as two
// triangles) in the world with the current camera: texture times vertex
// colour, alpha blended with the blend pair (GfxBlend factors: 2/2 one and
// one, 5/2 source alpha and one, 5/6 source alpha over the scene; textures
// hold their coverage in alpha, so a source factor of one is weighted by
// the source alpha), z test on,
// z writes, lighting, fog and culling off; the world transform is identity.
// The default render states are put back afterwards. Nothing without a
// device, an open scene or quads.
void WorldQuad_Draw(TextureHandle texture, const WorldVertex* quads, u32 quadCount, u32 srcBlend, u32 dstBlend);

// A one-pixel 2D line from a to b.
void Line_Draw(const Vec2& a, const Vec2& b, u32 argb);

// ---- Draw log (tests) --------------------------------------------------------
// While recording, every sprite, text, rotated quad and line call is kept
// (and still drawn), so that tests can check what a screen drew.
enum class DrawKind : u8 { Sprite, Text, Quad, Line };
struct DrawRecord {
  DrawKind kind = DrawKind::Sprite;
  std::string texture;  // cache key, "" for none
  TexRect source;       // whole texture when hasSource is clear
  bool hasSource = false;
  f32 x = 0, y = 0;     // position (a line's first point)
  f32 sx = 1, sy = 1;   // scale (a quad's or line's second point / size)
  u32 colour = 0;
  u32 flags = 0;
  f32 rotation = 0;     // a sprite's turn, radians
  std::wstring text;
};
void DrawLog_Start();
void DrawLog_Stop();
bool DrawLog_IsRecording();
const std::vector<DrawRecord>& DrawLog_Records();
void DrawLog_Add(const DrawRecord& r);

// ---- Splash -------------------------------------------------------------------

// The splash image shown while the game data load.
constexpr const char* kSplashTexture = "textures\\gui\\splash.tga";
// Loads the splash image (a missing image only logs a line).
bool Splash_Load();
// The splash stretched over the screen at alpha 0..255 (nothing without an
// image).
void Splash_Draw(i32 alpha);
// Fades the splash out over 16 presented frames, then releases it.
void Splash_FadeOut();
void Splash_Release();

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

// Effect template ids. Each template draws with one texture.
enum FxTemplateId : i32 {
  kFxExp1 = 1,        // "textures\fx\exp1.tga"
  kFxGlow,            // "textures\fx\glow.tga"
  kFxSmoke,           // "textures\fx\smoke\smoke1.tga"
  kFxExplosion,       // "textures\fx\explosion.tga"
  kFxExplosion2,      // "textures\fx\explosion2.tga"
  kFxBloodCloud,      // "textures\fx\blood\bloodcloud.tga"
  kFxBloodSpray1,     // "textures\fx\blood\bloodspray1.tga"
  kFxBloodSpray2,
  kFxBloodSpray3,
  kFxDustSoil,        // "textures\dustsoil.tga"
  kFxDust,            // "textures\dust.tga"
  kFxFlame,           // "textures\fx\flame.tga"
  kFxFlame2,          // the second flame template
  kFxFire,            // "textures\fx\fire\fire.tga"
  kFxGasLanding,      // gas bottle landing
  kFxHitBlood1,       // the two hit-blood templates
  kFxHitBlood2,
  kFxItem,            // rising item particles, "textures\fx\item.tga"
  kFxBloodBurst,      // "textures\fx\blood\bloodburst.tga"
  kFxBloodBurst2,     // "textures\fx\blood\bloodburst2.tga"
  kFxTemplateCount
};

// Makes the effect templates (once, at start-up); ids are FxTemplateId.
void Effects_CreateTemplates();
// Spawns one instance of a template. Null for an unknown id, a null position
// or a full pool; with force set a full pool first loses its newest instance.
EffectInstance* Effects_Spawn(i32 templateId, u8 force, const Vec3* position, const Vec3* velocity,
                              const Vec3* extra, f32 scale);
void Effects_RemoveByOwner(const CActor* owner);
void Effects_ClearInstances();
int Effects_GetCount();
// Deletes every effect instance, emitter, billboard, blob shadow, damage
// indicator, decal and explosion (shut-down).
void Effects_ReleaseAll();
// Advances instances and emitters (emitters follow their owners).
void Effects_Update(f32 dt);
// The ids of the two hit-blood effect templates (which: 0 or 1) and of the
// gas-bottle landing effect.
i32 Effects_HitBloodTemplate(i32 which);
i32 Effects_GasLandingTemplate();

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
// The extra value of an item's glow billboard.
void Billboard_SetGlow(Billboard* b, f32 glow);
// The billboard goes by itself once it is that many seconds old.
void Billboard_SetLife(Billboard* b, f32 seconds);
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
// The shadow's id, 0 for null.
u32 BlobShadow_GetId(const BlobShadow* s);
bool BlobShadow_RemoveById(u32 id);
// Starts the shadow's fade-out (fade -1); false when no shadow has the id.
bool BlobShadow_FadeById(u32 id);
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
int Decals_GetCount();
void Decals_Update(f32 dt);

// Explosions. On an online client types 1, 256 and 1024 are refused while the
// client throttle timer is below 0.025 s; every creation sets it to 0. The
// online host posts game event 1. The first update of an authoritative
// explosion deals its damage (World_AreaDamage, or for a fire blast
// World_IgniteZombiesInRadius, to the enemies; Actor_ApplyDamage to players
// in reach of an enemy's blast), and a type-32768
// one destroys the nearest mine, thumper and turbine within 1.5 m; what the
// creator changes in the record before that update counts.
Explosion* Explosion_Create(CActor* owner, u32 type, const Vec3* position, const Vec3* direction);
// Overwrites the record's authoritative byte (a world object's explosions
// carry its own); nothing for null.
void Explosion_SetAuthoritative(Explosion* e, u8 authoritative);
void Explosions_Update(f32 dt);
void Explosions_Clear();
// An actor being destroyed owns no explosion any more (its blast is nobody's).
void Explosions_ForgetOwner(const CActor* owner);
extern u32 g_ExplosionCount;
extern f32 g_ExplosionClientTimer;

// The blood layer: creates the 2048 x 2048 blood render target once and
// clears it (false without a device); clearing wipes what was painted.
bool BloodLayer_Create();
void BloodLayer_Clear();

// Drawing of the world effects. Each is one pass of the game frame, inside
// the scene with the camera set (Render_SetViewProjection), after the level
// and the actors are drawn, in this order:
//   BloodLayer_Draw, Decals_Draw, BlobShadows_Draw   on the ground
//   Billboards_Draw, DamageIndicators_Draw            over the actors
//   Explosions_Draw, Effects_Draw                     particles last
// They test depth against the level and actors but write none, and leave
// the default render states (Gfx_SetDefaultRenderStates) behind.
void BloodLayer_Draw();        // paints queued splats, then lays the layer down
void Decals_Draw();            // blood splats and footprints, oldest first
void BlobShadows_Draw();       // dark soft discs 0.1 m above the ground
void Billboards_Draw();        // lists 1 and 2, camera-facing, spinning
void DamageIndicators_Draw();  // flat arrows that fade out
void Explosions_Draw();        // the ground flash of each explosion
void Effects_Draw();           // particles: alpha ones back to front, then additive

// ---- Level drawing (render/levelrender.cpp) -------------------------------------

// The level light, written by the level loader and a custom level's
// "map.txt", read whenever the level and the characters are drawn: ambient
// and directional colours (r, g, b, a in 0..1).
struct LevelLight {
  f32 ambient[4] = {0.1f, 0.0925f, 0.04f, 1.0f};
  f32 directional[4] = {1.0f, 0.95f, 0.75f, 1.0f};
};
extern LevelLight g_LevelLight;
// Puts the default colours back.
void LevelRender_ResetLight();

// The fog-enable byte of the level and skinned-actor draws. The fog colour,
// start and end are the device's render states (kGfxRsFogColor,
// kGfxRsFogStart, kGfxRsFogEnd), which the level code sets.
void LevelRender_SetFogEnabled(u8 on);
u8 LevelRender_IsFogEnabled();

// Draws a level mesh with the current camera, placed by its world matrix
// (LevelMesh::world; the device's world transform is identity afterwards):
// textured from its materials (textures are read through the texture cache
// on the first draw when the mesh's loadMaterials flag is set; otherwise the
// materials' colours alone), lit by the level light from the light vector,
// fogged while fog is on.
// The device buffers are made on the first draw and kept until
// LevelMesh_Release.
void LevelRender_Draw(LevelMesh* mesh);
// The level of the game frame: the level loader sets its mesh (null: none;
// the caller keeps owning it; releasing the mesh unsets it). LevelRender_Draw() draws the sky, then that
// mesh.
void LevelRender_SetMesh(LevelMesh* mesh);
LevelMesh* LevelRender_GetMesh();
void LevelRender_Draw();

// The light of the world and character draws: the direction the light
// shines along (x, y, z; the fourth value is kept for the shadow code).
void Render_SetLightVector(f32 x, f32 y, f32 z, f32 w);
const Vec4& Render_GetLightVector();
// The light's view-projection matrix (kept for the shadow pass).
void Render_SetLightViewProjection(const Mat4& viewProj);
const Mat4& Render_GetLightViewProjection();

// ---- Skinned characters (render/cal3drender.cpp) ----------------------------------

struct Cal3DActor;
struct Cal3DRenderableActor;

// True: skinned models can be drawn (templates get their renderables).
bool Cal3DRenderer_IsAvailable();

// The renderable that draws the actors of a template. With the hardware
// flag the template's meshes become Cal3D's hardware model (on the first
// draw), skinned by the device's vertex program; without it, or when the
// device cannot skin (one log line), Cal3D's renderer skins them on the
// processor. The object
// definition's USEPERPIXELLIGHTING lights them per pixel. The textures named by the template's materials
// are loaded through the texture cache (relative to the template's folder,
// then as game paths); a missing texture only logs a line and the material's
// colour is drawn. Null without a device or template.
Cal3DRenderableActor* Cal3DRenderableActor_Create(GfxDevice* device, Cal3DActor* tmpl, u8 hardware);
// Every renderable made (shut-down, before the device goes).
void Cal3DRenderableActor_FreeAll();
// The renderable skins on the device (its hardware model is made now when
// it was not yet, on the current device).
bool Cal3DRenderable_IsHardware(Cal3DRenderableActor* renderable);
// Off: every model is skinned on the processor (the benchmark compares).
void Cal3DRenderer_SetHardwareSkinning(bool on);
// Shows or hides one submesh (the submeshes of all meshes counted in order).
void Cal3DRenderer_SetSubmeshVisible(Cal3DRenderableActor* renderable, i32 submesh, bool visible);
bool Cal3DRenderer_IsSubmeshVisible(const Cal3DRenderableActor* renderable, i32 submesh);
// 1 selects the alternate technique (drawn darkened: dead actors, victims,
// weakened bosses); 0 the normal one.
void Cal3DRenderable_SetAltTechnique(Cal3DRenderableActor* renderable, i32 value);
i32 Cal3DRenderable_GetAltTechnique(const Cal3DRenderableActor* renderable);
// The colour the actor pass pulses on pickups (r, g, b in 0..1, 0 at
// creation): added to the lit colour as a glow.
void Cal3DRenderable_SetColor(Cal3DRenderableActor* renderable, f32 r, f32 g, f32 b);
// The fence drawing flag of a fence model, kept on the renderable: fences
// are drawn like any other prop (no model is back-face culled, so thin
// fence panels show from both sides).
void Cal3DRenderable_SetFenceFlag(Cal3DRenderableActor* renderable, u8 on);

// Draws one actor through the skinned-model renderer with its world matrix,
// its tint, fade and the fog byte; the two arguments are 0 in every call.
// Sets the renderable's technique first: 1 for dead actors, victims and
// bosses at or below 75 % health, 0 otherwise.
void Actor_Render(CActor* actor, i32 unused1 = 0, i32 unused2 = 0);
// The game frame's actor pass: with players 0 every actor on screen that is
// neither a player character nor the sky; with 1 the player characters, each
// with its current weapon's submeshes shown.
void Actors_Render(u8 players);

// ---- Sky (render/sky.cpp) ----------------------------------------------------------

// Loads the sky model: "skydusk" with the dusk flag, else "skysea" with the
// sea flag, else "sky", from the object registry's templates, as an actor of
// kind 20 (a previous sky actor is destroyed first). Null when the template
// is missing.
CActor* Sky_Create(bool dusk, bool sea);
// The sky actor, or null.
CActor* Sky_GetActor();
// The sky's height offset in inches, set by the level loader (-39.37008 by
// default; the mission record's value in missions).
extern f32 g_SkyHeight;
// Draws the sky actor lowered (or raised) by the height offset, unlit and
// without fog.
void Sky_Render();

// ---- Scene target and post-processing (render/postprocess.cpp) -------------------

// The game frame's render targets, before the scene begins: when
// antialiasing (vid_antialiasing: 4x multisampling when the device offers
// it, else 2x), HDR (hdr: a floating-point target, tone-mapped) or the
// motion trail (imageblur above 0) is asked for, the next scene is drawn
// into a scene target of the frame's own; otherwise straight into the back
// buffer. Settings changed at run time take effect on the next frame.
void Render_SetupFrameTargets();
// Inside the scene, after the world: draws the scene target into the back
// buffer through the chain (glow, tone mapping, trail), so that the HUD and
// menus draw on top. Nothing when the frame draws straight to the back
// buffer. Also ends the shadow-map sampling of the frame.
void PostProcess_Run(f32 dt);
// Gfx_BeginScene and Gfx_EndScene call these: the scene target is bound as
// the scene begins, and a scene that ends without the chain leaves it.
void PostProcess_BeginScene();
void PostProcess_EndScene();
// The motion trail starts afresh (a level change, the menus opening).
void PostProcess_ResetTrail();
// The glow of bright sprites and lights (on by default) while the chain runs.
void PostProcess_SetGlowEnabled(bool on);
// What the current frame draws into: whether the scene target is bound, its
// samples (0 without it) and whether it is floating-point.
bool PostProcess_IsSceneTargetActive();
i32 PostProcess_GetSceneSamples();
bool PostProcess_IsHdrActive();
// Releases the chain's targets (shut-down) and forgets what the device
// refused.
void PostProcess_ReleaseTargets();

// ---- Shadow-map shadows (render/shadows.cpp) ---------------------------------

// Before the scene: draws the shadow map from the level light over the
// casters (actors whose object definition has SHADOWCASTER or a SHADOW key)
// the view can see, and lets the lit level and character draws sample it.
// Nothing while shadowquality is 0 or the map pass is switched off.
void Shadows_RenderMap();
// Ends the sampling (PostProcess_Run calls it).
void Shadows_EndFrame();
// The frame's filter: 0 none, 1 hard, 2 soft, 3 percentage-closer (the
// shadows setting, when the map pass is on and the device can draw it).
i32 Shadows_GetMode();
// The map was drawn for this frame.
bool Shadows_IsDrawn();
// The actor casts a shadow-map shadow (its blob shadow then stays away
// while the map is drawn).
bool Shadows_IsCaster(const CActor* actor);
// Releases the map (shut-down).
void Shadows_ReleaseMap();
// The services the options screens call: soft shadows are available (the
// device can draw shadow maps) and on; the shadow-map pass, the blur pass
// and the quality flag switched.
bool SoftShadows_IsEnabled();
void SoftShadows_SetShadowMapEnabled(u8 on);
void SoftShadows_SetBlurEnabled(u8 on);
void SoftShadows_SetQualityFlag(u8 flag);
u8 SoftShadows_GetBlurEnabled();
u8 SoftShadows_GetQualityFlag();
