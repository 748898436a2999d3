// Scripted input: the script text, then every event it queued played
// through the input layer's event pump.
#include <cstdint>
#include <string_view>

#include "engine/engine.h"
#include "platform/input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (256u << 10)) return 0;
  InputScript_Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const i32 pending = InputScript_PendingCount();
  for (u32 frame = 0; frame < 4; ++frame) InputScript_Feed(frame);
  InputScript_Feed(UINT32_MAX);
  if (InputScript_PendingCount() != 0 || InputScript_PlayedCount() != pending) __builtin_trap();
  InEvent ev;
  while (In_PollEvent(&ev)) {
  }
  u8 keys[256];
  In_GetKeys(keys);
  InMouse mouse;
  In_TakeMouse(&mouse);
  InPad pad;
  for (int i = -1; i <= kInPadSlots; ++i) In_GetPad(i, &pad);
  InputScript_Clear();
  return 0;
}
