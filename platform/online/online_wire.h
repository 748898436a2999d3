// Byte readers and writers of the service's messages and files: little-endian,
// every length checked against what is left and against its own cap.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/online/online_service.h"

namespace online {

class WireWriter {
 public:
  void U8(u8 v) { b_.push_back(v); }
  void U16(u16 v) { Raw(&v, 2); }
  void U32(u32 v) { Raw(&v, 4); }
  void U64(u64 v) { Raw(&v, 8); }
  void I32(i32 v) { Raw(&v, 4); }
  // A string with a u16 length.
  void Str(const std::string& s) {
    U16(static_cast<u16>(s.size()));
    Raw(s.data(), s.size());
  }
  void Raw(const void* p, std::size_t n) {
    const u8* c = static_cast<const u8*>(p);
    b_.insert(b_.end(), c, c + n);
  }
  const std::vector<u8>& Bytes() const { return b_; }
  std::vector<u8>& Bytes() { return b_; }

 private:
  std::vector<u8> b_;
};

class WireReader {
 public:
  WireReader(const u8* p, std::size_t n) : p_(p), n_(n) {}
  explicit WireReader(const std::vector<u8>& v) : p_(v.data()), n_(v.size()) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return ok_ && pos_ == n_; }
  std::size_t Left() const { return ok_ ? n_ - pos_ : 0; }
  u8 U8() { u8 v = 0; Take(&v, 1); return v; }
  u16 U16() { u16 v = 0; Take(&v, 2); return v; }
  u32 U32() { u32 v = 0; Take(&v, 4); return v; }
  u64 U64() { u64 v = 0; Take(&v, 8); return v; }
  i32 I32() { i32 v = 0; Take(&v, 4); return v; }
  // A string with a u16 length of at most `max` bytes.
  std::string Str(std::size_t max) {
    u16 len = U16();
    if (!ok_ || len > max || len > Left()) {
      ok_ = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(p_ + pos_), len);
    pos_ += len;
    return s;
  }
  // The rest of the input.
  const u8* Rest(std::size_t* size) {
    *size = Left();
    const u8* r = p_ + pos_;
    pos_ = n_;
    return r;
  }
  void Fail() { ok_ = false; }

 private:
  void Take(void* out, std::size_t k) {
    if (!ok_ || k > n_ - pos_) {
      ok_ = false;
      return;
    }
    std::memcpy(out, p_ + pos_, k);
    pos_ += k;
  }
  const u8* p_;
  std::size_t n_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// Caps of the keys and values the service keeps.
constexpr std::size_t kMaxKey = 255;
constexpr std::size_t kMaxValue = 8192;
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kMaxPersona = 63;

}  // namespace online
