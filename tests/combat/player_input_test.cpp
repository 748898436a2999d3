// The player input: keys and pad into the axes and the button word.
#include "players_fixture.h"

#include <cstring>

namespace {

using players_test::PlayersTest;

constexpr u8 kW = 0x11, kS = 0x1F, kA = 0x1E, kE = 0x12, kR = 0x13, kMouseLeft = 240, kMouseRight = 241;

class PlayerInput : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    a_ = Player();
  }
  // One input step with these keys held now (and `before` in the previous frame).
  u32 Run(std::initializer_list<u8> now, std::initializer_list<u8> before = {}) {
    std::memset(g_KeyState, 0, sizeof g_KeyState);
    std::memset(g_KeyStatePrev, 0, sizeof g_KeyStatePrev);
    for (u8 k : now) g_KeyState[k] = 0x80;
    for (u8 k : before) g_KeyStatePrev[k] = 0x80;
    Actor_HandlePlayerInput(a_);
    return a_->inputBits;
  }
  void PadDriven() {
    g_GameSettings.globalusecontroller = 1;
    g_GameSettings.usecontroller = 1;
    a_->netOwner = 0;
    Input_GetPadState(0)->connected = 1;
  }
  CActor* a_ = nullptr;
};

TEST_F(PlayerInput, AxesAndBitsFromTheKeys) {
  struct Case {
    std::vector<u8> now, before;
    f32 x, y;
    u32 bits;
  } cases[] = {
      {{kA, kKeyRight}, {}, -1, 0, 0x4 | 0x8},           // left wins over the right arrow
      {{kKeyUp, kS}, {}, 0, 1, 0x1 | 0x2},               // up wins over down
      {{kW}, {kW}, 0, 1, 0x1 | 0x10},
      {{}, {kKeyLeft}, 0, 0, 0x40},
      {{kE}, {kE}, 0, 0, 0x1000 | 0x2000},
      {{kMouseLeft}, {}, 0, 0, 0x10000},
      {{kMouseLeft}, {kMouseLeft}, 0, 0, 0x30000},
      {{kR}, {}, 0, 0, 0x100},
      {{kR}, {kR}, 0, 0, 0},                             // held, not newly pressed
  };
  for (const Case& c : cases) {
    std::memset(g_KeyState, 0, sizeof g_KeyState);
    std::memset(g_KeyStatePrev, 0, sizeof g_KeyStatePrev);
    for (u8 k : c.now) g_KeyState[k] = 0x80;
    for (u8 k : c.before) g_KeyStatePrev[k] = 0x80;
    Actor_HandlePlayerInput(a_);
    EXPECT_EQ(a_->inputAxisX, c.x);
    EXPECT_EQ(a_->inputAxisY, c.y);
    EXPECT_EQ(a_->inputBits, c.bits) << std::hex << c.bits;
  }
}

TEST_F(PlayerInput, GrenadeWhileGrenadesLastThenKickUnlessFiring) {
  a_->grenades = 1;
  EXPECT_EQ(Run({kMouseRight}) & 0x40400, 0x400u);
  a_->grenades = 0;
  EXPECT_EQ(Run({kMouseRight}) & 0x40400, 0x40000u);
  EXPECT_EQ(Run({kMouseRight, kMouseLeft}) & 0x40400, 0u) << "no kick while fire is held";
  EXPECT_EQ(Run({kMouseRight}, {kMouseRight}) & 0x40400, 0u) << "one per press";
}

TEST_F(PlayerInput, PadStickMovesKeysOnlySetBits) {
  PadDriven();
  Input_GetPadState(0)->leftX = 0.5f;
  Input_GetPadState(0)->leftY = -0.25f;
  const u32 bits = Run({kA, kW});
  EXPECT_FLOAT_EQ(a_->inputAxisX, 0.5f);
  EXPECT_FLOAT_EQ(a_->inputAxisY, -0.25f);
  EXPECT_EQ(bits & 0xF, 0x4u | 0x1u);
}

TEST_F(PlayerInput, TriggerKicksOncePerPullAndThrowsEachPull) {
  PadDriven();  // "+grenade_controller" is the left trigger by default
  PadState* pad = Input_GetPadState(0);
  auto pull = [&](bool held, bool pressed) {
    pad->leftTrigger = held ? 200 : 0;
    pad->leftTriggerHeld = held;
    pad->leftTriggerPressed = pressed;
    return Run({});
  };
  int kicks = 0;
  kicks += (pull(true, true) & 0x40000) != 0;
  for (int i = 0; i < 5; ++i) kicks += (pull(true, false) & 0x40000) != 0;
  EXPECT_EQ(kicks, 1) << "holding the trigger kicks once";
  pull(false, false);
  EXPECT_TRUE(pull(true, true) & 0x40000) << "after a release the next pull kicks";
  pull(false, false);
  a_->grenades = 2;
  EXPECT_TRUE(pull(true, true) & 0x400);
  EXPECT_FALSE(pull(true, false) & 0x400);
  pull(false, false);
  EXPECT_TRUE(pull(true, true) & 0x400);
}

TEST_F(PlayerInput, ALatchHoldsAJumpUntilReleased) {
  PadDriven();  // "+jump_controller" is A
  PadState* pad = Input_GetPadState(0);
  a_->padAReleased = 0;  // the perk panel used the A press
  pad->buttons = 0x1000;
  EXPECT_FALSE(Run({}) & 0x1000);
  pad->buttons = 0;
  Run({});
  EXPECT_EQ(a_->padAReleased, 1);
  pad->buttons = 0x1000;
  EXPECT_TRUE(Run({}) & 0x1000);
}

TEST_F(PlayerInput, PadSemiAutomaticFiresOncePerPress) {
  PadDriven();  // "+fire_controller" is the right trigger
  PadState* pad = Input_GetPadState(0);
  Actor_SelectWeapon(a_, 6, true, true, false);  // the Glock: semi-automatic
  Frames(a_, 1);
  const i32 full = a_->clipAmmo;
  for (int press = 0; press < 2; ++press) {
    pad->rightTrigger = 200;
    Frames(a_, 20);
    pad->rightTrigger = 0;
    Frames(a_, 2);
  }
  EXPECT_EQ(full - a_->clipAmmo, 2) << "a held trigger fires once";
}

TEST_F(PlayerInput, OnlineClientKeepsTheGrenadeUntilTheUpdateWentOut) {
  Game_SetNetMode(kNetOnline);
  Net_SetSession(true, false);
  a_->grenades = 1;
  Run({kMouseRight});
  EXPECT_TRUE(a_->inputBits & 0x400);
  Run({});
  EXPECT_TRUE(a_->inputBits & 0x400) << "kept between client updates";
  g_ClientUpdateDue = 1;
  Run({});
  EXPECT_FALSE(a_->inputBits & 0x400);
  EXPECT_EQ(g_ClientUpdateDue, 0);
}

TEST_F(PlayerInput, ConsoleAndIntroChangeNothing) {
  Run({kW, kMouseLeft});
  const u32 bits = a_->inputBits;
  g_LevelIntroTime = 0.5f;
  Run({kA});
  EXPECT_EQ(a_->inputAxisX, 0) << "axes zeroed during the intro";
  EXPECT_EQ(a_->inputBits, bits) << "the word is left alone";
  g_LevelIntroTime = 1.0f;
  Run({kW});
  a_->inputAxisY = 0.7f;
  Console_SetOpen(true);
  ASSERT_TRUE(Console_IsOpen());
  Run({kA, kMouseLeft});
  EXPECT_FLOAT_EQ(a_->inputAxisY, 0.7f);
  EXPECT_EQ(a_->inputBits, 0x1u);
  Console_SetOpen(false);
}

}  // namespace
