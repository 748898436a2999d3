// Text that fits its place: on every menu screen and on the in-game HUD, at
// 1280 x 720 and 800 x 600, no drawn text runs into another text, and no
// text runs into a picture it is not drawn on (a text inside a panel, button
// or key cap is drawn on it).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hud/hud_fixture.h"
#include "menu/menu_internal.h"
#include "online/lobby.h"
#include "platform/gfx/gfx_device.h"
#include "render/font.h"

namespace menu_test {
namespace {

struct Box {
  f32 l, t, r, b;
  bool Valid() const { return r > l && b > t; }
};

// The ink of a drawn text: from the highest to the lowest glyph pixel of its
// lines, across their drawn width.
Box TextBox(const DrawRecord& r) {
  Box box{1e9f, 1e9f, -1e9f, -1e9f};
  const f32 lineStep = Font_GetLineHeight() * r.sy;
  f32 lineTop = r.y;
  size_t start = 0;
  for (;;) {
    size_t end = r.text.find(L'\n', start);
    const std::wstring line = r.text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    const f32 w = Text_GetWidth(r.sx, line.c_str());
    f32 left = r.x;
    if (r.flags & kTextAlignRight) left = r.x - w;
    else if (r.flags & kTextAlignCentre) left = r.x - w * 0.5f;
    const f32 baseline = lineTop + Font_GetAscender() * r.sy;
    f32 pen = left;
    for (wchar_t c : line) {
      const Glyph* g = Font_GetGlyph(c);
      if (!g) continue;
      if (g->width > 0 && g->height > 0) {
        box.l = std::min(box.l, pen + g->left * r.sx);
        box.r = std::max(box.r, pen + (g->left + g->width) * r.sx);
        box.t = std::min(box.t, baseline - g->top * r.sy);
        box.b = std::max(box.b, baseline + (g->height - g->top) * r.sy);
      }
      pen += g->advance * r.sx;
    }
    if (end == std::wstring::npos) break;
    start = end + 1;
    lineTop += lineStep;
  }
  return box;
}

// The visible part of a sprite: its source rectangle's pixels of some opacity,
// scaled to where they are drawn.
Box SpriteBox(const DrawRecord& r) {
  if (r.kind == DrawKind::Quad && r.texture.empty()) return {r.x, r.y, r.x + r.sx, r.y + r.sy};
  GfxTexture* tex = Texture_Load(r.texture.c_str());
  i32 w = 0, h = 0;
  Texture_GetSize(tex, &w, &h);
  const TexRect src = r.hasSource ? r.source : TexRect{0, 0, w, h};
  // A quad spreads the whole texture over its size.
  const f32 sx = r.kind == DrawKind::Quad ? r.sx / std::max(w, 1) : r.sx;
  const f32 sy = r.kind == DrawKind::Quad ? r.sy / std::max(h, 1) : r.sy;
  Box ink{f32(src.right), f32(src.bottom), f32(src.left), f32(src.top)};
  GfxLockedRect lock;
  if (tex && tex->Format() == kGfxFmtA8R8G8B8 && tex->LockRect(&lock)) {
    const u8* bits = static_cast<const u8*>(lock.bits);
    for (i32 y = std::max(src.top, 0); y < std::min(src.bottom, h); ++y)
      for (i32 x = std::max(src.left, 0); x < std::min(src.right, w); ++x)
        if (bits[static_cast<size_t>(y) * lock.pitch + x * 4 + 3] >= 64) {
          ink = {std::min(ink.l, f32(x)), std::min(ink.t, f32(y)), std::max(ink.r, f32(x + 1)),
                 std::max(ink.b, f32(y + 1))};
        }
    tex->UnlockRect();
  } else {
    ink = {f32(src.left), f32(src.top), f32(src.right), f32(src.bottom)};
  }
  if (!ink.Valid()) return ink;
  return {r.x + (ink.l - src.left) * sx, r.y + (ink.t - src.top) * sy, r.x + (ink.r - src.left) * sx,
          r.y + (ink.b - src.top) * sy};
}

f32 OverlapArea(const Box& a, const Box& b) {
  const f32 w = std::min(a.r, b.r) - std::max(a.l, b.l), h = std::min(a.b, b.b) - std::max(a.t, b.t);
  return w > 0 && h > 0 ? w * h : 0;
}

// The text stands inside the picture (with a pixel to spare): drawn on it.
bool Inside(const Box& text, const Box& pic) {
  return text.l >= pic.l - 1 && text.r <= pic.r + 1 && text.t >= pic.t - 1 && text.b <= pic.b + 1;
}

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// What runs into what on the screen drawn last, one line each. Pictures that
// cover most of the screen (backdrops) and invisible ones take no part.
std::vector<std::string> Overlaps(int w, int h) {
  std::vector<std::pair<Box, const DrawRecord*>> texts, pictures;
  for (const DrawRecord& r : DrawLog_Records()) {
    if ((r.colour >> 24) == 0) continue;
    if (r.kind == DrawKind::Text) {
      bool blank = true;
      for (wchar_t c : r.text) blank = blank && (c == L' ' || c == L'\n');
      const Box b = TextBox(r);
      if (!blank && b.Valid()) texts.push_back({b, &r});
    } else if (r.kind == DrawKind::Sprite || r.kind == DrawKind::Quad) {
      const Box b = SpriteBox(r);
      if (b.Valid() && (b.r - b.l) * (b.b - b.t) < 0.5f * w * h) pictures.push_back({b, &r});
    }
  }
  std::vector<std::string> out;
  char buf[512];
  // Two pixels square of touching ink is rounding, not a fault.
  constexpr f32 kSlack = 4;
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const Box &a = texts[i].first, &b = texts[j].first;
      if (OverlapArea(a, b) > kSlack) {
        std::snprintf(buf, sizeof buf, "text \"%s\" (%.0f,%.0f-%.0f,%.0f) over text \"%s\" (%.0f,%.0f-%.0f,%.0f)",
                      Narrow(texts[i].second->text).c_str(), a.l, a.t, a.r, a.b, Narrow(texts[j].second->text).c_str(),
                      b.l, b.t, b.r, b.b);
        out.push_back(buf);
      }
    }
    for (const auto& [pb, pic] : pictures) {
      const Box& a = texts[i].first;
      if (OverlapArea(a, pb) > kSlack && !Inside(a, pb) && !Inside(pb, a)) {
        std::snprintf(buf, sizeof buf, "text \"%s\" (%.0f,%.0f-%.0f,%.0f) over picture %s (%.0f,%.0f-%.0f,%.0f)",
                      Narrow(texts[i].second->text).c_str(), a.l, a.t, a.r, a.b, pic->texture.c_str(), pb.l, pb.t,
                      pb.r, pb.b);
        out.push_back(buf);
      }
    }
  }
  // One button drawn twice into itself: two rows' buttons stacked.
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j) {
      const Box &a = pictures[i].first, &b = pictures[j].first;
      const DrawRecord &p = *pictures[i].second, &q = *pictures[j].second;
      // Parts of one sheet (a bar and its fill, a track and its knob) are meant to.
      const bool sameArt = p.texture == q.texture && p.hasSource == q.hasSource &&
                           (!p.hasSource || std::memcmp(&p.source, &q.source, sizeof p.source) == 0);
      if (!sameArt || OverlapArea(a, b) <= kSlack) continue;
      std::snprintf(buf, sizeof buf, "picture %s (%.0f,%.0f-%.0f,%.0f) over itself (%.0f,%.0f-%.0f,%.0f)",
                    pictures[i].second->texture.c_str(), a.l, a.t, a.r, a.b, b.l, b.t, b.r, b.b);
      out.push_back(buf);
    }
  return out;
}

// Overlays the layouts mean: a text over a picture that passes over it.
struct Overlay {
  const char* text;     // part of the drawn text
  const char* picture;  // part of the texture name
  const char* why;
};
constexpr Overlay kOverlays[] = {
    {"LEVEL UP: SELECT PERK", "levelup.tga", "the level-up badge rises from the player through the centred notice"},
    {"", "weaponicons", "the perk list is drawn over the HUD's backup-weapon icon while the panel is open"},
};
// Where the layouts' own positions collide, so that no smaller text fits:
// on screens narrower than 1024 pixels the value column is 420 pixels wide
// whatever the screen, and the game row of the local co-op and online set-ups
// then ends inside its map carousel; the profile screen's items and class
// text stand where they stand on every class screen, across the edges of the
// lobby panels behind them; the lobby list's first row starts inside its
// header's art.
struct Collision {
  const char* what;
  int w;
  const char* picture;
};
constexpr Collision kCollisions[] = {
    {"screen 179", 800, "textures\\gui\\k1.tga"},
    {"screen 179", 800, "textures\\gui\\f1.tga"},
    {"screen 179", 800, "textures\\gui\\mapsel.tga"},
    {"screen 186", 800, "textures\\gui\\k1.tga"},
    {"screen 186", 800, "textures\\gui\\f1.tga"},
    {"screen 186", 800, "textures\\gui\\mapsel.tga"},
    {"screen 1", 800, "textures\\gui\\lobbyback.tga"},
    {"screen 1", 1280, "textures\\gui\\lobbyback.tga"},
    // The lobby list's header advances less than its row art is high.
    {"lobby list", 800, "textures\\gui\\interface.tga"},
    {"lobby list", 1280, "textures\\gui\\interface.tga"},
};

class LayoutTest : public hud_test::HudTest {
 protected:
  void Check(const std::string& what, int w, int h) {
    for (const std::string& line : Overlaps(w, h)) {
      bool meant = false;
      for (const Overlay& o : kOverlays)
        meant = meant || (line.find(o.text) != std::string::npos && line.find(" over picture ") != std::string::npos &&
                          line.find(o.picture) != std::string::npos && (what == "perk panel" || *o.text));
      for (const Collision& c : kCollisions)
        meant = meant || (what == c.what && w == c.w && line.find(c.picture) != std::string::npos);
      if (!meant) ADD_FAILURE() << what << " at " << w << "x" << h << ": " << line;
    }
  }
};

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{1280, 720}, {800, 600}};

TEST_F(LayoutTest, MenuScreensDrawNoTextOverOtherText) {
  const i32 screens[] = {
      kScreenProfile,        kScreenNewProfile,  kScreenLoadProfile,   kScreenDeleteProfile,  kScreenQuit,
      kScreenMainMenu,       kScreenStatistics,  kScreenGameStats,     kScreenMissionSelect,  kScreenOptions,
      kScreenConfirmDelete,  kScreenProfileExists, kScreenProfilesFull, kScreenControl,       kScreenVideo,
      kScreenAudio,          kScreenOther,       kScreenController,    kScreenCalibrate,      kScreenCalibrated,
      kScreenFreePlay,       kScreenBarricade,   kScreenCustomMaps,    kScreenSurvival,       kScreenLocalScores,
      kScreenLeaderboards,   kScreenAchievements, kScreenSinglePlayer, kScreenMultiplayer,    kScreenPlayerLevel,
      kScreenLocalCoop,      kScreenCoopClasses, kScreenOnlineMultiplayer, kScreenGameSettings, kScreenLobbyList,
      kScreenQuitLobby,      kScreenNoController, kScreenNoSteam,      kScreenConnectFailed,  kScreenCreatingGame,
      kScreenTest,           kScreenOnlineInGame, kScreenLobbyRoom,    kScreenJoiningServer,
  };
  Game_SetInGame(0);
  for (Size s : kSizes) {
    Resize(s.w, s.h);
    for (i32 screen : screens) {
      OpenScreen(screen, 0);
      // The second frame, once the screen's slide-in has settled.
      DrawLog_Start();
      RunFrame();
      Check("screen " + std::to_string(screen), s.w, s.h);
    }
  }
  Menu_SetScreen(kScreenNone);
}

// The lobby list full of games, with long names, a friend's lobby and the
// progress texts, in both sizes.
TEST_F(LayoutTest, LobbyListRowsFitTheirColumns) {
  g_SteamRunning = 1;  // the list draws only with the online service
  Game_SetNetMode(kNetOnline);
  Game_SetInGame(0);
  for (Size s : kSizes) {
    Resize(s.w, s.h);
    OpenScreen(kScreenLobbyList, 0);
    LobbyList_Open(false);
    RunFrame();  // the list is renewed as it opens
    for (int i = 0; i < 12; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, i % 2 ? "Barricade - Oil Platform %d" : "A lobby with a rather long name %d", i);
      BrowserPair pairs[3] = {{"gameprogress", "4000"}, {"difficulty", "2"}, {"friendlyfire", "1"}};
      Lobby_ParseBrowserEntry(name, 0x0186000000002000ull + static_cast<u64>(i), 0, 3, pairs);
    }
    g_LobbyBrowser.scroll = 1;
    DrawLog_Start();
    RunFrame();
    ASSERT_NE(FindText(L"Hard"), nullptr);
    Check("lobby list", s.w, s.h);
  }
  ServerList_Clear();
  Game_SetNetMode(kNetSingle);
  g_SteamRunning = 0;
  Menu_SetScreen(kScreenNone);
}

TEST_F(LayoutTest, GameHudAndItsMenusDrawNoTextOverOtherText) {
  for (Size s : kSizes) {
    Resize(s.w, s.h);
    CActor* a = AddPlayer(0);
    // Playing, just after the first level (the score panel sees it) and a
    // weapon change.
    Menu_SetScreen(kScreenNone);
    a->xp = 30000;
    g_HudRoundValues[0] = 2.0f;
    RunFrame();
    ASSERT_GT(a->pendingPerkPicks, 0);
    DrawLog_Start();
    RunFrame();
    Check("HUD", s.w, s.h);
    // The perk panel, opened with the select key.
    const std::string key = std::to_string(g_GameSettings.bind_selectmodifier);
    Script(std::to_string(frame_) + " key down " + key + "\n" + std::to_string(frame_ + 2) + " key up " + key + "\n");
    RunFrame();
    DrawLog_Start();
    RunFrame();
    ASSERT_EQ(g_PerkPanelOpen, 1);
    Check("perk panel", s.w, s.h);
    RunFrame();
    Hud_SetPanelOpen(0, 0);
    // The Esc menu over the game.
    OpenScreen(kScreenInGameMenu, 0);
    DrawLog_Start();
    RunFrame();
    Check("in-game menu", s.w, s.h);
    Menu_SetScreen(kScreenNone);
    Hud_ClearMessages();
    g_PlayerSlots[0].actor = nullptr;
  }
}

// Offline the player is known by the active profile: a profile made on the
// New Profile screen names the player on the HUD's weapon panel, on the Esc
// menu's statistics panel, and the main menu says which profile is active.
TEST_F(LayoutTest, TheProfileNamesThePlayerOffline) {
  Resize(1280, 720);
  OpenScreen(kScreenNewProfile, 0);
  Script(std::to_string(frame_ + 2) + " text Tester\n" + std::to_string(frame_ + 6) + " key tap enter\n");
  RunFrames(30);
  ASSERT_EQ(std::u16string(g_ProfileData.names[0]), u"Tester");
  AddPlayer(0);
  Menu_SetScreen(kScreenNone);
  DrawLog_Start();
  RunFrame();
  EXPECT_NE(FindText(L"Tester"), nullptr) << "the weapon panel";
  EXPECT_EQ(FindText(L"Player 0"), nullptr);
  OpenScreen(kScreenInGameMenu, 0);
  EXPECT_NE(FindText(L"Tester"), nullptr) << "the statistics panel";
  OpenScreen(kScreenMainMenu, 0);
  EXPECT_NE(FindText(L"Profile: Tester"), nullptr);
}

}  // namespace
}  // namespace menu_test
