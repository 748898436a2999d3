#include "instances.h"

#include <sys/wait.h>

#include <chrono>

namespace instances {

Instance::Instance(const std::string& args, const std::string& env) {
  const std::string cmd = (env.empty() ? std::string() : env + " ") + std::string(KORVANE_BINARY_DIR) +
                          "/korvane --headless --realtime --log " + args + " 2>&1";
  pipe_ = popen(cmd.c_str(), "r");
  if (!pipe_) {
    ended_ = true;
    return;
  }
  reader_ = std::thread([this] { Read(); });
}

Instance::~Instance() { Wait(); }

void Instance::Read() {
  char buf[1024];
  while (std::fgets(buf, sizeof buf, pipe_)) {
    std::lock_guard<std::mutex> lock(mutex_);
    out_ += buf;
    changed_.notify_all();
  }
  const int s = pclose(pipe_);
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  ended_ = true;
  changed_.notify_all();
}

const std::string& Instance::Wait() {
  if (reader_.joinable()) reader_.join();
  return out_;
}

bool Instance::WaitFor(const std::string& text, double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                           [&] { return ended_ || out_.find(text) != std::string::npos; }) &&
         out_.find(text) != std::string::npos;
}

bool Has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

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

}  // namespace instances
