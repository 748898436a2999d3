// Model configurations (.cfg): the key/value reader and what it does with
// each value, with the sample models reachable beside the fuzzed file so
// that real skeleton, animation, mesh and material files can be named.
// Cal3D's own file readers are not the target here.
#include <string>

#include "fuzz_support.h"
#include "world/world.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::LinkSampleModels();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64u << 10)) return 0;
  fuzz::WriteScratch("fuzzmodel/fuzz.cfg", data, size);
  Cal3DActor* t = Cal3DActor_Create(nullptr, "fuzzmodel\\fuzz.cfg", "fuzzmodel", 1, 0);
  if (t && Cal3DActor_FindByName("fuzzmodel") != t) __builtin_trap();
  Cal3DActor_FreeAll();
  return 0;
}
