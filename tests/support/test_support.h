// Helpers for every test program: a temporary folder, a fake clock and a
// seeded generator, so that tests are reproducible.
#pragma once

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

// Near-white pixels (the game's white text) of a rectangle of a PNG
// screenshot; -1 when it cannot be read. *width gets the image's width.
int LitPixels(const std::string& path, int x0, int y0, int x1, int y1, int* width);

}  // namespace testing_support
