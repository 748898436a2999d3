// The object registry text, then the per-record template load it drives
// (over an empty data folder, so every model configuration is missing).
#include <string>

#include "fuzz_support.h"
#include "world/world.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ScratchDataDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  RegObject_FreeAll();
  const int made = RegObject_ParseBuffer(reinterpret_cast<const char*>(data), size, "registry.txt");
  if (made != RegObject_Count()) __builtin_trap();
  for (RegObject* o = RegObject_GetListHead(); o; o = o->next) {
    if (RegObject_FindByName(o->objectName.c_str()) == nullptr && !o->objectName.empty()) __builtin_trap();
    RegObject_FindById(o->index);
  }
  RegObject_LoadAll(false);
  Cal3DActor_FreeAll();
  RegObject_FreeAll();
  return 0;
}
