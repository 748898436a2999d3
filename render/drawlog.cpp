// The draw log: what the 2D calls drew, for tests of whole screens.
#include "render/render.h"

namespace {
bool g_recording = false;
std::vector<DrawRecord> g_records;
}  // namespace

void DrawLog_Start() {
  g_records.clear();
  g_recording = true;
}

void DrawLog_Stop() { g_recording = false; }

bool DrawLog_IsRecording() { return g_recording; }

const std::vector<DrawRecord>& DrawLog_Records() { return g_records; }

void DrawLog_Add(const DrawRecord& r) {
  if (g_recording) g_records.push_back(r);
}
