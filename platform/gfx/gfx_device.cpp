// The device over OpenGL. Every draw goes through the device's own GLSL
// program (gfx_shaders.cpp); the render states become its uniforms. The
// compatibility profile is kept for vertices drawn from user memory.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/gfx/gfx_device.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/window/window.h"

namespace {

std::uint32_t FloatBits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
float BitsFloat(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

GLenum BlendFactor(std::uint32_t b) {
  switch (b) {
    case kGfxBlendZero: return GL_ZERO;
    case kGfxBlendOne: return GL_ONE;
    case kGfxBlendSrcColor: return GL_SRC_COLOR;
    case kGfxBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case kGfxBlendSrcAlpha: return GL_SRC_ALPHA;
    case kGfxBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case kGfxBlendDestAlpha: return GL_DST_ALPHA;
    case kGfxBlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case kGfxBlendDestColor: return GL_DST_COLOR;
    case kGfxBlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
  }
}

GLenum CompareFunc(std::uint32_t c) {
  switch (c) {
    case kGfxCmpNever: return GL_NEVER;
    case kGfxCmpLess: return GL_LESS;
    case kGfxCmpEqual: return GL_EQUAL;
    case kGfxCmpLessEqual: return GL_LEQUAL;
    case kGfxCmpGreater: return GL_GREATER;
    case kGfxCmpNotEqual: return GL_NOTEQUAL;
    case kGfxCmpGreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GfxMatrix Identity() {
  GfxMatrix m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1;
  return m;
}

GfxMatrix Multiply(const GfxMatrix& a, const GfxMatrix& b) {
  GfxMatrix r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

std::uint32_t VertexCount(GfxPrimitive type, std::uint32_t n) {
  switch (type) {
    case kGfxPointList: return n;
    case kGfxLineList: return n * 2;
    case kGfxLineStrip: return n + 1;
    case kGfxTriangleList: return n * 3;
    case kGfxTriangleStrip:
    case kGfxTriangleFan: return n + 2;
  }
  return 0;
}

GLenum GlPrimitive(GfxPrimitive type) {
  switch (type) {
    case kGfxPointList: return GL_POINTS;
    case kGfxLineList: return GL_LINES;
    case kGfxLineStrip: return GL_LINE_STRIP;
    case kGfxTriangleList: return GL_TRIANGLES;
    case kGfxTriangleStrip: return GL_TRIANGLE_STRIP;
    case kGfxTriangleFan: return GL_TRIANGLE_FAN;
  }
  return GL_POINTS;
}

// Uniform slots of the program, named as in the shaders.
enum Uniform {
  kUMvp, kUModelView, kUNormalMatrix, kULighting, kUSceneAmbient, kUEmissive, kULightCount, kULightDir,
  kULightDiffuse, kULightAmbient, kUFog, kUTexture, kUTextured, kUColourOp, kUColourArg1, kUColourArg2,
  kUAlphaOp, kUAlphaArg1, kUAlphaArg2, kUAlphaFunc, kUAlphaRef, kUFogStart, kUFogEnd, kUFogColour,
  kUShadowMatrix, kUShadowMap, kUShadowTexel, kUShadowBias, kUBones,
  kUCount
};
const char* const kUniformNames[kUCount] = {
    "u_mvp", "u_modelView", "u_normalMatrix", "u_lighting", "u_sceneAmbient", "u_emissive", "u_lightCount",
    "u_lightDir", "u_lightDiffuse", "u_lightAmbient", "u_fog", "u_texture", "u_textured", "u_colourOp",
    "u_colourArg1", "u_colourArg2", "u_alphaOp", "u_alphaArg1", "u_alphaArg2", "u_alphaFunc", "u_alphaRef",
    "u_fogStart", "u_fogEnd", "u_fogColour", "u_shadowMatrix", "u_shadowMap", "u_shadowTexel",
    "u_shadowBias", "u_bones",
};
// Vertex attribute slots; the position is 0, as OpenGL wants.
enum Attribute { kAPosition = 0, kANormal = 1, kAColour = 2, kATexcoord = 3, kAWeights = 4, kAIndices = 5 };

// A program variant's source: the device's own with the variant's switches
// defined after the version line (bit 0 skinning, bit 1 lighting per pixel,
// bits 2..3 the shadow filter).
std::string VariantSource(const char* source, int variant) {
  std::string s = source;
  const std::size_t at = s.find('\n', s.find("#version"));
  s.insert(at + 1, "#define KORVANE_SKIN " + std::to_string(variant & 1) + "\n#define KORVANE_PERPIXEL " +
                       std::to_string((variant >> 1) & 1) + "\n#define KORVANE_SHADOW " +
                       std::to_string((variant >> 2) & 3) + "\n#define KORVANE_BONE_ROWS " +
                       std::to_string(GfxDevice::kGfxMaxBones * 3) + "\n");
  return s;
}

void Rgb(std::uint32_t argb, GLfloat out[3]) {
  out[0] = ((argb >> 16) & 255) / 255.0f;
  out[1] = ((argb >> 8) & 255) / 255.0f;
  out[2] = (argb & 255) / 255.0f;
}

// Appends a shader's or program's messages to the log, labelled.
void AppendLog(std::string* log, const char* what, GLuint object, bool program) {
  GLint length = 0;
  if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  if (length <= 1) return;
  std::string text(static_cast<std::size_t>(length), '\0');
  if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
  else glGetShaderInfoLog(object, length, nullptr, text.data());
  text.resize(std::strlen(text.c_str()));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text.empty()) return;
  if (!log->empty()) log->push_back('\n');
  *log += std::string(what) + ": " + text;
}

GLuint CompileShader(GLenum type, const char* source, const char* what, std::string* log) {
  GLuint sh = glCreateShader(type);
  if (!sh) return 0;
  glShaderSource(sh, 1, &source, nullptr);
  glCompileShader(sh);
  GLint ok = GL_FALSE;
  glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
  AppendLog(log, what, sh, false);
  if (!ok) {
    glDeleteShader(sh);
    return 0;
  }
  return sh;
}

// The device's attribute slots by name; the skinning ones last.
struct AttributeSlot {
  GLuint slot;
  const char* name;
};
constexpr AttributeSlot kAttributeSlots[] = {{kAPosition, "a_position"}, {kANormal, "a_normal"},
                                             {kAColour, "a_colour"},     {kATexcoord, "a_texcoord"},
                                             {kAWeights, "a_weights"},   {kAIndices, "a_indices"}};
constexpr int kUnskinnedAttributes = 4, kSkinnedAttributes = 6;
static_assert(kSkinnedAttributes == sizeof kAttributeSlots / sizeof kAttributeSlots[0]);

// Compiles both shaders and links them with the first attributeCount
// attributes bound to their slots; 0 when it does not build. Every message
// goes to the log, labelled.
GLuint BuildProgram(const char* vsSource, const char* vsWhat, const char* fsSource, const char* fsWhat,
                    const char* programWhat, int attributeCount, std::string* log) {
  GLuint vs = CompileShader(GL_VERTEX_SHADER, vsSource, vsWhat, log);
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fsSource, fsWhat, log);
  GLuint prog = 0;
  if (vs && fs) {
    prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    for (int i = 0; i < attributeCount; ++i)
      glBindAttribLocation(prog, kAttributeSlots[i].slot, kAttributeSlots[i].name);
    glLinkProgram(prog);
    GLint ok = GL_FALSE;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    AppendLog(log, programWhat, prog, true);
    if (!ok) {
      glDeleteProgram(prog);
      prog = 0;
    }
  }
  if (vs) glDeleteShader(vs);  // flagged; they go with the program
  if (fs) glDeleteShader(fs);
  return prog;
}

// The 3x3 inverse of a row-major matrix's upper-left part, transposed into
// OpenGL's column order: the normal matrix of a row-vector transform.
void NormalMatrix(const GfxMatrix& m, GLfloat out[9]) {
  const auto& a = m.m;
  const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  if (std::fabs(det) < 1e-20f) {  // degenerate: the matrix itself will do
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out[j * 3 + i] = a[j][i];
    return;
  }
  const float inv[3][3] = {
      {c00, a[0][2] * a[2][1] - a[0][1] * a[2][2], a[0][1] * a[1][2] - a[0][2] * a[1][1]},
      {c01, a[0][0] * a[2][2] - a[0][2] * a[2][0], a[0][2] * a[1][0] - a[0][0] * a[1][2]},
      {c02, a[0][1] * a[2][0] - a[0][0] * a[2][1], a[0][0] * a[1][1] - a[0][1] * a[1][0]},
  };
  // For column vectors the wanted matrix is the inverse itself, uploaded
  // column by column.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[j * 3 + i] = inv[i][j] / det;
}

// A sampler that clamps at the edges and filters both ways alike.
GLuint ClampedSampler(GLint filter) {
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
  return sampler;
}

// A texture of this context may be that large.
bool TextureSizeFits(std::uint32_t width, std::uint32_t height) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  return width != 0 && height != 0 && width <= static_cast<std::uint32_t>(maxSize) &&
         height <= static_cast<std::uint32_t>(maxSize);
}

}  // namespace

// ---- Textures ------------------------------------------------------------------

GfxTexture::~GfxTexture() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
  for (unsigned rb : {depthRb_, msColour_, msDepth_})
    if (rb) glDeleteRenderbuffers(1, &rb);
  if (gl_) glDeleteTextures(1, &gl_);
}

bool GfxTexture::GetLevelDesc(GfxSurfaceDesc* out) const {
  if (!out) return false;
  out->width = width_;
  out->height = height_;
  out->format = format_;
  return true;
}

bool GfxTexture::LockRect(GfxLockedRect* out) {
  if (!out || locked_ || depthOnly_) return false;
  locked_ = true;
  if (fbo_) {
    // A render target's pixels live on the device: read them back.
    glBindTexture(GL_TEXTURE_2D, gl_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels_.data());
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  out->pitch = static_cast<int>(width_ * 4);
  out->bits = pixels_.data();
  return true;
}

bool GfxTexture::UnlockRect() {
  if (!locked_) return false;
  locked_ = false;
  glBindTexture(GL_TEXTURE_2D, gl_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_BGRA,
                  GL_UNSIGNED_BYTE, pixels_.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

void GfxTexture::Release() {
  if (device_) device_->TextureReleased(this);
  delete this;
}

// ---- Device ----------------------------------------------------------------------

GfxDevice* GfxDevice::Create(int width, int height, std::string* error, std::string* programLog) {
  std::string dummy, dummyLog;
  if (!error) error = &dummy;
  if (!programLog) programLog = &dummyLog;
  programLog->clear();
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  if (major * 10 + minor < 33) {
    *error = "OpenGL 3.3 is required (found " + std::to_string(major) + "." + std::to_string(minor) + ")";
    return nullptr;
  }
  GLint profile = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  if (profile & GL_CONTEXT_CORE_PROFILE_BIT) {
    *error = "the OpenGL context has no compatibility profile";
    return nullptr;
  }
  const char* glsl = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
  int glslMajor = 0, glslMinor = 0;
  if (!glsl || std::sscanf(glsl, "%d.%d", &glslMajor, &glslMinor) != 2 || glslMajor * 100 + glslMinor < 120) {
    *error = std::string("GLSL 1.20 shaders are required (found ") + (glsl ? glsl : "none") + ")";
    return nullptr;
  }
  auto* dev = new GfxDevice();
  if (!dev->CreateProgram(programLog, 0)) {
    delete dev;
    *error = "the device's GLSL shaders do not compile or link (see the log)";
    return nullptr;
  }
  // Without the skinning program characters are skinned on the processor.
  if (!dev->CreateProgram(&dev->skinLog_, 1)) {
    dev->programFailed_[1] = true;
    if (dev->skinLog_.empty()) dev->skinLog_ = "the skinning program does not link";
  }
  if (!dev->CreateBackBuffer(width, height)) {
    delete dev;
    *error = "cannot create the back buffer";
    return nullptr;
  }
  glGenSamplers(1, &dev->sampler_);
  // The original device's defaults.
  auto& rs = dev->rs_;
  rs[kGfxRsZEnable] = 1;
  rs[kGfxRsZWriteEnable] = 1;
  rs[kGfxRsSrcBlend] = kGfxBlendOne;
  rs[kGfxRsDestBlend] = kGfxBlendZero;
  rs[kGfxRsCullMode] = kGfxCullCCW;
  rs[kGfxRsZFunc] = kGfxCmpLessEqual;
  rs[kGfxRsAlphaFunc] = kGfxCmpAlways;
  rs[kGfxRsFogEnd] = FloatBits(1.0f);
  rs[kGfxRsLighting] = 1;
  rs[kGfxRsBlendOp] = kGfxBlendOpAdd;
  dev->samp_[kGfxSampAddressU] = kGfxAddrWrap;
  dev->samp_[kGfxSampAddressV] = kGfxAddrWrap;
  dev->samp_[kGfxSampMagFilter] = kGfxFilterPoint;
  dev->samp_[kGfxSampMinFilter] = kGfxFilterPoint;
  dev->tss_[kGfxTssColorOp] = kGfxTopModulate;
  dev->tss_[kGfxTssColorArg1] = kGfxTaTexture;
  dev->tss_[kGfxTssColorArg2] = kGfxTaCurrent;
  dev->tss_[kGfxTssAlphaOp] = kGfxTopSelectArg1;
  dev->tss_[kGfxTssAlphaArg1] = kGfxTaTexture;
  dev->tss_[kGfxTssAlphaArg2] = kGfxTaCurrent;
  dev->world_ = dev->view_ = dev->proj_ = Identity();
  return dev;
}

GfxDevice::~GfxDevice() {
  for (GfxTexture* t : textures_) {
    t->device_ = nullptr;
    delete t;
  }
  textures_.clear();
  if (sampler_) glDeleteSamplers(1, &sampler_);
  if (postSampler_) glDeleteSamplers(1, &postSampler_);
  if (shadowSampler_) glDeleteSamplers(1, &shadowSampler_);
  for (unsigned p : postProgram_)
    if (p) glDeleteProgram(p);
  glUseProgram(0);
  for (unsigned& p : programs_)
    if (p) glDeleteProgram(p);
  DestroyBackBuffer();
}

bool GfxDevice::CreateProgram(std::string* log, int variant) {
  const bool skin = (variant & 1) != 0;
  const std::string vsSource = VariantSource(kGfxVertexShader, variant);
  const std::string fsSource = VariantSource(kGfxFragmentShader, variant);
  const GLuint prog = BuildProgram(vsSource.c_str(), skin ? "skinning vertex shader" : "vertex shader",
                                   fsSource.c_str(), "fragment shader", "program",
                                   skin ? kSkinnedAttributes : kUnskinnedAttributes, log);
  if (!prog) return false;
  programs_[variant] = prog;
  int* uniforms = uniforms_[variant];
  static_assert(kUCount <= sizeof uniforms_[0] / sizeof uniforms_[0][0]);
  for (int i = 0; i < kUCount; ++i) uniforms[i] = glGetUniformLocation(prog, kUniformNames[i]);
  glUseProgram(prog);
  glUniform1i(uniforms[kUTexture], 0);
  glUniform1i(uniforms[kUShadowMap], 1);
  glUseProgram(0);
  return true;
}

int GfxDevice::ProgramVariant(bool skin, bool perPixel, int shadow) {
  // A variant that does not build gives way to a plainer one.
  for (;;) {
    const int v = (skin ? 1 : 0) | (perPixel ? 2 : 0) | (shadow << 2);
    if (programs_[v]) return v;
    if (!programFailed_[v]) {
      std::string log;
      if (CreateProgram(&log, v)) return v;
      programFailed_[v] = true;
    }
    if (perPixel) perPixel = false;
    else if (shadow) shadow = 0;
    else if (skin) skin = false;
    else return 0;
  }
}

void GfxDevice::SetBones(const float* rows, int boneCount) {
  boneCount_ = rows ? std::clamp(boneCount, 0, static_cast<int>(kGfxMaxBones)) : 0;
  if (boneCount_) bones_.assign(rows, rows + boneCount_ * 12);
}

bool GfxDevice::CreateBackBuffer(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    DestroyBackBuffer();
    return false;
  }
  width_ = width;
  height_ = height;
  viewport_ = GfxViewport{0, 0, width, height, 0, 1};
  glViewport(0, 0, width, height);
  glDepthRange(0, 1);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  return true;
}

void GfxDevice::DestroyBackBuffer() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = colour_ = depth_ = 0;
  width_ = height_ = 0;
}

void GfxDevice::BindBackBuffer() { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

unsigned GfxDevice::CurrentFbo() const { return target_ ? target_->DrawFbo() : fbo_; }
int GfxDevice::TargetWidth() const { return target_ ? static_cast<int>(target_->width_) : width_; }
int GfxDevice::TargetHeight() const { return target_ ? static_cast<int>(target_->height_) : height_; }

GfxTexture* GfxDevice::CreateRenderTarget(std::uint32_t width, std::uint32_t height) {
  GfxTexture* t = CreateTexture(width, height, kGfxFmtA8R8G8B8);
  if (!t) return nullptr;
  glGenFramebuffers(1, &t->fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->gl_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, CurrentFbo());
  if (!complete) {
    t->Release();
    return nullptr;
  }
  return t;
}

GfxTexture* GfxDevice::CreateRenderTargetEx(std::uint32_t width, std::uint32_t height, const GfxTargetDesc& desc,
                                            std::string* why) {
  std::string dummy;
  if (!why) why = &dummy;
  if (!TextureSizeFits(width, height)) {
    *why = "bad size";
    return nullptr;
  }
  const bool floating = desc.format == kGfxFmtA16B16G16R16F;
  if (!desc.depthOnly && !floating && desc.format != kGfxFmtA8R8G8B8) {
    *why = "unknown format";
    return nullptr;
  }
  if ((floating && !floatTargets_) || (desc.depthOnly && !depthTargets_)) {
    *why = floating ? "floating-point render targets are not offered" : "depth textures are not offered";
    return nullptr;
  }
  const int samples = desc.depthOnly ? 1 : std::max(1, desc.samples);
  if (samples > MaxSamples()) {
    *why = std::to_string(samples) + "x multisampling is not offered";
    return nullptr;
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  GfxTexture* t = NewTexture(width, height, desc.depthOnly ? kGfxFmtD24S8 : desc.format);
  t->samples_ = samples;
  t->depthOnly_ = desc.depthOnly;
  const auto w = static_cast<GLsizei>(width), h = static_cast<GLsizei>(height);
  const GLenum internal = floating ? GL_RGBA16F : GL_RGBA8;
  glGenTextures(1, &t->gl_);
  glBindTexture(GL_TEXTURE_2D, t->gl_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (desc.depthOnly)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, GL_RGBA, floating ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!desc.depthOnly) t->pixels_.assign(static_cast<std::size_t>(width) * height * 4, 0);
  glGenFramebuffers(1, &t->fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo_);
  bool complete = true;
  if (desc.depthOnly) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t->gl_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  } else {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->gl_, 0);
    if (desc.depth && samples == 1) {
      glGenRenderbuffers(1, &t->depthRb_);
      glBindRenderbuffer(GL_RENDERBUFFER, t->depthRb_);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->depthRb_);
    }
  }
  complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete && samples > 1) {
    glGenFramebuffers(1, &t->msFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, t->msFbo_);
    glGenRenderbuffers(1, &t->msColour_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->msColour_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internal, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->msColour_);
    if (desc.depth) {
      glGenRenderbuffers(1, &t->msDepth_);
      glBindRenderbuffer(GL_RENDERBUFFER, t->msDepth_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->msDepth_);
    }
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, CurrentFbo());
  const bool made = complete && glGetError() == GL_NO_ERROR;
  if (!made) *why = floating ? "floating-point render targets are not offered" : "the render target is not complete";
  return Keep(t, made);
}

GfxResult GfxDevice::ResolveTarget(GfxTexture* t) {
  if (lost_) return kGfxDeviceLost;
  if (!t || t->device_ != this || !t->fbo_) return kGfxFailed;
  if (!t->msFbo_) return kGfxOk;
  const auto w = static_cast<GLint>(t->width_), h = static_cast<GLint>(t->height_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t->msFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t->fbo_);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, CurrentFbo());
  return kGfxOk;
}

void GfxDevice::SetShadowMap(GfxTexture* depthMap, const GfxMatrix& lightViewProj, int mode, float bias,
                             float step) {
  if (!depthMap || !depthMap->depthOnly_ || depthMap->device_ != this || mode < 0 || mode > 3) mode = 0;
  shadowMode_ = mode;
  shadowMap_ = mode ? depthMap : nullptr;
  shadowBias_ = bias;
  shadowStep_ = step > 0 ? step : (shadowMap_ ? 1.0f / static_cast<float>(shadowMap_->width_) : 0.0f);
  // Light clip space to the map: u = x / 2 + 1/2, v = 1/2 - y / 2 (a
  // target's first row is its top), depth as it is.
  GfxMatrix toMap{};
  toMap.m[0][0] = 0.5f;
  toMap.m[1][1] = -0.5f;
  toMap.m[2][2] = 1.0f;
  toMap.m[3][0] = 0.5f;
  toMap.m[3][1] = 0.5f;
  toMap.m[3][3] = 1.0f;
  shadowMatrix_ = Multiply(lightViewProj, toMap);
}

GfxResult GfxDevice::DrawPostPass(GfxPostPass pass, GfxTexture* const tex[3], const float params[8], bool additive,
                                  std::string* log) {
  if (lost_) return kGfxDeviceLost;
  if (pass >= kGfxPostCount || !inScene_) return kGfxFailed;
  if (!postProgram_[pass]) {
    if (postFailed_[pass]) return kGfxFailed;
    std::string messages;
    const GLuint prog = BuildProgram(kGfxPostVertexShader, "post vertex shader", kGfxPostFragmentShaders[pass],
                                     "post fragment shader", "post program", 1, &messages);
    if (log) *log = messages;
    if (!prog) {
      postFailed_[pass] = true;
      return kGfxFailed;
    }
    postProgram_[pass] = prog;
    glUseProgram(prog);
    const char* names[3] = {"u_tex0", "u_tex1", "u_tex2"};
    for (int i = 0; i < 3; ++i) glUniform1i(glGetUniformLocation(prog, names[i]), i);
    const char* params[4] = {"u_p0", "u_p1", "u_texel", "u_flipV"};
    for (int i = 0; i < 4; ++i) postUniforms_[pass][i] = glGetUniformLocation(prog, params[i]);
  }
  if (!postSampler_) postSampler_ = ClampedSampler(GL_LINEAR);
  const GLuint prog = postProgram_[pass];
  glBindFramebuffer(GL_FRAMEBUFFER, CurrentFbo());
  glUseProgram(prog);
  glViewport(0, 0, TargetWidth(), TargetHeight());
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  if (additive) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glBlendEquation(GL_FUNC_ADD);
  } else {
    glDisable(GL_BLEND);
  }
  float texel[2] = {0, 0};
  for (int i = 0; i < 3; ++i) {
    glActiveTexture(GL_TEXTURE0 + i);
    GfxTexture* t = tex ? tex[i] : nullptr;
    if (t && t->device_ == this && !t->depthOnly_) {
      glBindTexture(GL_TEXTURE_2D, t->gl_);
      glBindSampler(i, postSampler_);
      if (i == 0) {
        texel[0] = 1.0f / static_cast<float>(t->width_);
        texel[1] = 1.0f / static_cast<float>(t->height_);
      }
    } else {
      glBindTexture(GL_TEXTURE_2D, 0);
      glBindSampler(i, 0);
    }
  }
  glActiveTexture(GL_TEXTURE0);
  static const float kZero[8] = {};
  const float* p = params ? params : kZero;
  const int* u = postUniforms_[pass];
  glUniform4fv(u[0], 1, p);
  glUniform4fv(u[1], 1, p + 4);
  glUniform2fv(u[2], 1, texel);
  // Targets keep their top row first, the back buffer its bottom row.
  glUniform1f(u[3], target_ ? 0.0f : 1.0f);
  static const float kQuad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
  glEnableVertexAttribArray(kAPosition);
  glVertexAttribPointer(kAPosition, 2, GL_FLOAT, GL_FALSE, 0, kQuad);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisableVertexAttribArray(kAPosition);
  for (int i = 2; i >= 0; --i) {
    glActiveTexture(GL_TEXTURE0 + i);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindSampler(i, 0);
  }
  glDepthMask(rs_[kGfxRsZWriteEnable] ? GL_TRUE : GL_FALSE);
  return kGfxOk;
}

void GfxDevice::UseTarget(GfxTexture* target) {
  target_ = target;
  glBindFramebuffer(GL_FRAMEBUFFER, CurrentFbo());
  viewport_ = GfxViewport{0, 0, TargetWidth(), TargetHeight(), 0, 1};
}

int GfxDevice::GlRowY(int y, int height) const { return target_ ? y : TargetHeight() - (y + height); }

GfxResult GfxDevice::SetRenderTarget(GfxTexture* target) {
  if (lost_) return kGfxDeviceLost;
  if (target && (!target->fbo_ || target->device_ != this)) return kGfxFailed;
  UseTarget(target);
  return kGfxOk;
}

std::string GfxDevice::RendererName() const {
  // Tests stand in another machine's renderer for the one they run on.
  if (const char* fake = std::getenv("KORVANE_FAKE_GL_RENDERER")) return fake;
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r ? r : "?";
}

std::string GfxDevice::Description() const {
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return RendererName() + ", OpenGL " + (v ? v : "?");
}

int GfxDevice::MaxSamples() const {
  // Renderbuffers and textures both: a target may be either.
  GLint buffers = 0, textures = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &buffers);
  glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &textures);
  const int n = std::min({buffers, textures, sampleLimit_});
  return n > 1 ? n : 1;
}

GfxResult GfxDevice::BeginScene() {
  if (inScene_ || lost_) return kGfxFailed;
  inScene_ = true;
  glBindFramebuffer(GL_FRAMEBUFFER, CurrentFbo());
  return kGfxOk;
}

GfxResult GfxDevice::EndScene() {
  if (!inScene_) return kGfxFailed;
  inScene_ = false;
  return kGfxOk;
}

GfxResult GfxDevice::Present() {
  if (lost_) return kGfxDeviceLost;
  if (Window_GetSdlWindow() && !Window_IsHeadless()) {
    int w = 0, h = 0;
    Window_GetDrawableSize(&w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    Window_SwapBuffers();
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentFbo());
    if (rs_[kGfxRsScissorTestEnable]) glEnable(GL_SCISSOR_TEST);
  } else {
    glFlush();
  }
  ++presents_;
  return kGfxOk;
}

void GfxDevice::Finish() const { glFinish(); }

GfxResult GfxDevice::Clear(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil) {
  if (lost_) return kGfxDeviceLost;
  glBindFramebuffer(GL_FRAMEBUFFER, CurrentFbo());
  GLbitfield mask = 0;
  if (flags & kGfxClearTarget) mask |= GL_COLOR_BUFFER_BIT;
  if (flags & kGfxClearZBuffer) mask |= GL_DEPTH_BUFFER_BIT;
  if (flags & kGfxClearStencil) mask |= GL_STENCIL_BUFFER_BIT;
  glClearColor(((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
               ((argb >> 24) & 255) / 255.0f);
  glClearDepth(z);
  glClearStencil(static_cast<GLint>(stencil));
  // Clears cover the viewport, as the original's did.
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport_.x, GlRowY(viewport_.y, viewport_.height), viewport_.width, viewport_.height);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClear(mask);
  glDepthMask(rs_[kGfxRsZWriteEnable] ? GL_TRUE : GL_FALSE);
  glDisable(GL_SCISSOR_TEST);
  return kGfxOk;
}

GfxResult GfxDevice::TestCooperativeLevel() const {
  if (!lost_) return kGfxOk;
  return canReset_ ? kGfxDeviceNotReset : kGfxDeviceLost;
}

GfxResult GfxDevice::Reset(int width, int height) {
  if (inScene_) return kGfxFailed;
  if (lost_ && !canReset_) return kGfxDeviceLost;
  if (target_) UseTarget(nullptr);  // a reset draws to the back buffer again
  if (width > 0 && height > 0 && (width != width_ || height != height_)) {
    DestroyBackBuffer();
    if (!CreateBackBuffer(width, height)) {
      lost_ = true;
      return kGfxDeviceLost;
    }
  }
  lost_ = false;
  return kGfxOk;
}

void GfxDevice::GetBackBufferDesc(GfxSurfaceDesc* out) const {
  if (!out) return;
  out->width = static_cast<std::uint32_t>(width_);
  out->height = static_cast<std::uint32_t>(height_);
  out->format = kGfxFmtX8R8G8B8;
}

bool GfxDevice::ReadBackBuffer(std::vector<std::uint8_t>* rgba) const {
  if (!rgba || !fbo_) return false;
  std::size_t row = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> raw(row * height_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_FRAMEBUFFER, CurrentFbo());
  rgba->resize(raw.size());
  for (int y = 0; y < height_; ++y)
    std::memcpy(rgba->data() + row * y, raw.data() + row * (height_ - 1 - y), row);
  return true;
}

GfxTexture* GfxDevice::CreateTexture(std::uint32_t width, std::uint32_t height, GfxFormat format) {
  if (format != kGfxFmtA8R8G8B8 && format != kGfxFmtX8R8G8B8) return nullptr;
  if (!TextureSizeFits(width, height)) return nullptr;
  GfxTexture* t = NewTexture(width, height, format);
  t->pixels_.assign(static_cast<std::size_t>(width) * height * 4, 0);
  glGenTextures(1, &t->gl_);
  glBindTexture(GL_TEXTURE_2D, t->gl_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  if (format == kGfxFmtX8R8G8B8) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
               GL_UNSIGNED_BYTE, t->pixels_.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return Keep(t, glGetError() == GL_NO_ERROR);
}

GfxTexture* GfxDevice::NewTexture(std::uint32_t width, std::uint32_t height, GfxFormat format) {
  auto* t = new GfxTexture();
  t->device_ = this;
  t->width_ = width;
  t->height_ = height;
  t->format_ = format;
  return t;
}

GfxTexture* GfxDevice::Keep(GfxTexture* t, bool made) {
  if (!made) {
    t->device_ = nullptr;  // never listed: nothing to tell the device
    delete t;
    return nullptr;
  }
  textures_.push_back(t);
  return t;
}

void GfxDevice::TextureReleased(GfxTexture* t) {
  if (texture_ == t) texture_ = nullptr;
  if (shadowMap_ == t) {
    shadowMap_ = nullptr;
    shadowMode_ = 0;
  }
  if (target_ == t) UseTarget(nullptr);
  textures_.erase(std::remove(textures_.begin(), textures_.end(), t), textures_.end());
}

void GfxDevice::SetRenderState(GfxRenderState state, std::uint32_t value) {
  if (state < kGfxRsCount) rs_[state] = value;
}

void GfxDevice::SetRenderStateF(GfxRenderState state, float value) { SetRenderState(state, FloatBits(value)); }

std::uint32_t GfxDevice::GetRenderState(GfxRenderState state) const {
  return state < kGfxRsCount ? rs_[state] : 0;
}

void GfxDevice::SetSamplerState(std::uint32_t stage, GfxSamplerState type, std::uint32_t value) {
  if (stage == 0 && type < 8) samp_[type] = value;
}

std::uint32_t GfxDevice::GetSamplerState(std::uint32_t stage, GfxSamplerState type) const {
  return (stage == 0 && type < 8) ? samp_[type] : 0;
}

void GfxDevice::SetTextureStageState(std::uint32_t stage, GfxStageState type, std::uint32_t value) {
  if (stage == 0 && type < 8) tss_[type] = value;
}

std::uint32_t GfxDevice::GetTextureStageState(std::uint32_t stage, GfxStageState type) const {
  return (stage == 0 && type < 8) ? tss_[type] : 0;
}

void GfxDevice::SetTexture(std::uint32_t stage, GfxTexture* texture) {
  if (stage == 0) texture_ = texture;
}

void GfxDevice::SetTransform(GfxTransformType type, const GfxMatrix& m) {
  if (type == kGfxWorld) world_ = m;
  else if (type == kGfxView) view_ = m;
  else if (type == kGfxProjection) proj_ = m;
}

void GfxDevice::GetTransform(GfxTransformType type, GfxMatrix* out) const {
  if (!out) return;
  if (type == kGfxWorld) *out = world_;
  else if (type == kGfxView) *out = view_;
  else if (type == kGfxProjection) *out = proj_;
  else *out = Identity();
}

void GfxDevice::SetViewport(const GfxViewport& vp) {
  const int w = TargetWidth(), h = TargetHeight();
  viewport_ = vp;
  viewport_.x = std::clamp(vp.x, 0, w);
  viewport_.y = std::clamp(vp.y, 0, h);
  viewport_.width = std::clamp(vp.width, 0, w - viewport_.x);
  viewport_.height = std::clamp(vp.height, 0, h - viewport_.y);
}

void GfxDevice::SetLight(std::uint32_t index, const GfxLight& light) {
  if (index < kGfxMaxLights) lights_[index] = light;
}

void GfxDevice::LightEnable(std::uint32_t index, bool enable) {
  if (index < kGfxMaxLights) lightOn_[index] = enable;
}

void GfxDevice::SetScissorRect(int left, int top, int right, int bottom) {
  glScissor(left, GlRowY(top, bottom - top), std::max(0, right - left), std::max(0, bottom - top));
}

void GfxDevice::ApplyStates(std::uint32_t fvf) {
  const bool screen = (fvf & kGfxFvfXyzRhw) != 0;
  const auto& rs = rs_;
  const bool skinWanted = (fvf & kGfxFvfSkin) && !screen && HasSkinning() && boneCount_ > 0;
  // Lighting needs normals; without any lights only the ambient colour acts.
  const bool lighting = rs[kGfxRsLighting] && !screen && (fvf & kGfxFvfNormal);
  const bool shadowWanted = lighting && shadowMode_ && shadowMap_ && !(target_ && target_->depthOnly_);
  const int variant = ProgramVariant(skinWanted, lighting && perPixel_, shadowWanted ? shadowMode_ : 0);
  const bool skin = (variant & 1) != 0, shadowed = (variant >> 2) != 0;
  const int* u = uniforms_[variant];
  activeUniform_ = u;
  glBindFramebuffer(GL_FRAMEBUFFER, CurrentFbo());
  glUseProgram(programs_[variant]);
  if (skin) glUniform4fv(u[kUBones], boneCount_ * 3, bones_.data());
  // A render target is drawn upside down in OpenGL's terms, so that its
  // first row is its top, as in every uploaded texture.
  const bool flip = target_ != nullptr;
  const int tw = TargetWidth(), th = TargetHeight();

  GfxMatrix mvp, mv = Identity();
  if (screen) {
    // Pre-transformed vertices are in target pixels, (0, 0) top left.
    glViewport(0, 0, tw, th);
    glDepthRange(0, 1);
    mvp = GfxMatrix{};
    mvp.m[0][0] = 2.0f / tw;
    mvp.m[1][1] = (flip ? 2.0f : -2.0f) / th;
    mvp.m[2][2] = 2.0f;
    mvp.m[3][0] = -1.0f;
    mvp.m[3][1] = flip ? -1.0f : 1.0f;
    mvp.m[3][2] = -1.0f;
    mvp.m[3][3] = 1.0f;
  } else {
    glViewport(viewport_.x, GlRowY(viewport_.y, viewport_.height), viewport_.width, viewport_.height);
    glDepthRange(viewport_.minZ, viewport_.maxZ);
    // Clip-space depth 0..1 becomes OpenGL's -1..1: z' = 2z - w.
    GfxMatrix fix = Identity();
    fix.m[2][2] = 2.0f;
    fix.m[3][2] = -1.0f;
    if (flip) fix.m[1][1] = -1.0f;
    mv = Multiply(world_, view_);
    mvp = Multiply(mv, Multiply(proj_, fix));
  }
  // Row-major for row vectors is column-major for column vectors.
  glUniformMatrix4fv(u[kUMvp], 1, GL_FALSE, &mvp.m[0][0]);
  glUniformMatrix4fv(u[kUModelView], 1, GL_FALSE, &mv.m[0][0]);

  if (rs[kGfxRsZEnable]) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  glDepthFunc(CompareFunc(rs[kGfxRsZFunc]));
  glDepthMask(rs[kGfxRsZWriteEnable] ? GL_TRUE : GL_FALSE);

  if (rs[kGfxRsAlphaBlendEnable]) {
    glEnable(GL_BLEND);
    glBlendFunc(BlendFactor(rs[kGfxRsSrcBlend]), BlendFactor(rs[kGfxRsDestBlend]));
    GLenum eq = GL_FUNC_ADD;
    if (rs[kGfxRsBlendOp] == kGfxBlendOpSubtract) eq = GL_FUNC_SUBTRACT;
    if (rs[kGfxRsBlendOp] == kGfxBlendOpRevSubtract) eq = GL_FUNC_REVERSE_SUBTRACT;
    glBlendEquation(eq);
  } else {
    glDisable(GL_BLEND);
  }

  // The alpha test is the fragment shader's (0: none).
  const std::uint32_t alphaFunc = rs[kGfxRsAlphaFunc];
  glUniform1i(u[kUAlphaFunc], rs[kGfxRsAlphaTestEnable] && alphaFunc >= kGfxCmpNever && alphaFunc < kGfxCmpAlways
                                  ? static_cast<GLint>(alphaFunc)
                                  : 0);
  glUniform1f(u[kUAlphaRef], (rs[kGfxRsAlphaRef] & 255) / 255.0f);

  switch (rs[kGfxRsCullMode]) {
    case kGfxCullCW:  // the flip of a render target turns the winding round
      glEnable(GL_CULL_FACE);
      glFrontFace(flip ? GL_CW : GL_CCW);
      glCullFace(GL_BACK);
      break;
    case kGfxCullCCW:
      glEnable(GL_CULL_FACE);
      glFrontFace(flip ? GL_CCW : GL_CW);
      glCullFace(GL_BACK);
      break;
    default: glDisable(GL_CULL_FACE); break;
  }

  if (rs[kGfxRsScissorTestEnable]) glEnable(GL_SCISSOR_TEST);
  else glDisable(GL_SCISSOR_TEST);

  // Depth drawn into a shadow map is pushed away a little, so that lit
  // surfaces do not shadow themselves.
  if (target_ && target_->depthOnly_) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  glUniform1i(u[kULighting], lighting ? 1 : 0);
  if (lighting) {
    GLfloat normal[9];
    NormalMatrix(mv, normal);
    glUniformMatrix3fv(u[kUNormalMatrix], 1, GL_FALSE, normal);
    ApplyLights();
  }
  glActiveTexture(GL_TEXTURE1);
  if (shadowed) {
    if (!shadowSampler_) shadowSampler_ = ClampedSampler(GL_NEAREST);
    const GfxMatrix m = Multiply(world_, shadowMatrix_);
    glUniformMatrix4fv(u[kUShadowMatrix], 1, GL_FALSE, &m.m[0][0]);
    glUniform1f(u[kUShadowTexel], shadowStep_);
    glUniform1f(u[kUShadowBias], shadowBias_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_->gl_);
    glBindSampler(1, shadowSampler_);
  } else {
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindSampler(1, 0);
  }

  const bool fog = rs[kGfxRsFogEnable] && !screen;
  glUniform1i(u[kUFog], fog ? 1 : 0);
  if (fog) {
    glUniform1f(u[kUFogStart], BitsFloat(rs[kGfxRsFogStart]));
    glUniform1f(u[kUFogEnd], BitsFloat(rs[kGfxRsFogEnd]));
    GLfloat col[3];
    Rgb(rs[kGfxRsFogColor], col);
    glUniform3fv(u[kUFogColour], 1, col);
  }

  glActiveTexture(GL_TEXTURE0);
  const bool textured = texture_ && (fvf & kGfxFvfTex1);
  glUniform1i(u[kUTextured], textured ? 1 : 0);
  if (textured) {
    glBindTexture(GL_TEXTURE_2D, texture_->gl_);
    glBindSampler(0, sampler_);
    auto wrap = [](std::uint32_t a) -> GLint {
      if (a == kGfxAddrClamp) return GL_CLAMP_TO_EDGE;
      if (a == kGfxAddrMirror) return GL_MIRRORED_REPEAT;
      return GL_REPEAT;
    };
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, wrap(samp_[kGfxSampAddressU]));
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, wrap(samp_[kGfxSampAddressV]));
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER,
                        samp_[kGfxSampMagFilter] == kGfxFilterLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER,
                        samp_[kGfxSampMinFilter] == kGfxFilterLinear ? GL_LINEAR : GL_NEAREST);
    glUniform1i(u[kUColourOp], static_cast<GLint>(tss_[kGfxTssColorOp]));
    glUniform1i(u[kUColourArg1], static_cast<GLint>(tss_[kGfxTssColorArg1]));
    glUniform1i(u[kUColourArg2], static_cast<GLint>(tss_[kGfxTssColorArg2]));
    glUniform1i(u[kUAlphaOp], static_cast<GLint>(tss_[kGfxTssAlphaOp]));
    glUniform1i(u[kUAlphaArg1], static_cast<GLint>(tss_[kGfxTssAlphaArg1]));
    glUniform1i(u[kUAlphaArg2], static_cast<GLint>(tss_[kGfxTssAlphaArg2]));
  } else {
    // No texture: the stage passes the vertex colour on.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindSampler(0, 0);
  }
}

void GfxDevice::ApplyLights() {
  const int* u = activeUniform_;
  GLfloat ambient[3];
  Rgb(rs_[kGfxRsAmbient], ambient);
  glUniform3fv(u[kUSceneAmbient], 1, ambient);
  glUniform3fv(u[kUEmissive], 1, material_.emissive);
  // The enabled lights, packed. Directions are world vectors the light
  // travels along: the shader wants them toward the light, in eye space
  // (through the view alone).
  GLfloat dir[kGfxMaxLights][3] = {}, diffuse[kGfxMaxLights][3] = {}, amb[kGfxMaxLights][3] = {};
  GLint count = 0;
  for (std::uint32_t i = 0; i < kGfxMaxLights; ++i) {
    if (!lightOn_[i]) continue;
    const GfxLight& l = lights_[i];
    float e[3], len = 0;
    for (int j = 0; j < 3; ++j) {
      e[j] = -(l.direction[0] * view_.m[0][j] + l.direction[1] * view_.m[1][j] + l.direction[2] * view_.m[2][j]);
      len += e[j] * e[j];
    }
    len = std::sqrt(len);
    for (int j = 0; j < 3; ++j) {
      dir[count][j] = len > 0 ? e[j] / len : 0.0f;
      diffuse[count][j] = l.diffuse[j];
      amb[count][j] = l.ambient[j];
    }
    ++count;
  }
  glUniform1i(u[kULightCount], count);
  glUniform3fv(u[kULightDir], kGfxMaxLights, &dir[0][0]);
  glUniform3fv(u[kULightDiffuse], kGfxMaxLights, &diffuse[0][0]);
  glUniform3fv(u[kULightAmbient], kGfxMaxLights, &amb[0][0]);
}

GfxResult GfxDevice::Draw(GfxPrimitive type, std::uint32_t primitiveCount, std::uint32_t vertexCount,
                          const std::uint16_t* indices, const void* vertices, std::uint32_t stride) {
  if (lost_) return kGfxDeviceLost;
  if (!inScene_ || !vertices || primitiveCount == 0 || stride == 0) return kGfxFailed;
  const std::uint32_t fvf = fvf_;
  std::uint32_t offset = 0;
  int posSize = 0;
  if (fvf & kGfxFvfXyzRhw) posSize = 4;
  else if (fvf & kGfxFvfXyz) posSize = 3;
  if (posSize == 0) return kGfxFailed;
  std::uint32_t need = posSize * 4 + ((fvf & kGfxFvfNormal) ? 12 : 0) + ((fvf & kGfxFvfDiffuse) ? 4 : 0) +
                       ((fvf & kGfxFvfTex1) ? 8 : 0) + ((fvf & kGfxFvfSkin) ? 32 : 0);
  if (stride < need) return kGfxFailed;
  const std::uint32_t count = VertexCount(type, primitiveCount);
  if (indices)
    for (std::uint32_t i = 0; i < count; ++i)
      if (indices[i] >= vertexCount) return kGfxFailed;

  ApplyStates(fvf);
  const auto* base = static_cast<const std::uint8_t*>(vertices);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
  const auto gstride = static_cast<GLsizei>(stride);
  glEnableVertexAttribArray(kAPosition);
  glVertexAttribPointer(kAPosition, 3, GL_FLOAT, GL_FALSE, gstride, base);  // rhw is not needed here
  offset = posSize * 4;
  if (fvf & kGfxFvfNormal) {
    glEnableVertexAttribArray(kANormal);
    glVertexAttribPointer(kANormal, 3, GL_FLOAT, GL_FALSE, gstride, base + offset);
    offset += 12;
  } else {
    glDisableVertexAttribArray(kANormal);
    glVertexAttrib3f(kANormal, 0, 0, 1);
  }
  if (fvf & kGfxFvfDiffuse) {
    // ARGB words are B, G, R, A bytes in memory.
    glEnableVertexAttribArray(kAColour);
    glVertexAttribPointer(kAColour, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, gstride, base + offset);
    offset += 4;
  } else {
    glDisableVertexAttribArray(kAColour);
    glVertexAttrib4f(kAColour, 1, 1, 1, 1);
  }
  if (fvf & kGfxFvfTex1) {
    glEnableVertexAttribArray(kATexcoord);
    glVertexAttribPointer(kATexcoord, 2, GL_FLOAT, GL_FALSE, gstride, base + offset);
    offset += 8;
  } else {
    glDisableVertexAttribArray(kATexcoord);
    glVertexAttrib2f(kATexcoord, 0, 0);
  }
  if (fvf & kGfxFvfSkin) {
    glEnableVertexAttribArray(kAWeights);
    glVertexAttribPointer(kAWeights, 4, GL_FLOAT, GL_FALSE, gstride, base + offset);
    glEnableVertexAttribArray(kAIndices);
    glVertexAttribPointer(kAIndices, 4, GL_FLOAT, GL_FALSE, gstride, base + offset + 16);
  }

  if (indices) {
    glDrawElements(GlPrimitive(type), static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, indices);
  } else {
    glDrawArrays(GlPrimitive(type), 0, static_cast<GLsizei>(count));
  }
  for (GLuint a : {kAPosition, kANormal, kAColour, kATexcoord, kAWeights, kAIndices}) glDisableVertexAttribArray(a);
  return kGfxOk;
}

GfxResult GfxDevice::DrawPrimitiveUP(GfxPrimitive type, std::uint32_t primitiveCount, const void* vertices,
                                     std::uint32_t stride) {
  return Draw(type, primitiveCount, 0, nullptr, vertices, stride);
}

GfxResult GfxDevice::DrawIndexedPrimitiveUP(GfxPrimitive type, std::uint32_t vertexCount,
                                            std::uint32_t primitiveCount, const std::uint16_t* indices,
                                            const void* vertices, std::uint32_t stride) {
  if (!indices) return kGfxFailed;
  return Draw(type, primitiveCount, vertexCount, indices, vertices, stride);
}
