// Two programs on this machine: one creates a lobby from the command line,
// the other finds it in the public list, joins it and meets the first in
// the lobby room.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <thread>

#include "support/test_support.h"

namespace {

struct Process {
  std::FILE* pipe = nullptr;
  std::string out;
  int status = -1;
};

Process* Start(const std::string& args) {
  const std::string cmd = std::string(KORVANE_BINARY_DIR) + "/korvane --headless --realtime --log " + args + " 2>&1";
  Process* r = new Process;
  r->pipe = popen(cmd.c_str(), "r");
  return r;
}

void Finish(Process* r) {
  if (!r->pipe) return;
  char buf[512];
  while (std::fgets(buf, sizeof buf, r->pipe)) r->out += buf;
  const int s = pclose(r->pipe);
  r->status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

bool Has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

// A line that begins with `head`, ends with `tail` and holds only characters
// of `middle` between them.
bool HasLine(const std::string& log, const std::string& head, const char* middle, const std::string& tail) {
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    at = end + 1;
    if (line.size() < head.size() + tail.size() + 1 || line.compare(0, head.size(), head) != 0 ||
        line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
      continue;
    const std::string mid = line.substr(head.size(), line.size() - head.size() - tail.size());
    if (mid.find_first_not_of(middle) == std::string::npos) return true;
  }
  return false;
}
constexpr const char* kDigits = "0123456789";

TEST(TwoInstances, CreateFindJoinAndMeetInTheRoom) {
  testing_support::TempDir lobbies, homeA, homeB;
  const std::string common = " --discovery local --lobby-dir " + lobbies.path();
  Process* a = Start("--frames 1500 --home " + homeA.path() + common + " --persona Alice --start lobby:0");
  // Alice's output is read while Bob runs, so that her pipe never fills.
  std::thread reader([a] { Finish(a); });
  const std::string shot = homeB.path() + "/room.png";
  Process* b = Start("--frames 1200 --home " + homeB.path() + common + " --persona Bob --start join --screenshot " + shot);
  Finish(b);
  reader.join();

  EXPECT_EQ(a->status, 0) << a->out;
  EXPECT_EQ(b->status, 0) << b->out;
  EXPECT_TRUE(HasLine(a->out, "Lobby created: ", kDigits, " \"FreePlay - Warehouse\"")) << a->out;
  EXPECT_TRUE(HasLine(b->out, "Lobby entered: ", kDigits, ", 2 members")) << b->out;
  for (const Process* r : {a, b}) {
    EXPECT_TRUE(Has(r->out, "Lobby chat: Bob has joined the lobby.")) << r->out;
    EXPECT_TRUE(HasLine(r->out, "Net: read ", "0123456789, consumed", ", refused 0")) << r->out;
  }
  // The room lists the other members on the members panel, a line each:
  // Alice's name in white on the first line, nothing on the second.
  int w = 0, h = 0;
  ASSERT_GE(testing_support::LitPixels(shot, 0, 0, 0, 0, &w, &h), 0) << "no screenshot";
  const int left = static_cast<int>(0.4768 * w) + 40, right = static_cast<int>(0.9048 * w - 0.24 * h) - 24;
  const int top = static_cast<int>(0.1429 * h) + 12, line = static_cast<int>(0.1 * h), text = line / 2;
  EXPECT_GT(testing_support::LitPixels(shot, left, top, right, top + text), 40) << "Alice's line";
  EXPECT_EQ(testing_support::LitPixels(shot, left, top + line, right, top + line + text), 0) << "the next line";
  delete a;
  delete b;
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
      {"--start join:x1", "join:LOBBYID needs a lobby id"},
      {"--start join --offline", "needs the online service"},
      {"--start lobby:3 --offline", "needs the online service"},
      {"--start join --scene s.txt", "cannot be used together"},
  };
  for (const Case& c : cases) {
    Process* r = Start("--frames 2 --home " + home.path() + " " + c.args);
    Finish(r);
    EXPECT_EQ(r->status, 2) << c.args << "\n" << r->out;
    EXPECT_TRUE(Has(r->out, c.message)) << c.args << "\n" << r->out;
    delete r;
  }
}

}  // namespace
