// The game itself, run on the test's virtual display with a small content folder of its own:
// --screenshot must write the last frame it drew, and a run nobody could see must not start.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "render/WindowFixture.h"
#include "support/TempDir.h"

extern char** environ;

namespace ra {
namespace {

class GameRunTest : public test::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const auto& root = content_.path();
    std::filesystem::create_directories(root / "scenes");
    Write("project.json", R"({"scenes": ["Loading", "Main"]})");
    Write("scenes/Loading.json", R"({"objects": []})");
    Write("scenes/Main.json", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -2]},
       "components": [{"type": "Camera", "backgroundColor": [0, 1, 0]}]},
      {"name": "Block", "components": [{"type": "MeshFilter", "mesh": "cube"},
                                       {"type": "MeshRenderer", "material": "red"}]}]})");
    Write("materials.json", R"({"red": {"shader": "Unlit", "_Color": [1, 0, 0]}})");
  }
  void Write(const std::string& file, const std::string& text) {
    std::ofstream(content_.path() / file) << text;
  }

  // Runs the game with `args` after the content and data options, on the test's display or
  // on none; its exit status.
  int RunGame(std::vector<std::string> args, bool onDisplay = true) {
    const std::string game = std::string(RA_BINARY_DIR) + "/src/robot-arena";
    args.insert(args.begin(), {game, "--content-dir", content_.path().string(), "--data-dir",
                               (data_.path() / "player").string(), "--log",
                               (data_.path() / "game.log").string()});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // In sanitizer builds the game's leak check stays off: the software GL driver it unloads
    // at exit keeps allocations the checker can no longer name, let alone suppress.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> env = {std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                                    ":detect_leaks=0"};
    if (onDisplay) env.insert(env.end(), {"DISPLAY=" + display(), "SDL_VIDEODRIVER=x11"});
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 &&
          std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0 &&
          std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
        env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid, game.c_str(), &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << game << ": " << std::strerror(spawned);
      return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Log() {
    std::ifstream in(data_.path() / "game.log");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  test::TempDir content_{"ra-content"};
};

TEST_F(GameRunTest, WritesTheLastFrameAsPng) {
  const auto shot = data_.path() / "shot.png";
  ASSERT_EQ(RunGame({"--scene", "Main", "--frames", "5", "--screenshot", shot.string()}), 0)
      << Log();
  std::string error;
  auto png = Texture2D::Load(shot, error);
  ASSERT_NE(png, nullptr) << error;
  EXPECT_EQ(png->width(), 1280);
  EXPECT_EQ(png->height(), 720);
  EXPECT_TRUE(Near(png->GetPixel(640, 360), Color::red())) << Rgb(*png, 640, 360);
  EXPECT_TRUE(Near(png->GetPixel(5, 5), Color::green())) << Rgb(*png, 5, 5);
  EXPECT_TRUE(Near(png->GetPixel(1275, 715), Color::green())) << Rgb(*png, 1275, 715);
}

TEST_F(GameRunTest, AFileThatCannotBeWrittenFailsTheRun) {
  const auto shot = data_.path() / "no such folder" / "shot.png";
  EXPECT_EQ(RunGame({"--frames", "2", "--screenshot", shot.string()}), 1);
  EXPECT_NE(Log().find("cannot write the picture " + shot.string()), std::string::npos) << Log();
}

// Without a display a game that nobody could see, nor close, does not start.
TEST_F(GameRunTest, WithoutADisplayAnOpenEndedRunRefusesToStart) {
  EXPECT_EQ(RunGame({}, false), 1);
  EXPECT_NE(Log().find("--headless"), std::string::npos) << Log();
}

}  // namespace
}  // namespace ra
