// Helpers for every test program: a temporary folder, a fake clock and a
// seeded generator, so that tests are reproducible.
#pragma once

#include <functional>
#include <string>

namespace testing_support {

// A fresh folder below the build tree, removed when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes a file below the folder (creating subfolders) and returns its path.
  std::string Write(const std::string& relative, const std::string& bytes) const;

 private:
  std::string path_;
};

// Sets the fake millisecond clock, a fixed frame time and the random seed;
// restores the real clock and frame time on destruction.
class FixedTime {
 public:
  explicit FixedTime(unsigned startMs = 0, float frameTime = 1.0f / 60.0f, unsigned seed = 1);
  ~FixedTime();
  void AdvanceMs(unsigned ms);
};

std::string ReadFile(const std::string& path);

// Pixels of a rectangle of a PNG screenshot (cut to the image) whose three
// channels are all above `above` (by default near white: the game's white
// text); -1 when it cannot be read. *width and *height, when asked for, get
// the image's size.
int LitPixels(const std::string& path, int x0, int y0, int x1, int y1, int* width = nullptr, int* height = nullptr,
              int above = 200);

// The program's start of the online service over the current home (local
// discovery, the lobbies in `lobbyDir`, named `persona`) and of its game
// client; a fatal failure when either does not start. StopOnline undoes it.
void StartOnline(const std::string& persona, const std::string& lobbyDir);
void StopOnline();

// Calls pump until done answers true or ms milliseconds have passed; true
// when done.
bool PollUntil(const std::function<void()>& pump, const std::function<bool()>& done, int ms);

}  // namespace testing_support
