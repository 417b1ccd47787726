#pragma once
// Debian's Chromium, headless, for the tests of the services' web pages: one browser process
// per page visit on a fresh profile folder, stopped by its process id when the visit is over
// (also when the test fails), so nothing of it outlives the test.

#include <filesystem>
#include <string>
#include <vector>

namespace ra::test {

struct PageVisit {
  bool ran = false;  // the browser started and ended by itself
  std::string dom;   // the page as its scripts left it (<!DOCTYPE html> ... </html>)
  // Console messages, uncaught script errors, refused loads and policy violations.
  std::vector<std::string> console;
  std::string log;  // the browser's whole log, for failure messages
};

class HeadlessChromium {
 public:
  // `chromium` on PATH; "" when there is none (scripts/install-deps installs it).
  static std::string Find();
  // Opens `url` in a 1000 x 900 window, lets its scripts and timers run `budgetMs` of virtual
  // time, and reports what it shows; with `screenshot`, a PNG of the window goes there too.
  static PageVisit Visit(const std::string& url, int budgetMs = 2000,
                         const std::filesystem::path& screenshot = {});
};

}  // namespace ra::test
