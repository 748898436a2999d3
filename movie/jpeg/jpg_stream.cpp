// The codec's byte stream: a window on the caller's buffer or the record's
// 4,096-byte file buffer, with the decoder's byte-level readers and the thin
// file wrappers.
#include <cstdlib>
#include <cstring>
#include <new>

#include "movie/jpeg/jpg_internal.h"

const std::int32_t kJpgNaturalOrder[80] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13,
    6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
    39, 46, 53, 60, 61, 54, 47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

void* Jpg_Alloc(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }
void Jpg_Release(void* block) { std::free(block); }

static void Jpg_Consume(JpgStreamBuffer* s, std::uint32_t n) {
  s->cur += n;
  s->byte_count += n;
  s->room -= static_cast<std::int32_t>(n);
}

void Jpg_ResetInput(JpgStreamBuffer* s) {
  if (s->file) {
    s->cur = s->end = s->buffer;
    s->room = 0;
  } else {
    s->cur = s->start;
    s->end = s->start ? s->start + s->size : nullptr;
    s->room = static_cast<std::int32_t>(s->size);
  }
  s->bit_count = 0;
  s->pending_marker = 0;
  s->bit_acc = 0;
}

// Reads the next block of the file into the buffer; emptyCode when none.
static std::int32_t Jpg_ReadFileBlock(JpgStreamBuffer* s, std::int32_t emptyCode) {
  if (!s->file) return emptyCode;
  std::uint32_t done = 0;
  if (!Jpg_FileRead(s->file, s->buffer, kJpgFileBufferSize, &done)) done = 0;
  if (done == 0) return emptyCode;
  s->room = static_cast<std::int32_t>(done);
  s->cur = s->buffer;
  s->end = s->buffer + done;
  return JPG_SUCCESS;
}

std::int32_t Jpg_RefillInput(JpgStreamBuffer* s) { return Jpg_ReadFileBlock(s, JPG_ERR_FILE); }

std::int32_t Jpg_FillInputBuffer(JpgStreamBuffer* s) { return Jpg_ReadFileBlock(s, JPG_ERR_EOF); }

static std::uint32_t Jpg_Room(const JpgStreamBuffer* s) { return s->room > 0 ? static_cast<std::uint32_t>(s->room) : 0; }

std::int32_t Jpg_TakeBytes(JpgStreamBuffer* s, std::uint32_t n, std::uint8_t** pointer) {
  *pointer = nullptr;
  if (s->file) {
    if (n > Jpg_Room(s)) {
      std::int32_t rc = Jpg_RefillInput(s);
      if (rc) return rc;
      if (n > Jpg_Room(s)) return JPG_ERR_INTERNAL;
    }
  } else if (n > Jpg_Room(s)) {
    return JPG_ERR_MEMORY;
  }
  *pointer = s->cur;
  Jpg_Consume(s, n);
  return JPG_SUCCESS;
}

std::int32_t Jpg_GetBytes(JpgStreamBuffer* s, std::uint32_t n, std::uint8_t** temporary, std::uint8_t** pointer,
                          std::uint32_t* isTemporary) {
  *temporary = nullptr;
  *isTemporary = 0;
  *pointer = nullptr;
  if (n <= Jpg_Room(s)) {
    *pointer = s->cur;
    Jpg_Consume(s, n);
    return JPG_SUCCESS;
  }
  auto* copy = static_cast<std::uint8_t*>(Jpg_Alloc(n));
  if (!copy) return JPG_ERR_MEMORY;
  std::uint32_t have = Jpg_Room(s);
  if (have > n) have = n;
  if (have) std::memcpy(copy, s->cur, have);
  Jpg_Consume(s, have);
  while (have < n) {
    std::uint32_t step = n - have;
    if (step > kJpgFileBufferSize) step = kJpgFileBufferSize;
    std::uint8_t* chunk = nullptr;
    if (Jpg_TakeBytes(s, step, &chunk) != JPG_SUCCESS) {
      Jpg_Release(copy);
      return JPG_ERR_DATA;
    }
    std::memcpy(copy + have, chunk, step);
    have += step;
  }
  *temporary = copy;
  *pointer = copy;
  *isTemporary = 1;
  return JPG_SUCCESS;
}

std::int32_t Jpg_ReadWord(JpgStreamBuffer* s, std::uint32_t* value) {
  std::uint8_t *tmp, *p;
  std::uint32_t isTmp;
  *value = 0;
  std::int32_t rc = Jpg_GetBytes(s, 2, &tmp, &p, &isTmp);
  if (rc) return rc;
  *value = (static_cast<std::uint32_t>(p[0]) << 8) | p[1];
  if (isTmp) Jpg_Release(tmp);
  return JPG_SUCCESS;
}

// Makes sure one byte is readable: refills a file, fails at the end of memory.
static std::int32_t Jpg_EnsureByte(JpgStreamBuffer* s) {
  if (Jpg_Room(s) > 0) return JPG_SUCCESS;
  if (s->file) return Jpg_RefillInput(s);
  return JPG_ERR_MEMORY;
}

std::int32_t Jpg_FindMarker(JpgStreamBuffer* s) {
  for (;;) {
    // Consume up to and including the next 0xFF.
    for (;;) {
      std::int32_t rc = Jpg_EnsureByte(s);
      if (rc) return rc;
      std::uint8_t b = *s->cur;
      Jpg_Consume(s, 1);
      if (b == 0xFF) break;
    }
    std::int32_t rc = Jpg_EnsureByte(s);
    if (rc) return rc;
    std::uint8_t next = *s->cur;
    if (next == 0xFF) {
      continue;  // fill byte: the search goes on from it
    }
    if (next == 0x00) {
      Jpg_Consume(s, 1);  // stuffed zero
      continue;
    }
    return JPG_SUCCESS;
  }
}

std::int32_t Jpg_ReadMarker(JpgStreamBuffer* s, std::uint32_t* marker) {
  if (s->pending_marker) {
    *marker = static_cast<std::uint32_t>(s->pending_marker);
    s->pending_marker = 0;
    return JPG_SUCCESS;
  }
  std::int32_t rc = Jpg_FindMarker(s);
  if (rc) return rc;
  std::uint8_t* p = nullptr;
  if (Jpg_TakeBytes(s, 1, &p) != JPG_SUCCESS) {
    *marker = 0x100;
    return JPG_SUCCESS;
  }
  *marker = *p;
  return JPG_SUCCESS;
}

std::int32_t Jpg_SkipSegment(JpgStreamBuffer* s) {
  std::uint32_t length = 0;
  std::int32_t rc = Jpg_ReadWord(s, &length);
  if (rc) return rc;
  if (length < 2) return JPG_ERR_DATA;
  std::uint32_t left = length - 2;
  std::uint8_t* p = nullptr;
  if (left > Jpg_Room(s)) {
    std::uint32_t have = Jpg_Room(s);
    Jpg_Consume(s, have);
    left -= have;
  }
  while (left > 0) {
    std::uint32_t step = left > kJpgFileBufferSize ? kJpgFileBufferSize : left;
    if (Jpg_TakeBytes(s, step, &p) != JPG_SUCCESS) return JPG_ERR_DATA;
    left -= step;
  }
  return JPG_SUCCESS;
}

void Jpg_ClearBitCount(JpgStreamBuffer* s) { s->bit_count = 0; }

void Jpg_SetupStreamBuffer(JpgStreamBuffer* s, std::uint8_t* bytes, std::uint32_t size) {
  if (s->file || !bytes) {
    s->size = kJpgFileBufferSize;
    s->cur = s->start = s->buffer;
    s->end = s->buffer + kJpgFileBufferSize;
    s->room = static_cast<std::int32_t>(kJpgFileBufferSize);
  } else {
    s->size = size;
    s->cur = s->start = bytes;
    s->end = bytes + size;
    s->room = static_cast<std::int32_t>(size);
  }
  s->byte_count = 0;
  s->bit_acc = 0;
  s->bit_count = 8;
}

void Jpg_SetupStreamBufferMmx(JpgStreamBuffer* s, std::uint8_t* bytes, std::uint32_t size) {
  if (s->file || !bytes) {
    s->size = kJpgFileBufferSize;
    s->cur = s->start = s->buffer;
    s->end = s->buffer + kJpgFileBufferSize;
  } else {
    s->size = size;
    s->cur = s->start = bytes;
    s->end = bytes + size;
  }
  s->bit_acc = 0;
  s->bit_count = 0;
}

// ---- Files ------------------------------------------------------------------------

std::FILE* Jpg_FileOpen(const char* name, std::uint32_t access) {
  if (!name || !*name) return nullptr;
  return std::fopen(name, (access & JPG_FILE_WRITE) ? "w+b" : "rb");
}

bool Jpg_FileClose(std::FILE* file) { return file && std::fclose(file) == 0; }

bool Jpg_FileRead(std::FILE* file, void* buffer, std::uint32_t n, std::uint32_t* done) {
  *done = 0;
  if (!file) return false;
  std::size_t got = std::fread(buffer, 1, n, file);
  *done = static_cast<std::uint32_t>(got);
  return got == n || !std::ferror(file);
}

bool Jpg_FileWrite(std::FILE* file, const void* buffer, std::uint32_t n, std::uint32_t* done) {
  *done = 0;
  if (!file) return false;
  std::size_t put = std::fwrite(buffer, 1, n, file);
  *done = static_cast<std::uint32_t>(put);
  return put == n;
}

bool Jpg_FileSeek(std::FILE* file, std::int32_t distance, std::int32_t method) {
  if (!file) return false;
  return std::fseek(file, distance, method == JPG_SEEK_BEGIN ? SEEK_SET : SEEK_CUR) == 0;
}
