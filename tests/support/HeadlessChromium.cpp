/*
 * Runs the browser once per visit and reads the result from two files in a temp folder. The dumped
 * page arrives on standard output and the log in a file of its own; both are read only after the
 * process has ended, and the console lines are then picked out of the log.
 */
#include "support/HeadlessChromium.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "support/ChildProcess.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"

namespace ra::test {

std::string HeadlessChromium::Find() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / "chromium";
    // An empty PATH entry would give a relative "chromium" in the current folder, so it is
    // skipped.
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

PageVisit HeadlessChromium::Visit(const std::string& url, int budgetMs,
                                  const std::filesystem::path& screenshot) {
  PageVisit visit;
  const std::string binary = Find();
  // With no browser the visit comes back with ran false and everything else empty.
  if (binary.empty()) return visit;
  // Declared before the browser, so the folder outlasts the process that writes to it.
  TempDir profile("ra-chromium");
  const auto out = profile.path() / "dom.html";
  const auto log = profile.path() / "chromium.log";
  std::vector<std::string> args = {binary,
                                   "--headless",
                                   "--disable-gpu",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--no-first-run",
                                   "--user-data-dir=" + (profile.path() / "profile").string(),
                                   "--enable-logging",
                                   "--log-file=" + log.string(),
                                   "--window-size=1000,900",
                                   "--virtual-time-budget=" + std::to_string(budgetMs),
                                   "--dump-dom"};
  // Its sandbox needs user namespaces that root does not get; anyone else keeps it.
  if (geteuid() == 0) args.push_back("--no-sandbox");
  if (!screenshot.empty()) args.push_back("--screenshot=" + screenshot.string());
  args.push_back(url);
  {
    ChildProcess browser(args, out);
    // The budget counts virtual time, so a hung browser needs this limit in real time. One that is
    // killed here leaves ran false, though its output so far is still read.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (browser.Running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (browser.Running()) {
      browser.Signal(SIGKILL);
      browser.Wait();
    } else {
      visit.ran = browser.Wait() == 0;
    }
  }
  const std::string output = ReadFile(out);
  // Standard error shares this file, so the page is cut out from among other messages. The 7 is
  // the length of "</html>": with begin 10 and end 100, 97 characters are taken, closing tag
  // included. If either mark is absent, dom stays empty.
  const auto begin = output.find("<!DOCTYPE html>");
  const auto end = output.rfind("</html>");
  if (begin != std::string::npos && end != std::string::npos && end > begin)
    visit.dom = output.substr(begin, end + 7 - begin);
  visit.log = ReadFile(log);
  std::stringstream lines(visit.log);
  for (std::string line; std::getline(lines, line);)
    if (line.find(":CONSOLE") != std::string::npos) visit.console.push_back(line);
  return visit;
}

}  // namespace ra::test
