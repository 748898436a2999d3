// The graphics device: a small layer of our own over OpenGL, shaped after
// the device the game was written for. Scenes are begun and ended, the back
// buffer (an off-screen render target of its own, so that windowed and
// headless runs draw alike) is cleared and presented, render states,
// sampler and texture-stage states and transforms are set by the callers,
// and primitives are drawn from user memory in a declared vertex format.
//
// Conventions kept from the original device: matrices are row-major for row
// vectors (v' = v * M), clip-space depth runs 0..1, screen pixel (0, 0) is
// the top-left corner, colours are 32-bit ARGB words, and a texture locked
// in an ARGB format is B, G, R, A bytes per pixel. The OpenGL conversions
// happen inside this layer, and every draw goes through the layer's own
// GLSL program, whose uniforms come from these states.
//
// The device needs the window layer's OpenGL context to be current.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pixel formats, numbered as the original's format codes.
enum GfxFormat : std::uint32_t {
  kGfxFmtUnknown = 0,
  kGfxFmtA8R8G8B8 = 21,
  kGfxFmtX8R8G8B8 = 22,
  kGfxFmtD24S8 = 75,
  kGfxFmtA16B16G16R16F = 113,  // floating-point render targets
};

// What a render target holds. A multisampled target draws into buffers of
// its own and is read as a texture after ResolveTarget; a depth-only target
// (a shadow map) has no colour, and its texture holds the depth 0..1.
struct GfxTargetDesc {
  GfxFormat format = kGfxFmtA8R8G8B8;  // or kGfxFmtA16B16G16R16F
  int samples = 1;
  bool depth = false;      // a depth buffer of its own, for drawing a scene
  bool depthOnly = false;  // a depth texture and nothing else
};

// The full-screen passes of the post-processing chain, each its own
// program. Every pass reads its textures with linear filtering, clamped.
enum GfxPostPass : std::uint32_t {
  kGfxPostCopy,     // t0
  kGfxPostBright,   // max(t0 - p0.x, 0) * p0.y: what glows
  kGfxPostBlur,     // 9 taps of t0 along p0.xy (in texels of t0)
  kGfxPostCombine,  // t0 tone-mapped when p0.x > 0, plus t1 * p0.y, then mixed with t2 by p0.z
  kGfxPostCount
};

// Render states, numbered as the original's (the menus set state 28).
enum GfxRenderState : std::uint32_t {
  kGfxRsZEnable = 7,
  kGfxRsZWriteEnable = 14,
  kGfxRsAlphaTestEnable = 15,
  kGfxRsSrcBlend = 19,
  kGfxRsDestBlend = 20,
  kGfxRsCullMode = 22,
  kGfxRsZFunc = 23,
  kGfxRsAlphaRef = 24,
  kGfxRsAlphaFunc = 25,
  kGfxRsAlphaBlendEnable = 27,
  kGfxRsFogEnable = 28,
  kGfxRsFogColor = 34,
  kGfxRsFogStart = 36,  // f32 bits
  kGfxRsFogEnd = 37,    // f32 bits
  kGfxRsLighting = 137,
  kGfxRsAmbient = 139,
  kGfxRsScissorTestEnable = 174,
  kGfxRsBlendOp = 171,
  kGfxRsCount = 256,
};

enum GfxBlend : std::uint32_t {
  kGfxBlendZero = 1,
  kGfxBlendOne = 2,
  kGfxBlendSrcColor = 3,
  kGfxBlendInvSrcColor = 4,
  kGfxBlendSrcAlpha = 5,
  kGfxBlendInvSrcAlpha = 6,
  kGfxBlendDestAlpha = 7,
  kGfxBlendInvDestAlpha = 8,
  kGfxBlendDestColor = 9,
  kGfxBlendInvDestColor = 10,
};
enum GfxBlendOp : std::uint32_t { kGfxBlendOpAdd = 1, kGfxBlendOpSubtract = 2, kGfxBlendOpRevSubtract = 3 };
enum GfxCull : std::uint32_t { kGfxCullNone = 1, kGfxCullCW = 2, kGfxCullCCW = 3 };
// Comparison functions (z and alpha tests).
enum GfxCmp : std::uint32_t {
  kGfxCmpNever = 1,
  kGfxCmpLess = 2,
  kGfxCmpEqual = 3,
  kGfxCmpLessEqual = 4,
  kGfxCmpGreater = 5,
  kGfxCmpNotEqual = 6,
  kGfxCmpGreaterEqual = 7,
  kGfxCmpAlways = 8,
};

enum GfxSamplerState : std::uint32_t {
  kGfxSampAddressU = 1,
  kGfxSampAddressV = 2,
  kGfxSampMagFilter = 5,
  kGfxSampMinFilter = 6,
  kGfxSampMipFilter = 7,
};
enum GfxTexAddress : std::uint32_t { kGfxAddrWrap = 1, kGfxAddrMirror = 2, kGfxAddrClamp = 3 };
enum GfxTexFilter : std::uint32_t { kGfxFilterNone = 0, kGfxFilterPoint = 1, kGfxFilterLinear = 2 };

// Texture-stage states of stage 0 (colour and alpha operations).
enum GfxStageState : std::uint32_t {
  kGfxTssColorOp = 1,
  kGfxTssColorArg1 = 2,
  kGfxTssColorArg2 = 3,
  kGfxTssAlphaOp = 4,
  kGfxTssAlphaArg1 = 5,
  kGfxTssAlphaArg2 = 6,
};
enum GfxTexOp : std::uint32_t {
  kGfxTopDisable = 1,
  kGfxTopSelectArg1 = 2,
  kGfxTopSelectArg2 = 3,
  kGfxTopModulate = 4,
  kGfxTopAdd = 7,
};
enum GfxTexArg : std::uint32_t { kGfxTaDiffuse = 0, kGfxTaCurrent = 1, kGfxTaTexture = 2 };

enum GfxTransformType : std::uint32_t { kGfxView = 2, kGfxProjection = 3, kGfxWorld = 256 };

// Vertex format bits. Fields follow one another in this order:
// position (3 f32, or 4 f32 x, y, z, rhw in screen pixels), normal (3 f32),
// diffuse (u32 ARGB), one texture coordinate pair (2 f32).
enum GfxFvf : std::uint32_t {
  kGfxFvfXyz = 0x002,
  kGfxFvfXyzRhw = 0x004,
  kGfxFvfNormal = 0x010,
  kGfxFvfDiffuse = 0x040,
  kGfxFvfTex1 = 0x100,
  // After the texture coordinates: four bone weights and four bone indices
  // (f32 each), skinned by the bones set with SetBones.
  kGfxFvfSkin = 0x10000,
};

enum GfxPrimitive : std::uint32_t {
  kGfxPointList = 1,
  kGfxLineList = 2,
  kGfxLineStrip = 3,
  kGfxTriangleList = 4,
  kGfxTriangleStrip = 5,
  kGfxTriangleFan = 6,
};

enum GfxClearFlags : std::uint32_t { kGfxClearTarget = 1, kGfxClearZBuffer = 2, kGfxClearStencil = 4 };

// Results of the device calls.
enum GfxResult : int {
  kGfxOk = 0,
  kGfxFailed = -1,
  kGfxDeviceLost = -2,      // lost, cannot be reset yet
  kGfxDeviceNotReset = -3,  // lost, can be reset now
};

// Row-major 4x4 matrix, the same layout as the game's own matrix.
struct GfxMatrix {
  float m[4][4];
};

struct GfxViewport {
  int x = 0, y = 0, width = 0, height = 0;
  float minZ = 0, maxZ = 1;
};

struct GfxSurfaceDesc {
  std::uint32_t width = 0, height = 0;
  GfxFormat format = kGfxFmtUnknown;
};

struct GfxLockedRect {
  int pitch = 0;        // bytes from one row to the next
  void* bits = nullptr; // top row first
};

// A directional light (the only kind the game's draws use): the direction
// the light travels along in world space, and its colours.
struct GfxLight {
  float diffuse[4] = {1, 1, 1, 1};
  float ambient[4] = {0, 0, 0, 1};
  float direction[3] = {0, -1, 0};
};

// The lit surface's own colours beyond the vertex colour: the emissive
// colour is added to the lit result (a glow).
struct GfxMaterial {
  float emissive[4] = {0, 0, 0, 1};
};

class GfxDevice;

// A 2D texture with one level. Created empty; the pixels are written by
// locking it (the whole level), writing rows top first and unlocking, which
// uploads them. A render target is a texture the device can draw into;
// locking one reads back what was drawn.
class GfxTexture {
 public:
  std::uint32_t Width() const { return width_; }
  std::uint32_t Height() const { return height_; }
  GfxFormat Format() const { return format_; }
  bool GetLevelDesc(GfxSurfaceDesc* out) const;
  // False when already locked.
  bool LockRect(GfxLockedRect* out);
  bool UnlockRect();
  bool IsLocked() const { return locked_; }
  // Deletes the texture (the handle is invalid afterwards).
  void Release();
  // The OpenGL name, for drawing code of later device users.
  unsigned GlName() const { return gl_; }
  bool IsRenderTarget() const { return fbo_ != 0; }
  int Samples() const { return samples_; }
  bool IsDepthOnly() const { return depthOnly_; }

 private:
  friend class GfxDevice;
  GfxTexture() = default;
  ~GfxTexture();
  // Where draws into this target go: its multisampled buffers, if any.
  unsigned DrawFbo() const { return msFbo_ ? msFbo_ : fbo_; }
  GfxDevice* device_ = nullptr;
  unsigned gl_ = 0;
  unsigned fbo_ = 0;  // render targets only
  unsigned depthRb_ = 0;                          // a target's own depth buffer
  unsigned msFbo_ = 0, msColour_ = 0, msDepth_ = 0;  // multisampled targets
  int samples_ = 1;
  bool depthOnly_ = false;
  std::uint32_t width_ = 0, height_ = 0;
  GfxFormat format_ = kGfxFmtUnknown;
  std::vector<std::uint8_t> pixels_;  // the lockable copy of the level
  bool locked_ = false;
};

class GfxDevice {
 public:
  // Creates the device over the current OpenGL context with a back buffer
  // of the given size. Null with a message when the context cannot do what
  // the game needs: OpenGL 3.3 in the compatibility profile (draws come from
  // user memory) and the device's GLSL program compiled and linked, which
  // stands in for the original's pixel shader 2.0 check. The compiler's and
  // linker's messages, if any, go to programLog.
  static GfxDevice* Create(int width, int height, std::string* error, std::string* programLog = nullptr);
  ~GfxDevice();
  GfxDevice(const GfxDevice&) = delete;
  GfxDevice& operator=(const GfxDevice&) = delete;

  // The renderer and version strings, for the device report in the log.
  // The OpenGL renderer string ("llvmpipe (LLVM 15.0.6, 256 bits)"), or the
  // KORVANE_FAKE_GL_RENDERER environment value when set.
  std::string RendererName() const;
  std::string Description() const;
  // The most samples a multisampled render target of this context can have
  // (1 when it has no multisampling).
  int MaxSamples() const;
  // Makes the device act as a lesser one (tests of the fallbacks): at most
  // that many samples, and no floating-point or depth-only targets unless
  // allowed.
  void LimitFeatures(int maxSamples, bool floatTargets, bool depthTargets, bool skinning = true) {
    sampleLimit_ = maxSamples;
    floatTargets_ = floatTargets;
    depthTargets_ = depthTargets;
    skinningAllowed_ = skinning;
  }

  GfxResult BeginScene();
  GfxResult EndScene();
  bool InScene() const { return inScene_; }
  // Copies the back buffer to the window (when there is one) and shows it.
  GfxResult Present();
  // Waits until every command given so far has been carried out (timing).
  void Finish() const;
  std::uint32_t PresentCount() const { return presents_; }
  GfxResult Clear(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil);

  // Device loss. OpenGL keeps its objects, so the device is only lost when
  // told to be (the lost-device path of the main loop stays testable);
  // Reset brings it back, with a new back-buffer size when one is given.
  // A device lost without canReset reports kGfxDeviceLost and refuses a
  // reset until it is set lost again with canReset (as a device does while
  // its full-screen window is away).
  GfxResult TestCooperativeLevel() const;
  void SetLost(bool lost, bool canReset = true) {
    lost_ = lost;
    canReset_ = canReset;
  }
  GfxResult Reset(int width, int height);

  void GetBackBufferDesc(GfxSurfaceDesc* out) const;
  // The back buffer as R, G, B, A bytes, top row first.
  bool ReadBackBuffer(std::vector<std::uint8_t>* rgba) const;

  // Only kGfxFmtA8R8G8B8 and kGfxFmtX8R8G8B8; null otherwise or on failure.
  GfxTexture* CreateTexture(std::uint32_t width, std::uint32_t height, GfxFormat format);
  std::uint32_t LiveTextureCount() const { return static_cast<std::uint32_t>(textures_.size()); }
  // A texture (A8R8G8B8) that draws can go to; null on failure.
  GfxTexture* CreateRenderTarget(std::uint32_t width, std::uint32_t height);
  // Later clears and draws go to the target (null: the back buffer again);
  // the viewport becomes the whole of it. Screen-space vertices are then
  // pixels of the target, (0, 0) its top-left texel (texture coordinate
  // (0, 0), as in uploaded textures).
  GfxResult SetRenderTarget(GfxTexture* target);
  GfxTexture* GetRenderTarget() const { return target_; }
  // A render target as described; null (with the reason) when this context
  // cannot make it, so that a caller drops only the pass that needs it.
  GfxTexture* CreateRenderTargetEx(std::uint32_t width, std::uint32_t height, const GfxTargetDesc& desc,
                                   std::string* why = nullptr);
  // Copies what was drawn into a multisampled target to its texture
  // (nothing for a plain target).
  GfxResult ResolveTarget(GfxTexture* target);

  // Shadow-map sampling of the lit draws (lighting on, normals given):
  // the diffuse light is scaled by how much of the shadow map's light
  // reaches the point. lightViewProj maps world points to the light's clip
  // space (depth 0..1); mode 0 off, 1 one comparison (hard edge), 2 a
  // kernel of 5 x 5 comparisons (soft edge), 3 of 3 x 3 (percentage-closer
  // filtering); step is the kernel's spacing in map units (0: a texel).
  void SetShadowMap(GfxTexture* depthMap, const GfxMatrix& lightViewProj, int mode, float bias, float step = 0);
  int ShadowMode() const { return shadowMode_; }

  // Draws one full-target quad into the current target through the pass's
  // program (made on first use; false and the compiler's messages in log
  // when it cannot be). tex may hold nulls; params are two vec4s (p0, p1).
  // additive: the result is added to the target, else it replaces it.
  GfxResult DrawPostPass(GfxPostPass pass, GfxTexture* const tex[3], const float params[8], bool additive,
                         std::string* log = nullptr);

  void SetRenderState(GfxRenderState state, std::uint32_t value);
  void SetRenderStateF(GfxRenderState state, float value);
  std::uint32_t GetRenderState(GfxRenderState state) const;
  void SetSamplerState(std::uint32_t stage, GfxSamplerState type, std::uint32_t value);
  std::uint32_t GetSamplerState(std::uint32_t stage, GfxSamplerState type) const;
  void SetTextureStageState(std::uint32_t stage, GfxStageState type, std::uint32_t value);
  std::uint32_t GetTextureStageState(std::uint32_t stage, GfxStageState type) const;
  // Stage 0 only; null for none.
  void SetTexture(std::uint32_t stage, GfxTexture* texture);
  GfxTexture* GetTexture(std::uint32_t stage) const { return stage == 0 ? texture_ : nullptr; }
  void SetTransform(GfxTransformType type, const GfxMatrix& m);
  void GetTransform(GfxTransformType type, GfxMatrix* out) const;
  void SetViewport(const GfxViewport& vp);
  GfxViewport GetViewport() const { return viewport_; }
  void SetScissorRect(int left, int top, int right, int bottom);
  // Lights (index 0..kGfxMaxLights - 1) and the material act while
  // lighting is on and the vertices carry normals; the vertex colour is the
  // ambient and diffuse colour of the surface. The program lights per
  // vertex.
  static constexpr std::uint32_t kGfxMaxLights = 4;
  void SetLight(std::uint32_t index, const GfxLight& light);
  void LightEnable(std::uint32_t index, bool enable);
  bool IsLightEnabled(std::uint32_t index) const { return index < kGfxMaxLights && lightOn_[index]; }
  void SetMaterial(const GfxMaterial& material) { material_ = material; }
  GfxMaterial GetMaterial() const { return material_; }
  // Hardware skinning: the bones (3 x 4 rows, row-major, bind pose to the
  // posed model) that vertices in the skinned format refer to by index;
  // null or 0 bones: none. HasSkinning is false when the skinning program
  // could not be built (SkinningLog says why); skinned vertices then draw
  // unskinned, so callers skin on the processor instead.
  static constexpr std::uint32_t kGfxMaxBones = 40;
  void SetBones(const float* rows, int boneCount);
  bool HasSkinning() const { return programs_[1] != 0 && skinningAllowed_; }
  const std::string& SkinningLog() const { return skinLog_; }
  // The lit draws light each pixel from the interpolated normal instead of
  // each vertex.
  void SetPerPixelLighting(bool on) { perPixel_ = on; }
  void SetFVF(std::uint32_t fvf) { fvf_ = fvf; }
  std::uint32_t GetFVF() const { return fvf_; }

  // Draws primitiveCount primitives from vertices in user memory laid out
  // in the current vertex format, stride bytes apart.
  GfxResult DrawPrimitiveUP(GfxPrimitive type, std::uint32_t primitiveCount, const void* vertices,
                            std::uint32_t stride);
  // The same through 16-bit indices into vertexCount vertices.
  GfxResult DrawIndexedPrimitiveUP(GfxPrimitive type, std::uint32_t vertexCount, std::uint32_t primitiveCount,
                                   const std::uint16_t* indices, const void* vertices, std::uint32_t stride);

  // Binds the back buffer as the draw target again (for later code that
  // renders into targets of its own).
  void BindBackBuffer();
  // The OpenGL name of the program every draw goes through.
  unsigned GlProgram() const { return programs_[0]; }

 private:
  friend class GfxTexture;
  GfxDevice() = default;
  bool CreateBackBuffer(int width, int height);
  void DestroyBackBuffer();
  // Builds a variant of the device's program (see VariantSource).
  bool CreateProgram(std::string* log, int variant);
  // The variant for a draw, built on first use.
  int ProgramVariant(bool skin, bool perPixel, int shadow);
  void ApplyStates(std::uint32_t fvf);
  void ApplyLights();
  GfxResult Draw(GfxPrimitive type, std::uint32_t primitiveCount, std::uint32_t vertexCount,
                 const std::uint16_t* indices, const void* vertices, std::uint32_t stride);
  // A texture of this device with its size and format, its OpenGL objects
  // still to be made; Keep lists it when they were made, else deletes it.
  GfxTexture* NewTexture(std::uint32_t width, std::uint32_t height, GfxFormat format);
  GfxTexture* Keep(GfxTexture* t, bool made);
  void TextureReleased(GfxTexture* t);
  unsigned CurrentFbo() const;
  // Draws go to the target (null: the back buffer) over the whole of it.
  void UseTarget(GfxTexture* target);
  // OpenGL's row of a rectangle's top edge in the current target: a render
  // target's rows run top first, the back buffer's bottom first.
  int GlRowY(int y, int height) const;
  int TargetWidth() const;
  int TargetHeight() const;

  unsigned fbo_ = 0, colour_ = 0, depth_ = 0, sampler_ = 0;
  static constexpr int kVariants = 16;
  unsigned programs_[kVariants] = {};
  bool programFailed_[kVariants] = {};
  int uniforms_[kVariants][40] = {};  // locations, indexed as in gfx_device.cpp
  unsigned postProgram_[kGfxPostCount] = {};
  int postUniforms_[kGfxPostCount][4] = {};  // u_p0, u_p1, u_texel, u_flipV
  bool postFailed_[kGfxPostCount] = {};
  unsigned postSampler_ = 0, shadowSampler_ = 0;
  GfxTexture* shadowMap_ = nullptr;
  GfxMatrix shadowMatrix_{};
  int shadowMode_ = 0;
  float shadowBias_ = 0, shadowStep_ = 0;
  int sampleLimit_ = 1 << 20;
  bool floatTargets_ = true, depthTargets_ = true;
  const int* activeUniform_ = uniforms_[0];
  std::string skinLog_;
  std::vector<float> bones_;
  int boneCount_ = 0;
  bool perPixel_ = false;
  bool skinningAllowed_ = true;
  int width_ = 0, height_ = 0;
  bool inScene_ = false;
  bool lost_ = false;
  bool canReset_ = true;
  std::uint32_t presents_ = 0;
  std::vector<GfxTexture*> textures_;
  std::uint32_t rs_[kGfxRsCount] = {};
  std::uint32_t samp_[8] = {};
  std::uint32_t tss_[8] = {};
  GfxTexture* texture_ = nullptr;
  GfxTexture* target_ = nullptr;
  GfxMatrix world_{}, view_{}, proj_{};
  GfxViewport viewport_;
  GfxLight lights_[kGfxMaxLights];
  bool lightOn_[kGfxMaxLights] = {};
  GfxMaterial material_;
  std::uint32_t fvf_ = 0;
};

// The sources of the device's program (GLSL 1.20), in gfx_shaders.cpp.
extern const char* const kGfxVertexShader;
extern const char* const kGfxFragmentShader;
// The post-processing passes' programs: one vertex shader, a fragment
// shader per pass (indexed by GfxPostPass).
extern const char* const kGfxPostVertexShader;
extern const char* const kGfxPostFragmentShaders[kGfxPostCount];

// Writes R, G, B, A pixels (top row first) as an 8-bit RGB PNG file.
bool GfxPng_Write(const std::string& hostPath, int width, int height, const std::uint8_t* rgba);
