// Frames of the cemetery level with 100 and with 400 animated zombies,
// headless: skinned on the device and on the processor, with the
// post-processing chain (HDR with glow, antialiasing, the motion trail) and
// soft shadows on, and with both off. Prints the median frame time of each.
//
//   korvane_renderbench [--frames N] [--data DIR] [--size W H]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/system/system.h"
#include "render/levelmesh.h"
#include "render/render.h"
#include "world/world.h"

namespace {

// The crowd is the one Crowd made last.
struct Setup {
  bool hardware;
  bool post;
};

std::vector<CActor*> g_crowd;

void Crowd(int n) {
  for (CActor* a : g_crowd) {
    Actor_Destroy(a);
    delete a;
  }
  g_crowd.clear();
  const char* const kinds[] = {"zombiewhite", "zombiefat", "zombieoverall"};
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int i = 0; i < n; ++i) {
    Cal3DActor* t = Cal3DActor_FindByName(kinds[i % 3]);
    if (!t) continue;
    CActor* a = Actor_Create(Gfx_GetDevice(), t);
    if (!a) continue;
    a->position = Vec3{(i % side - side / 2) * 36.0f, 0, (i / side - side / 2) * 36.0f};
    a->yaw = static_cast<f32>(i) * 0.7f;
    a->onScreen = 1;
    Actor_BindBones(a);
    Actor_PlayAnimation(a, 0, false, 0.0f, true, 1.0f);
    Actor_UpdateAnimation(a, 0.013f * static_cast<f32>(i % 50));  // not all in step
    g_crowd.push_back(a);
  }
}

double MedianFrameMs(const Setup& s, int frames) {
  g_GameSettings.hdr = s.post ? 1 : 0;
  g_GameSettings.imageblur = s.post ? 40 : 0;
  g_VideoSettings.vid_antialiasing = s.post ? 1 : 0;
  g_VideoSettings.shadowquality = s.post ? 2 : 0;
  Cal3DRenderer_SetHardwareSkinning(s.hardware);
  GfxDevice* dev = Gfx_GetDevice();
  std::vector<double> ms;
  for (int f = 0; f < frames + 5; ++f) {
    const auto t0 = std::chrono::steady_clock::now();
    for (CActor* a : g_crowd) Actor_UpdateAnimation(a, 1.0f / 60);
    Render_SetupFrameTargets();
    Shadows_RenderMap();
    if (!Gfx_BeginScene()) return -1;
    dev->Clear(kGfxClearTarget | kGfxClearZBuffer, 0xFF000000, 1.0f, 0);
    LevelRender_Draw();
    for (CActor* a : g_crowd) Actor_Render(a, 0, 0);
    PostProcess_Run(1.0f / 60);
    Gfx_EndScene();
    Gfx_Present(0);
    dev->Finish();
    const auto t1 = std::chrono::steady_clock::now();
    if (f >= 5) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());  // 5 to warm up
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 40, w = 1280, h = 720;
  std::string data = KORVANE_BENCH_DATA;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--data") && i + 1 < argc) data = argv[++i];
    else if (!std::strcmp(argv[i], "--size") && i + 2 < argc) {
      w = std::atoi(argv[++i]);
      h = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--frames N] [--data DIR] [--size W H]\n", argv[0]);
      return 2;
    }
  }
  Sys_SetDataDir(data);
  g_VideoSettings.vid_width = w;
  g_VideoSettings.vid_height = h;
  if (!Gfx_OpenWindow(true) || !Gfx_CreateDevice()) return 1;
  if (RegObject_RegisterObjects("registry.txt") <= 0 || RegObject_LoadAll(false) <= 0) {
    std::fprintf(stderr, "no object registry in %s\n", data.c_str());
    return 1;
  }
  LevelMesh* level = LevelMesh_Load("levels\\cemetery.map", 1);
  if (!level) {
    std::fprintf(stderr, "no levels\\cemetery.map in %s\n", data.c_str());
    return 1;
  }
  LevelRender_SetMesh(level);
  Render_SetViewProjection(Mat4_LookAtLH(Vec3{0, 700, -520}, Vec3{0, 0, 40}, Vec3{0, 1, 0}),
                           Render_MakeProjection(0.785398f, static_cast<f32>(w) / h, 10.0f, 20000.0f));
  std::printf("%s, %dx%d, median of %d frames (ms)\n", Gfx_GetDevice()->Description().c_str(), w, h, frames);
  std::printf("characters  skinning  post+shadows  frame ms\n");
  for (int n : {100, 400}) {
    Crowd(n);
    for (bool hw : {true, false})
      for (bool post : {false, true}) {
        const double m = MedianFrameMs(Setup{hw, post}, frames);
        std::printf("%10d  %8s  %12s  %8.2f\n", static_cast<int>(g_crowd.size()), hw ? "hardware" : "software",
                    post ? "on" : "off", m);
        std::fflush(stdout);
      }
  }
  Crowd(0);
  LevelMesh_Release(level);
  delete level;
  Actor_DestroyAll();
  Cal3DActor_FreeAll();
  RegObject_FreeAll();
  Cal3DRenderableActor_FreeAll();
  Gfx_Shutdown();
  return 0;
}
