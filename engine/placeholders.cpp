// Stand-ins for engine-frame functions whose real versions are not built yet.
#include "engine/engine.h"

// Stands in for drawing the console (it needs the renderer's text).
void Console_Draw() {}
// Stands in for scrolling the console.
void Console_Scroll(i32) {}
