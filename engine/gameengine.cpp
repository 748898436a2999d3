// The engine object and the start and stop of the online service around it.
#include <algorithm>
#include <cwctype>

#include "engine/engine.h"
#include "hud/hud.h"
#include "online/online.h"
#include "render/render.h"

PendingConnect g_PendingConnect;

namespace {

CGameEngineWin32* g_engine = nullptr;
// The game client's own menus never run in this game.
u8 g_sampleUiActive = 0;

}  // namespace

// The original pinned the main thread to the first processor because its
// counter could differ between cores; the monotonic clock here does not, so
// the thread is left where the system puts it.
CGameEngineWin32::CGameEngineWin32() = default;

u64 CGameEngineWin32::GetGameTickCount() { return Engine_GetGameTickMs(); }

void CGameEngineWin32::RequestQuit() { Engine_RequestQuit(); }

// The engine's held-key set is never filled (the game's input goes through
// the key-state tables), so no key counts as held.
bool CGameEngineWin32::IsKeyHeld(u32) { return false; }

void CGameEngineWin32::OnLostDevice() { Gfx_ReleaseDeviceObjects(); }

void CGameEngineWin32::OnResetDevice() {
  Gfx_RestoreDeviceObjects();
  // A reset drops the HUD's lines, as the device objects went.
  Hud_ClearMessages();
}

// Before the engine object exists the device objects still go and come back.
void SteamEngine_OnLostDevice() {
  if (g_engine) g_engine->OnLostDevice();
  else Gfx_ReleaseDeviceObjects();
}

void SteamEngine_OnResetDevice() {
  if (g_engine) g_engine->OnResetDevice();
  else Gfx_RestoreDeviceObjects();
}

IGameEngine* SteamGame_GetEngine() { return g_engine; }

bool Connect_ParseServerAddress(const std::wstring& text, u32* address, u16* port) {
  u32 parts[5] = {};
  int count = 0;
  size_t digits = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    const wchar_t c = i < text.size() ? text[i] : L'\0';
    const wchar_t expected = count < 3 ? L'.' : count == 3 ? L':' : L'\0';
    if (std::iswdigit(c)) {
      parts[count] = parts[count] * 10 + static_cast<u32>(c - L'0');
      if (++digits > 5) return false;
    } else if (c == expected && digits > 0) {
      ++count;
      digits = 0;
      if (count == 5) break;
    } else {
      return false;
    }
  }
  if (count != 5) return false;
  for (int i = 0; i < 4; ++i)
    if (parts[i] > 255) return false;
  if (parts[4] == 0 || parts[4] > 65535) return false;
  *address = parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
  *port = static_cast<u16>(parts[4]);
  return true;
}

void SteamGame_InitializeGameEngine() {
  if (g_engine) return;
  g_engine = new CGameEngineWin32();
  GameClient_Create(g_engine);
  Stats_SetEnabled(true);
  g_PendingConnect = {};
  if (!g_CommandLine.hasConnect) return;
  u32 address = 0;
  u16 port = 0;
  if (Connect_ParseServerAddress(g_CommandLine.connectTarget, &address, &port)) {
    GameClient_InitiateServerConnection(address, port);
  } else {
    // A lobby id: the menus join it once they run.
    g_PendingConnect.pending = 1;
    g_PendingConnect.lobbyId = g_CommandLine.connectTarget;
  }
}

u64 SteamApp_GetTickMs() { return Engine_GetGameTickMs(); }

bool SteamApp_IsSampleUiActive() { return g_sampleUiActive != 0; }

void SteamApp_Startup() {
  g_sampleUiActive = 0;
  g_SteamRunning = OnlineService_Start() ? 1 : 0;
  if (!g_SteamRunning) Console_Printf(L"Online service not available; playing offline");
}

void SteamApp_Shutdown() {
  GameClient_Delete();
  delete g_engine;
  g_engine = nullptr;
  g_PendingConnect = {};
  if (g_SteamRunning) OnlineService_Shutdown();
  g_SteamRunning = 0;
}
