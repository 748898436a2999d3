// The movie player's link to the renderer, input and sound. The renderer's
// texture, quad and scene calls are not available yet: until they are, no
// movie texture can be created (Flm_CreateDecompressTexture fails cleanly)
// and the modal loop has nothing to draw. Point these at render/render.h,
// the input poll and the sound update when those land.
#include "movie/flm_target.h"

namespace {

bool NoTexture(u32, u32, u32, void**) { return false; }
void NoRelease(void*) {}
bool NoDesc(void*, u32*, u32*, u32*) { return false; }
bool NoLock(void*, u8**, i32*) { return false; }
void NoUnlock(void*) {}
bool NoBackBuffer(u32* format) {
  *format = 0;
  return false;
}
u32 NoSize() { return 0; }
void NoQuad(void*, f32, f32, f32, f32, f32, f32, f32, f32, u32) {}
bool NoScene() { return false; }
void Nothing() {}
bool NoMessage() { return false; }
void NoInput(f32) {}
bool NoSkip() { return false; }

const FlmTarget kGameTarget = {NoTexture, NoRelease, NoDesc,   NoLock,    NoUnlock, NoBackBuffer,
                               NoSize,    NoSize,    NoQuad,   NoScene,   NoScene,  Nothing,
                               NoMessage, NoInput,   NoSkip,   Nothing,   Nothing};

}  // namespace

const FlmTarget& Flm_GameTarget() { return kGameTarget; }
