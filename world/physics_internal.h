// The physics glue's own objects: the SDK handles, the program's allocator
// with its accounting, the error stream and the contact and hit reports.
#pragma once

#include <cstdio>
#include <mutex>

#include "platform/physics/physics.h"
#include "world/world.h"

// Memory for the physics library, with counters and a leak report. Every
// block carries an 8-byte header: the tag 0xDEADBABE and the block's size.
class UserAllocator final : public phys::UserAllocator {
 public:
  static constexpr u32 kTag = 0xDEADBABE;

  // Messages go to these streams (standard output and standard error).
  explicit UserAllocator(std::FILE* out = stdout, std::FILE* err = stderr) : out_(out), err_(err) {}
  ~UserAllocator() override;  // writes the leak report

  void* mallocDebug(std::size_t size, const char* fileName, int line, const char* className,
                    int memoryType) override;
  void* mallocDebugOld(std::size_t size, const char* fileName, int line) override;
  void* malloc(std::size_t size, int memoryType) override;
  void* mallocOld(std::size_t size) override;
  void* realloc(void* block, std::size_t size) override;
  void free(void* block) override;
  void checkDebug() override {}

  u32 currentBytes = 0;
  u32 peakBytes = 0;
  u32 allocCount = 0;
  i32 liveAllocs = 0;
  i32 reallocCount = 0;

 private:
  std::FILE* out_;
  std::FILE* err_;
  std::mutex lock_;
};

// The library's problems go to the console log.
class ErrorStream final : public phys::UserOutputStream {
 public:
  void reportError(phys::ErrorCode code, const char* message, const char* file, int line) override;
  phys::AssertResponse reportAssertViolation(const char* message, const char* file, int line) override;
  void print(const char* message) override;
};

class MyContactReport final : public phys::UserContactReport {
 public:
  void onContactNotify(phys::Actor&, phys::Actor&, u32) override {}
};

// A controller pushes the dynamic group-2 bodies it walks into, level only.
class ControllerHitReport final : public phys::UserControllerHitReport {
 public:
  phys::ControllerAction onShapeHit(const phys::ControllerShapeHit& hit) override;
  phys::ControllerAction onControllerHit(const phys::ControllersHit&) override {
    return phys::ControllerAction::None;
  }
};

// Cooked bytes in memory. Writing appends (growing by what is needed plus
// 4096 bytes); reading is for MemoryReadBuffer.
class MemoryWriteBuffer final : public phys::Stream {
 public:
  MemoryWriteBuffer() = default;
  ~MemoryWriteBuffer() override { delete[] data; }
  MemoryWriteBuffer(const MemoryWriteBuffer&) = delete;
  MemoryWriteBuffer& operator=(const MemoryWriteBuffer&) = delete;
  u8 readByte() const override { return 0; }
  u16 readWord() const override { return 0; }
  u32 readDword() const override { return 0; }
  f32 readFloat() const override { return 0; }
  f64 readDouble() const override { return 0; }
  void readBuffer(void*, u32) const override {}
  phys::Stream& storeByte(u8 b) override { return storeBuffer(&b, 1); }
  phys::Stream& storeWord(u16 w) override { return storeBuffer(&w, 2); }
  phys::Stream& storeDword(u32 d) override { return storeBuffer(&d, 4); }
  phys::Stream& storeFloat(f32 f) override { return storeBuffer(&f, 4); }
  phys::Stream& storeDouble(f64 f) override { return storeBuffer(&f, 8); }
  phys::Stream& storeBuffer(const void* buffer, u32 size) override;

  u32 currentSize = 0;
  u32 maxSize = 0;
  u8* data = nullptr;
};

// Reads cooked bytes; a read past the end gives zeroes instead of running
// off the buffer.
class MemoryReadBuffer final : public phys::Stream {
 public:
  MemoryReadBuffer(const u8* data, u32 size) : buffer(data), end(data + size) {}
  u8 readByte() const override { return Read<u8>(); }
  u16 readWord() const override { return Read<u16>(); }
  u32 readDword() const override { return Read<u32>(); }
  f32 readFloat() const override { return Read<f32>(); }
  f64 readDouble() const override { return Read<f64>(); }
  void readBuffer(void* dest, u32 size) const override;
  phys::Stream& storeByte(u8) override { return *this; }
  phys::Stream& storeWord(u16) override { return *this; }
  phys::Stream& storeDword(u32) override { return *this; }
  phys::Stream& storeFloat(f32) override { return *this; }
  phys::Stream& storeDouble(f64) override { return *this; }
  phys::Stream& storeBuffer(const void*, u32) override { return *this; }

  mutable const u8* buffer;
  const u8* end;

 private:
  template <typename T>
  T Read() const {
    T v{};
    readBuffer(&v, sizeof(T));
    return v;
  }
};

extern phys::Sdk* g_PhysicsSdk;
extern phys::Scene* g_PhysicsScene;
extern phys::ControllerManager* g_ControllerManager;
extern UserAllocator* g_PhysicsAllocator;
extern ErrorStream g_PhysicsErrorStream;
extern ControllerHitReport g_ControllerHitReport;
// Set by Physics_Step when the frame ran a step.
extern bool g_PhysicsSteppedThisFrame;
