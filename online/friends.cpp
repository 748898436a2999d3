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
// The game id's low bits are the application id.
constexpr u32 kAppIdMask = 0xFFFFFF;

online::Service* Layer() { return Steam_IsRunning() ? Net_Layer() : nullptr; }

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

bool Friends_PlaysThisGame(online::Service* layer, u64 id, u32* app, u64* lobby) {
  u32 played = 0;
  u64 in = 0;
  if (!layer || !online::IsValidUserId(id) || !layer->GetFriendGamePlayed(id, &played, &in)) return false;
  if ((played & kAppIdMask) != (layer->GetAppId() & kAppIdMask)) return false;
  if (app) *app = played;
  if (lobby) *lobby = online::IsLobbyId(in) ? in : 0;
  return true;
}

i32 Friends_Refresh() {
  ++g_refreshCalls;
  online::Service* layer = Layer();
  if (!layer) return 0;
  Friends_Free();
  const i32 count = layer->GetFriendCount(online::kFriendFlagImmediate);
  if (count <= 0) return 0;
  g_friends.reserve(static_cast<size_t>(count));
  for (i32 i = 0; i < count; ++i) {
    const u64 id = layer->GetFriendByIndex(i, online::kFriendFlagImmediate);
    Friend f;
    // Only the friends playing this game are listed.
    if (!Friends_PlaysThisGame(layer, id, &f.appId, nullptr)) continue;
    SetName(&f, Sys_Utf8ToWide(layer->GetFriendPersonaName(id)));
    f.id = id;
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
  online::Service* layer = Layer();
  if (!layer || !online::IsLobbyId(lobby)) return -1;
  for (size_t i = 0; i < g_friends.size(); ++i) {
    u64 in = 0;
    if (Friends_PlaysThisGame(layer, g_friends[i].id, nullptr, &in) && in &&
        static_cast<u32>(in) == static_cast<u32>(lobby))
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
