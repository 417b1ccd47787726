#pragma once
// An X virtual framebuffer (Xvfb) started for this process, so render tests, benchmarks and
// screenshot runs can open a real window on a machine without a screen. Xvfb picks a free
// display number itself (-displayfd), so several runs can start their own side by side.
// The server is stopped, by its process id, when the object goes, and dies with this process
// if it ends without that.

#include <sys/types.h>

#include <string>

namespace ra {

class VirtualDisplay {
 public:
  explicit VirtualDisplay(int width = 1280, int height = 720);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ok() const { return pid_ > 0 && !display_.empty(); }
  // ":N" once running.
  const std::string& display() const { return display_; }
  // Why it did not start.
  const std::string& error() const { return error_; }
  // Points this process's DISPLAY at the server (and SDL at X11).
  void Use() const;

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

}  // namespace ra
