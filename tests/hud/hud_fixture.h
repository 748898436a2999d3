// A free-play game on the headless screen with bare player actors in the
// roster slots, for tests of the in-game HUD through the draw log.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "online/online.h"
#include "platform/gfx/gfx_device.h"
#include "platform/input/input.h"
#include "sound/sound.h"
#include "support/screen_fixture.h"
#include "world/world.h"

namespace hud_test {

class HudTest : public testing_support::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    LoadMenus();
    g_WeaponCount = WeaponTable_Init();
    Menu_SetScreen(kScreenNone);
    ClearKeys();
    Game_SetType(kGameFreePlay);
    Game_SetNetMode(kNetSingle);
    Game_SetInGame(1);
    Game_SetClock(10);
    g_LevelIntroTime = 1.0f;
    g_GamePaused = 0;
    g_FrameFlags[1] = 0;
    g_HudFlag = 1;
    Game_SetHalted(0);
    g_PerkPanelOpen = 0;
    g_HudPanelValue = 0;
    g_PerkPlayer = -1;
    for (int s = 0; s < 4; ++s) {
      g_LevelUpPromptShown[s] = 0;
      g_CursorTargets[s] = nullptr;
    }
    Sound_SetPlayRecord(&sounds_);
  }
  void TearDown() override {
    Sound_SetPlayRecord(nullptr);
    for (int s = 0; s < kPlayerSlots; ++s) g_PlayerSlots[s].actor = nullptr;
    for (CActor* a : actors_) {
      Actor_Destroy(a);
      delete a;
    }
    actors_.clear();
    Game_SetInGame(0);
    g_WeaponCount = 0;
    Game_SetNetMode(kNetSingle);
    g_PerkPanelOpen = 0;
    g_GamePaused = 0;
    g_FrameFlags[1] = 0;
    Game_SetHalted(0);
    ClearKeys();
    ScreenFixture::TearDown();
  }

  static void ClearKeys() {
    std::memset(g_KeyState, 0, sizeof g_KeyState);
    std::memset(g_KeyStatePrev, 0, sizeof g_KeyStatePrev);
  }
  // A key that went down this frame (held: down in both frames).
  static void Press(u8 key) {
    g_KeyState[key] = 1;
    g_KeyStatePrev[key] = 0;
  }
  static void Hold(u8 key) { g_KeyState[key] = g_KeyStatePrev[key] = 1; }

  // A living player actor in the slot.
  CActor* AddPlayer(int slot, bool remote = false) {
    CActor* a = new CActor;
    Actor_Construct(a);
    a->flags |= kActorFlagPlayer;
    if (remote) a->flags |= kActorFlagRemote;
    a->health = 100;
    a->stamina = 1;
    a->weapon = 6;
    g_PlayerSlots[slot].actor = a;
    actors_.push_back(a);
    return a;
  }

  static void Resize(int w, int h) { ASSERT_EQ(Gfx_GetDevice()->Reset(w, h), kGfxOk); }

  // Draws inside one scene with the draw log on.
  template <typename F>
  void Logged(F draw) {
    DrawLog_Start();
    InScene(draw);
  }
  // Sprites of the texture, with this source rectangle's left and top when
  // given.
  static std::vector<DrawRecord> Sprites(const std::string& texture, int left = -1, int top = -1) {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : DrawLog_Records()) {
      if (r.kind != DrawKind::Sprite || r.texture != texture) continue;
      if (left >= 0 && (!r.hasSource || r.source.left != left || r.source.top != top)) continue;
      out.push_back(r);
    }
    return out;
  }
  int CountSound(const std::string& name) const {
    int n = 0;
    for (const SoundPlayRecord& r : sounds_) n += r.name == name;
    return n;
  }

  std::vector<CActor*> actors_;
  std::vector<SoundPlayRecord> sounds_;
};

inline const char* kInterface = "textures\\gui\\interface.tga";
inline const char* kPointer = "textures\\gui\\pointer.tga";
inline const char* kTarget1 = "textures\\gui\\target1.tga";
inline const char* kLobbyBack = "textures\\gui\\lobbyback.tga";

}  // namespace hud_test
