#include "render/WindowFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "platform/engine/PlayerPrefs.h"
#include "platform/render/Light.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Screen.h"
#include "platform/render/VirtualDisplay.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"

namespace ra::test {

namespace {

// Walks PATH by hand, skipping empty entries. An unset PATH falls back to the two usual folders.
bool XvfbInstalled() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && access((std::filesystem::path(dir) / "Xvfb").c_str(), X_OK) == 0)
      return true;
  return false;
}

// The display and window live for the whole test process; the server stops at exit.
struct Display {
  std::unique_ptr<VirtualDisplay> server;
  std::string error;
  bool opened = false;
};

Display& SharedDisplay() {
  // The lambda runs once per process, even when it fails: the failed state is kept, and each later
  // test reports the same error instead of trying again.
  static Display d = [] {
    Display s;
    s.server = std::make_unique<VirtualDisplay>();
    if (!s.server->ok()) {
      s.error = s.server->error();
      return s;
    }
    s.server->Use();
    WindowSettings settings;
    settings.width = WindowFixture::kWidth;
    settings.height = WindowFixture::kHeight;
    settings.resizable = false;
    settings.vsync = false;
    s.opened = Window::Open(settings);
    if (!s.opened) s.error = "the window did not open on Xvfb " + s.server->display();
    return s;
  }();
  return d;
}

}  // namespace

void WindowFixture::SetUp() {
  if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps adds it)";
  Display& d = SharedDisplay();
  ASSERT_TRUE(d.opened) << d.error;
  ASSERT_EQ(Screen::width(), kWidth);
  ASSERT_EQ(Screen::height(), kHeight);
  RenderSettings::SetAmbientLight(Color::black());
  UiSystem::Install(engine());
  // The display's GL is software, where a game that boots with no resolution scale saved
  // draws its scene smaller; the pictures of these tests are of the full-size scene.
  PlayerPrefs::SetInt("Settings.ResolutionScale", 100);
}

void WindowFixture::TearDown() { RenderSettings::SetAmbientLight({0.35f, 0.35f, 0.4f, 1}); }

Texture2D WindowFixture::Draw() {
  Frames(1);
  Texture2D shot(kWidth, kHeight, TextureFormat::RGB24);
  shot.ReadPixels({0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)}, 0, 0);
  return shot;
}

std::string WindowFixture::Rgb(const Texture2D& shot, int x, int y) {
  const Color c = shot.GetPixel(x, y);
  std::ostringstream s;
  // Adding 0.5 before the cast rounds to nearest: 0.5 * 255 = 127.5 prints as 128.
  s << "(" << x << ", " << y << ") is rgb(" << static_cast<int>(c.r * 255 + 0.5f) << ", "
    << static_cast<int>(c.g * 255 + 0.5f) << ", " << static_cast<int>(c.b * 255 + 0.5f) << ")";
  return s.str();
}

std::string WindowFixture::display() { return SharedDisplay().server->display(); }

// Alpha is not compared. The default tolerance of 0.03 is about 7 steps of 255.
bool WindowFixture::Near(Color a, Color e, float tolerance) {
  return std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance &&
         std::abs(a.b - e.b) <= tolerance;
}

}  // namespace ra::test

// SDL's video start-up opens a D-Bus connection (screen saver, input methods) that the D-Bus
// library keeps until the process ends: not a leak for sanitizer builds to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
