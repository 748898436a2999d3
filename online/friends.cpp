// The friends playing this game, rebuilt every 10 seconds for the lobby
// screens and the friends ticker.
#include <cwchar>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "online/online.h"
#include "platform/online/online_service.h"
#include "platform/system/system.h"
#include "render/render.h"

namespace {

struct Friend {
  wchar_t name[64] = {};
  u64 id = 0;
  u32 appId = 0;
  u32 avatarWidth = 0, avatarHeight = 0;
  GfxTexture* avatar = nullptr;
};

std::vector<Friend> g_friends;
f32 g_refreshTimer = 0;  // the first frame rebuilds
i32 g_refreshCalls = 0;
constexpr f32 kRefreshSeconds = 10.0f;
// Immediate friends.
constexpr i32 kFriendFlagImmediate = 4;

const Friend* At(i32 index) {
  return index >= 0 && index < static_cast<i32>(g_friends.size()) ? &g_friends[static_cast<size_t>(index)] : nullptr;
}

void SetName(Friend* f, const std::wstring& name) {
  std::wcsncpy(f->name, name.c_str(), 63);
  f->name[63] = L'\0';
}

}  // namespace

void Friends_Free() {
  for (Friend& f : g_friends)
    if (f.avatar) Texture_Release(f.avatar);
  g_friends.clear();
}

i32 Friends_Refresh() {
  ++g_refreshCalls;
  online::Service* layer = Steam_IsRunning() ? OnlineService_Layer() : nullptr;
  if (!layer) return 0;
  Friends_Free();
  const i32 count = layer->GetFriendCount(kFriendFlagImmediate);
  if (count <= 0) return 0;
  g_friends.reserve(static_cast<size_t>(count));
  for (i32 i = 0; i < count; ++i) {
    const u64 id = layer->GetFriendByIndex(i, kFriendFlagImmediate);
    if (!online::IsValidUserId(id)) continue;
    Friend f;
    SetName(&f, Sys_Utf8ToWide(layer->GetFriendPersonaName(id)));
    f.id = id;
    // The service's friends are those who play this game.
    f.appId = layer->GetAppId();
    if (const i32 image = layer->GetAvatar(id)) {
      i32 w = 0, h = 0;
      f.avatar = Steam_AvatarToTexture(image, &w, &h);
      f.avatarWidth = static_cast<u32>(w);
      f.avatarHeight = static_cast<u32>(h);
    }
    g_friends.push_back(f);
  }
  return count;
}

void Friends_UpdateTimed(f32 dt) {
  if (!Steam_IsRunning()) return;
  g_refreshTimer -= dt;
  if (g_refreshTimer > 0) return;
  g_refreshTimer = kRefreshSeconds;
  Friends_Refresh();
}

i32 Friends_FindInLobby(u64 lobby) {
  online::Service* layer = Steam_IsRunning() ? OnlineService_Layer() : nullptr;
  if (!layer || !online::IsLobbyId(lobby)) return -1;
  const u32 ourApp = layer->GetAppId();
  for (size_t i = 0; i < g_friends.size(); ++i) {
    u32 app = 0;
    u64 played = 0;
    if (!layer->GetFriendGamePlayed(g_friends[i].id, &app, &played)) continue;
    if (app == ourApp && online::IsLobbyId(played) && static_cast<u32>(played) == static_cast<u32>(lobby))
      return static_cast<i32>(i);
  }
  return -1;
}

i32 Friends_GetCount() { return static_cast<i32>(g_friends.size()); }

const wchar_t* Friends_GetName(i32 index) {
  const Friend* f = At(index);
  return f ? f->name : nullptr;
}

GfxTexture* Friends_GetAvatarTexture(i32 index) {
  const Friend* f = At(index);
  return f ? f->avatar : nullptr;
}

i32 Friends_GetAvatarWidth(i32 index) {
  const Friend* f = At(index);
  return f ? static_cast<i32>(f->avatarWidth) : 0;
}

i32 Friends_GetAvatarHeight(i32 index) {
  const Friend* f = At(index);
  return f ? static_cast<i32>(f->avatarHeight) : 0;
}

u64 Friends_GetSteamID(i32 index) {
  const Friend* f = At(index);
  return f ? f->id : 0;
}

void Friends_SetPlayingForTests(const std::vector<std::wstring>& names) {
  Friends_Free();
  for (size_t i = 0; i < names.size(); ++i) {
    Friend f;
    SetName(&f, names[i]);
    f.id = online::MakeUserId(static_cast<u32>(1000 + i));
    g_friends.push_back(f);
  }
}

i32 Friends_RefreshCallsForTests() { return g_refreshCalls; }
