// The physics scene: start-up and shut-down, the fixed step, the debug view,
// the program's allocator and error stream, and the cooking calls.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "render/render.h"
#include "world/physics_internal.h"

phys::Sdk* g_PhysicsSdk = nullptr;
phys::Scene* g_PhysicsScene = nullptr;
phys::ControllerManager* g_ControllerManager = nullptr;
UserAllocator* g_PhysicsAllocator = nullptr;
ErrorStream g_PhysicsErrorStream;
f32 g_PhysicsStepAccumulator = 0;
bool g_PhysicsSteppedThisFrame = false;

namespace {

MyContactReport g_ContactReport;
phys::Cooking* g_Cooking = nullptr;

struct BlockHeader {
  u32 tag;
  u32 size;
};
static_assert(sizeof(BlockHeader) == 8);

}  // namespace

// ---- Allocator ---------------------------------------------------------------

void* UserAllocator::mallocDebug(std::size_t size, const char*, int, const char*, int memoryType) {
  return malloc(size, memoryType);
}

void* UserAllocator::mallocDebugOld(std::size_t, const char*, int) {
  std::fputs("Obsolete code called!\n", out_);
  return nullptr;
}

void* UserAllocator::mallocOld(std::size_t) {
  std::fputs("Obsolete code called!\n", out_);
  return nullptr;
}

void* UserAllocator::malloc(std::size_t size, int) {
  if (size == 0) {
    std::fputs("Warning: trying to allocate 0 bytes\n", out_);
    return nullptr;
  }
  if (size > 0xFFFFFFFFu - sizeof(BlockHeader)) return nullptr;
  std::lock_guard<std::mutex> guard(lock_);
  auto* header = static_cast<BlockHeader*>(std::malloc(size + sizeof(BlockHeader)));
  if (!header) return nullptr;
  header->tag = kTag;
  header->size = static_cast<u32>(size);
  currentBytes += static_cast<u32>(size);
  ++allocCount;
  ++liveAllocs;
  if (currentBytes > peakBytes) peakBytes = currentBytes;
  return header + 1;
}

void* UserAllocator::realloc(void* block, std::size_t size) {
  if (!block) {
    std::fputs("Warning: trying to realloc null pointer\n", out_);
    return nullptr;
  }
  if (size == 0) std::fputs("Warning: trying to realloc 0 bytes\n", out_);
  if (size > 0xFFFFFFFFu - sizeof(BlockHeader)) return nullptr;
  std::lock_guard<std::mutex> guard(lock_);
  auto* header = static_cast<BlockHeader*>(block) - 1;
  if (header->tag != kTag) {
    // Not one of ours: it is left alone, and the caller gets nothing.
    std::fputs("Error: realloc unknown memory!!\n", err_);
    std::fflush(err_);
    return nullptr;
  }
  u32 oldSize = header->size;
  auto* grown = static_cast<BlockHeader*>(std::realloc(header, size + sizeof(BlockHeader)));
  if (!grown) return nullptr;  // the old block stays valid and counted
  ++reallocCount;
  currentBytes = currentBytes - oldSize + static_cast<u32>(size);
  if (currentBytes > peakBytes) peakBytes = currentBytes;
  grown->tag = kTag;
  grown->size = static_cast<u32>(size);
  return grown + 1;
}

void UserAllocator::free(void* block) {
  if (!block) {
    std::fputs("Warning: trying to free null pointer\n", out_);
    return;
  }
  std::lock_guard<std::mutex> guard(lock_);
  auto* header = static_cast<BlockHeader*>(block) - 1;
  if (header->tag != kTag) {
    std::fputs("Oops: free unknown memory!!\n", err_);
    std::fflush(err_);
    return;
  }
  if (currentBytes < header->size) {
    std::fprintf(err_, "Oops: size = %u\n", header->size);
    std::fflush(err_);
    return;
  }
  --liveAllocs;
  currentBytes -= header->size;
  header->tag = 0;
  header->size = 0;
  std::free(header);
}

UserAllocator::~UserAllocator() {
  std::lock_guard<std::mutex> guard(lock_);
  if (currentBytes != 0) std::fprintf(out_, "Memory leak detected: %d bytes non released\n", static_cast<i32>(currentBytes));
  if (liveAllocs != 0) std::fprintf(out_, "Remaining allocs: %d\n", liveAllocs);
  std::fprintf(out_, "Nb alloc: %d\n", static_cast<i32>(allocCount));
  std::fprintf(out_, "Nb realloc: %d\n", reallocCount);
  std::fprintf(out_, "High water mark: %d Kb\n", static_cast<i32>(peakBytes >> 10));
  std::fflush(out_);
}

// ---- Error stream ------------------------------------------------------------

void ErrorStream::reportError(phys::ErrorCode code, const char* message, const char* file, int line) {
  Console_Printf(L"Physics error %d: %hs (%hs:%d)", static_cast<int>(code), message ? message : "", file ? file : "",
                 line);
}

// Without a message box the violation is logged and the program goes on.
phys::AssertResponse ErrorStream::reportAssertViolation(const char* message, const char* file, int line) {
  Console_Printf(L"AssertViolation, see console for details. %hs (%hs:%d)", message ? message : "", file ? file : "",
                 line);
  return phys::AssertResponse::Continue;
}

void ErrorStream::print(const char*) {}

// ---- Cooking -------------------------------------------------------------------

namespace {
bool FetchCooking() {
  if (!g_Cooking) g_Cooking = phys::GetCookingLib(phys::kSdkVersion);
  return g_Cooking != nullptr;
}
}  // namespace

bool Cooking_Init(phys::UserAllocator* allocator, phys::UserOutputStream* output) {
  if (!FetchCooking()) return false;
  return g_Cooking->initCooking(allocator, output);
}

bool Cooking_CookTriangleMesh(const phys::TriangleMeshDesc& desc, phys::Stream& stream) {
  if (!FetchCooking()) return false;
  return g_Cooking->cookTriangleMesh(desc, stream);
}

void Cooking_Close() {
  if (g_Cooking) g_Cooking->closeCooking();
}

// ---- Start-up and shut-down ----------------------------------------------------

void PhysicsInitialize(f32, i32 sceneCount, i32) {
  Console_Printf(L"PhysX: PhysicsInitialize()");
  if (g_PhysicsSdk) return;  // started once per run
  if (!g_PhysicsAllocator) g_PhysicsAllocator = new UserAllocator();
  if (!Cooking_Init(g_PhysicsAllocator, &g_PhysicsErrorStream)) {
    Console_Printf(L"PhysX: Cooking_Init(): Failed");
    std::exit(1);
  }

  phys::SdkDesc desc;
  desc.hwPageSize = 65536;
  desc.hwPageMax = 256;
  desc.hwConvexMax = 2048;
  desc.cookerThreadMask = 0;
  desc.flags = 3;
  desc.gpuHeapSize = 32;
  desc.meshCacheSize = 0xFFFFFFFF;
  phys::ErrorCode error = phys::ErrorCode::NoError;
  g_PhysicsSdk = phys::CreatePhysicsSdk(phys::kSdkVersion, g_PhysicsAllocator, &g_PhysicsErrorStream, desc, &error);
  if (!g_PhysicsSdk) {
    // Physics stays off for the run; every call then does nothing.
    Console_Printf(L"PhysX: NxCreatePhysicsSDK(): Failed");
    return;
  }
  g_PhysicsSdk->setParameter(phys::Parameter::SkinWidth, 0.025f);
  g_PhysicsSdk->setParameter(phys::Parameter::VisualizationScale, 1.0f);
  g_PhysicsSdk->setParameter(phys::Parameter::VisualizeCollisionShapes, 1.0f);

  // The game asks for one scene; there is room for only one.
  if (sceneCount >= 1) {
    phys::SceneDesc sd;
    sd.gravity = {0, -9.81f, 0};
    sd.userContactReport = &g_ContactReport;
    sd.hardware = false;
    g_PhysicsScene = g_PhysicsSdk->createScene(sd);
  }
  if (g_PhysicsScene) {
    Console_Printf(L"PhysX - using PhysX software emulation");
    g_PhysicsScene->setTiming(kPhysicsStep, 4, phys::TimeStepMethod::Fixed);
    g_PhysicsScene->setActorGroupPairFlags(0, 0, phys::kNotifyOnStartTouch);
    phys::Material* m = g_PhysicsScene->getMaterialFromIndex(0);
    m->setRestitution(0.1f);
    m->setStaticFriction(1.0f);
    m->setDynamicFriction(0.8f);
  }
  g_ControllerManager = phys::CreateControllerManager(g_PhysicsAllocator);
  Console_Printf(L"PhysX: CreatePhysicsSDK(): OK");
}

void Physics_ReleaseAllActors() {
  if (!g_PhysicsScene) return;
  std::vector<phys::Actor*> actors(g_PhysicsScene->getActors(),
                                   g_PhysicsScene->getActors() + g_PhysicsScene->getNbActors());
  for (phys::Actor* a : actors)
    if (!a->getController()) g_PhysicsScene->releaseActor(*a);
}

void Physics_Shutdown() {
  Cooking_Close();
  if (g_ControllerManager) {
    g_ControllerManager->purgeControllers();
    phys::ReleaseControllerManager(g_ControllerManager);
    g_ControllerManager = nullptr;
  }
  Physics_ReleaseAllActors();
  if (g_PhysicsScene) {
    g_PhysicsSdk->releaseScene(*g_PhysicsScene);
    g_PhysicsScene = nullptr;
  }
  if (g_PhysicsSdk) {
    phys::ReleasePhysicsSdk(g_PhysicsSdk);
    g_PhysicsSdk = nullptr;
  }
  delete g_PhysicsAllocator;  // prints the leak report
  g_PhysicsAllocator = nullptr;
  g_PhysicsSteppedThisFrame = false;
}

// ---- The fixed step ------------------------------------------------------------

void Physics_Step(f32 dt) {
  g_PhysicsSteppedThisFrame = false;
  if (std::isfinite(dt) && dt > 0) g_PhysicsStepAccumulator += dt;
  if (g_PhysicsStepAccumulator < kPhysicsStep) return;
  g_PhysicsStepAccumulator -= kPhysicsStep;
  // After a slow spell at most one step stays owed: physics then runs a
  // little behind rather than faster than real time to catch up.
  if (g_PhysicsStepAccumulator > kPhysicsStep) g_PhysicsStepAccumulator = kPhysicsStep;
  if (!g_PhysicsScene) return;
  g_PhysicsScene->simulate(kPhysicsStep);
  g_PhysicsScene->flushStream();
  g_PhysicsScene->fetchResults(true);
  g_PhysicsSteppedThisFrame = true;
}

void Physics_UpdateControllers() {
  if (!g_PhysicsScene || !g_ControllerManager || !g_PhysicsSteppedThisFrame) return;
  f32 maxStep = 0;
  u32 maxIter = 0, subSteps = 0;
  phys::TimeStepMethod method;
  g_PhysicsScene->getTiming(&maxStep, &maxIter, &method, &subSteps);
  if (subSteps != 0) g_ControllerManager->updateControllers();
}

u32 Physics_GetSceneActorCount() { return g_PhysicsScene ? g_PhysicsScene->getNbActors() : 0; }

// ---- Debug view ----------------------------------------------------------------

void Physics_DrawDebugRenderable(const phys::DebugRenderable* r) {
  if (!r) return;
  auto world = [](const phys::Vec3& p) { return Vec3{p.x, p.y, p.z} * kInchesPerMeter; };
  for (const phys::DebugPoint& p : r->points) Gfx_DrawCross(world(p.p), 5.0f, p.color, 0, 0);
  for (const phys::DebugLine& l : r->lines) Gfx_DrawAdditiveQuad(world(l.p0), world(l.p1), l.color, 0, 0);
  for (const phys::DebugTriangle& t : r->triangles) {
    Gfx_DrawAdditiveQuad(world(t.p0), world(t.p1), t.color, 0, 0);
    Gfx_DrawAdditiveQuad(world(t.p1), world(t.p2), t.color, 0, 0);
    Gfx_DrawAdditiveQuad(world(t.p2), world(t.p0), t.color, 0, 0);
  }
}

void Physics_DebugRender() {
  if (!g_PhysicsScene) return;
  // The game frame has ended its scene before the physics step: the view
  // draws over the finished frame in a scene of its own.
  if (!Gfx_BeginScene()) return;
  Gfx_SetDefaultRenderStates(Gfx_GetDevice());
  Physics_DrawDebugRenderable(g_PhysicsScene->getDebugRenderable());
  Gfx_EndScene();
}

// ---- Streams -------------------------------------------------------------------

phys::Stream& MemoryWriteBuffer::storeBuffer(const void* buffer, u32 size) {
  u32 needed = currentSize + size;
  if (needed > maxSize) {
    u32 capacity = needed + 4096;
    u8* grown = new u8[capacity];
    if (data) std::memcpy(grown, data, currentSize);
    delete[] data;
    data = grown;
    maxSize = capacity;
  }
  std::memcpy(data + currentSize, buffer, size);
  currentSize = needed;
  return *this;
}

void MemoryReadBuffer::readBuffer(void* dest, u32 size) const {
  u32 left = static_cast<u32>(end - buffer);
  u32 n = size < left ? size : left;
  std::memcpy(dest, buffer, n);
  if (n < size) std::memset(static_cast<u8*>(dest) + n, 0, size - n);
  buffer += n;
}
