// Whole programs side by side on this machine: each one's output is read on
// its own thread, so that no pipe fills while the test waits for another.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace instances {

class Instance {
 public:
  // build-test/korvane --headless --realtime --log ARGS, with the
  // environment assignments ENV ("NAME=value ...") before it.
  explicit Instance(const std::string& args, const std::string& env = "");
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // Waits for the program's end; its whole output.
  const std::string& Wait();
  // Waits until the output holds `text`; false when the program ended or
  // `seconds` passed first.
  bool WaitFor(const std::string& text, double seconds);
  // The exit status (-1 for a signal or before the end).
  int status() const { return status_; }

 private:
  void Read();

  std::FILE* pipe_ = nullptr;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string out_;
  bool ended_ = false;
  int status_ = -1;
};

bool Has(const std::string& log, const std::string& text);
// A line that begins with `head`, ends with `tail` and holds only characters
// of `middle` between them.
bool HasLine(const std::string& log, const std::string& head, const char* middle, const std::string& tail);
constexpr const char* kDigits = "0123456789";
// The numbers of the last line that begins with `head`, read with the
// sscanf format `format` (the text after head); false when there is none.
template <typename... T>
bool ReadLast(const std::string& log, const std::string& head, const char* format, T*... values) {
  const size_t at = log.rfind("\n" + head);
  const size_t start = at == std::string::npos ? (log.rfind(head, 0) == 0 ? 0 : std::string::npos) : at + 1;
  if (start == std::string::npos) return false;
  return std::sscanf(log.c_str() + start + head.size(), format, values...) == static_cast<int>(sizeof...(T));
}

}  // namespace instances
