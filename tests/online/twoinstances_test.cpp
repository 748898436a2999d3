// Two programs on this machine: one creates a lobby from the command line,
// the other finds it in the public list, joins it and meets the first in
// the lobby room.
#include <gtest/gtest.h>

#include <string>

#include "instances.h"
#include "support/test_support.h"

namespace {

using instances::Has;
using instances::HasLine;
using instances::Instance;
using instances::kDigits;

TEST(TwoInstances, CreateFindJoinAndMeetInTheRoom) {
  testing_support::TempDir lobbies, homeA, homeB;
  const std::string common = " --discovery local --lobby-dir " + lobbies.path();
  Instance a("--frames 1500 --home " + homeA.path() + common + " --persona Alice --start lobby:0");
  const std::string shot = homeB.path() + "/room.png";
  Instance b("--frames 1200 --home " + homeB.path() + common + " --persona Bob --start join --screenshot " + shot);
  const std::string& outB = b.Wait();
  const std::string& outA = a.Wait();

  EXPECT_EQ(a.status(), 0) << outA;
  EXPECT_EQ(b.status(), 0) << outB;
  EXPECT_TRUE(HasLine(outA, "Lobby created: ", kDigits, " \"FreePlay - Warehouse\"")) << outA;
  EXPECT_TRUE(HasLine(outB, "Lobby entered: ", kDigits, ", 2 members")) << outB;
  for (const std::string* out : {&outA, &outB}) {
    EXPECT_TRUE(Has(*out, "Lobby chat: Bob has joined the lobby.")) << *out;
    EXPECT_TRUE(HasLine(*out, "Net: read ", "0123456789, consumed", ", refused 0")) << *out;
  }
  // The room lists the other members on the members panel, a line each:
  // Alice's name in white on the first line, nothing on the second.
  int w = 0, h = 0;
  ASSERT_GE(testing_support::LitPixels(shot, 0, 0, 0, 0, &w, &h), 0) << "no screenshot";
  const int left = static_cast<int>(0.4768 * w) + 40, right = static_cast<int>(0.9048 * w - 0.24 * h) - 24;
  const int top = static_cast<int>(0.1429 * h) + 12, line = static_cast<int>(0.1 * h), text = line / 2;
  EXPECT_GT(testing_support::LitPixels(shot, left, top, right, top + text), 40) << "Alice's line";
  EXPECT_EQ(testing_support::LitPixels(shot, left, top + line, right, top + line + text), 0) << "the next line";
}

// The two online starts refuse what cannot work, with exit status 2.
TEST(TwoInstances, RefusedOnlineStarts) {
  testing_support::TempDir home;
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"--start lobby:13", "lobby game type 0..12"},
      {"--start lobby:", "lobby game type 0..12"},
      {"--start lobby", "lobby game type 0..12"},
      {"--start lobby:13:2", "lobby game type 0..12"},
      {"--start lobby:0:0", "member count 1..4 (0 is none)"},
      {"--start lobby:0:5", "member count 1..4 (5 is none)"},
      {"--start lobby:0:", "member count 1..4 ( is none)"},
      {"--start lobby:0:2x", "member count 1..4 (2x is none)"},
      {"--start join:x1", "join:LOBBYID needs a lobby id"},
      {"--start join --offline", "needs the online service"},
      {"--start lobby:3 --offline", "needs the online service"},
      {"--start lobby:3:2 --offline", "needs the online service"},
      {"--start join --scene s.txt", "cannot be used together"},
  };
  for (const Case& c : cases) {
    Instance r("--frames 2 --home " + home.path() + " " + c.args);
    const std::string& out = r.Wait();
    EXPECT_EQ(r.status(), 2) << c.args << "\n" << out;
    EXPECT_TRUE(Has(out, c.message)) << c.args << "\n" << out;
  }
}

}  // namespace
