// Stand-ins for HUD functions that are not built yet.
#include "hud/hud.h"

// Stands in for the HUD message list: no message is kept.
void* Hud_AddMessage(const wchar_t*, i32, f32) { return nullptr; }
void Hud_SetMessagePosition(void*, f32, f32) {}
// Stands in for the HUD's per-player actor references.
void Hud_ForgetActor(CActor*) {}
// Stands in for the small bar drawer.
void Hud_DrawSmallBar(f32, f32, f32) {}
