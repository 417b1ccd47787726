// The game itself, run on the test's virtual display with a small content folder of its own:
// --screenshot must write the last frame it drew, and a run nobody could see must not start.
// Then the game's own screens with the real content, checked region by region; their pictures
// stay in the build folder (screenshots/) for a reviewer to look at.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/engine/PlayerPrefs.h"
#include "render/WindowFixture.h"
#include "support/BuildTree.h"
#include "support/ReadFile.h"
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
  // on none; its exit status. `whileRunning` gets the game's process id as soon as it runs.
  int RunGame(std::vector<std::string> args, bool onDisplay = true,
              const std::function<void(pid_t)>& whileRunning = {}) {
    const std::string game = (test::BinaryDir() / "src" / "robot-arena").string();
    if (onDisplay) DrawAtFullSize(data_.path() / "player");
    args.insert(args.begin(), {game, "--content-dir", contentDir.string(), "--data-dir",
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
    if (whileRunning) whileRunning(pid);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Log() { return test::ReadFile(data_.path() / "game.log"); }
  // The test display's GL is software, where a player who chose no resolution scale gets a
  // lower one; the pictures here are of the full-size scene unless a test saved a scale.
  void DrawAtFullSize(const std::filesystem::path& data) {
    std::filesystem::create_directories(data);
    EXPECT_TRUE(PlayerPrefs::Open(data / "prefs.sqlite"));
    if (!PlayerPrefs::HasKey("Settings.ResolutionScale"))
      PlayerPrefs::SetInt("Settings.ResolutionScale", 100);
    PlayerPrefs::Close();
    PlayerPrefs::Open(data_.path() / "prefs.sqlite");
  }

  test::TempDir content_{"ra-content"};
  std::filesystem::path contentDir = content_.path();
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

// A frame-counted run is a test's or a capture's: each frame steps a fixed period of game time
// and a background load is waited for, so a machine that stalls the game draws the same last
// frame as one that does not. The stalls here stop the game for a moment twice: as its loading
// screen starts the background load, and soon after, while the cube falls under the project's
// (weak) gravity; its place in the last frame shows how much game time went by.
TEST_F(GameRunTest, AFrameCountedRunDrawsTheSameLastFrameWhenTheMachineStallsIt) {
  Write("project.json", R"({"scenes": ["Loading", "Main"],
    "physics": {"gravity": [0, -1, 0], "fixedTimestep": 0.02}})");
  Write("scenes/Loading.json", R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -6]},
     "components": [{"type": "Camera", "backgroundColor": [0, 0, 1]}]},
    {"name": "Loader", "components": [{"type": "LoadToMainScene"}]}]})");
  Write("scenes/Main.json", R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -6]},
     "components": [{"type": "Camera", "backgroundColor": [0, 1, 0]}]},
    {"name": "Block", "transform": {"position": [0, 1.5, 0]},
     "components": [{"type": "MeshFilter", "mesh": "cube"},
                    {"type": "MeshRenderer", "material": "red"},
                    {"type": "BoxCollider"}, {"type": "Rigidbody"}]}]})");
  // About one second of the loading screen, then two of the fall.
  const std::vector<std::string> run = {"--seed", "1", "--frames", "180", "--screenshot"};
  const auto shots = test::BinaryDir() / "screenshots";
  std::filesystem::create_directories(shots);
  const auto calm = shots / "frames-calm.png", stalled = shots / "frames-stalled.png";
  auto args = run;
  args.push_back(calm.string());
  ASSERT_EQ(RunGame(args), 0) << Log();
  // The second run starts as the first did: no log and no saved progress.
  std::filesystem::remove(data_.path() / "game.log");
  std::filesystem::remove_all(data_.path() / "player");
  args = run;
  args.push_back(stalled.string());
  bool stalledWhileRunning = false;
  ASSERT_EQ(RunGame(args, true,
                    [&](pid_t game) {
                      for (int i = 0; i < 6000 && Log().find("Pro :") == std::string::npos; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                      for (int stall = 0; stall < 2; ++stall) {
                        int status = 0;
                        stalledWhileRunning =
                            waitpid(game, &status, WNOHANG) == 0 && kill(game, SIGSTOP) == 0;
                        if (!stalledWhileRunning) return;
                        std::this_thread::sleep_for(std::chrono::milliseconds(300));
                        kill(game, SIGCONT);
                        std::this_thread::sleep_for(std::chrono::milliseconds(200));
                      }
                    }),
            0)
      << Log();
  ASSERT_TRUE(stalledWhileRunning) << "the game ended before both stalls:\n" << Log();
  std::string error;
  auto png = Texture2D::Load(calm, error);
  ASSERT_NE(png, nullptr) << error;
  EXPECT_TRUE(Near(png->GetPixel(5, 5), Color::green())) << "the main scene is on screen";
  int red = 0;
  for (int y = 0; y < png->height(); y += 4) red += Near(png->GetPixel(640, y), Color::red());
  EXPECT_GT(red, 0) << "and the falling cube is in the picture";
  EXPECT_TRUE(test::ReadFile(calm) == test::ReadFile(stalled))
      << "the stalled run drew another last frame than the calm one: compare " << stalled
      << " with " << calm;
}

// The real content's screens at 1280 x 720.
class ShellScreenshotTest : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    contentDir = test::SourceDir() / "content";
    std::filesystem::create_directories(kShots);
  }
  // Runs the game with `args` and reads back its last frame, kept as screenshots/<name>.png.
  std::shared_ptr<Texture2D> Shot(const std::string& name, std::vector<std::string> args) {
    const std::string file = std::string(kShots) + "/" + name + ".png";
    args.insert(args.end(), {"--screenshot", file});
    EXPECT_EQ(RunGame(args), 0) << Log();
    std::string error;
    auto png = Texture2D::Load(file, error);
    EXPECT_NE(png, nullptr) << error;
    return png;
  }
  // The share of the pixels in the box from (x0, top0) to (x1, top1), measured from the
  // picture's top-left corner as a viewer reads it, whose colour passes `is`.
  template <class Is>
  static float Share(const Texture2D& png, int x0, int top0, int x1, int top1, Is is) {
    int hits = 0, all = 0;
    for (int top = top0; top < top1; top += 2)
      for (int x = x0; x < x1; x += 2, ++all) hits += is(png.GetPixel(x, png.height() - 1 - top));
    return static_cast<float>(hits) / static_cast<float>(all);
  }
  static bool Sky(Color c) { return Near(c, {0.55f, 0.78f, 0.94f, 1}, 0.05f); }
  static bool DarkBlue(Color c) { return c.b > c.r + 0.1f && c.r < 0.4f && c.g < 0.45f; }

  static inline const std::string kShots = (test::BinaryDir() / "screenshots").string();
};

TEST_F(ShellScreenshotTest, TheLoadingScreenShowsTheTitleTheBarAndTheLoadingLine) {
  // A sixth of a second of game time: the screen before the load starts, one second in.
  auto png = Shot("loading", {"--frames", "10"});
  ASSERT_NE(png, nullptr);
  EXPECT_GT(Share(*png, 0, 0, 1280, 150, Sky), 0.98f) << "plain sky above the title";
  EXPECT_GT(Share(*png, 0, 600, 1280, 720, Sky), 0.98f) << "and below the line";
  const float title = Share(*png, 390, 210, 890, 270, DarkBlue);
  EXPECT_GT(title, 0.2f) << "ROBOT ARENA in dark letters";
  EXPECT_LT(title, 0.8f) << "letters, not a block";
  const auto bar = [](Color c) { return DarkBlue(c) || (c.g > 0.8f && c.r < 0.5f); };
  EXPECT_GT(Share(*png, 360, 405, 920, 435, bar), 0.95f) << "the bar";
  const float line = Share(*png, 530, 470, 750, 495, DarkBlue);
  EXPECT_GT(line, 0.1f) << "the LOADING line under the bar";
  EXPECT_LT(line, 0.7f);
}

TEST_F(ShellScreenshotTest, TheShowcaseShowsTheTruckWithItsTrailerTheTankAndTheMenuButton) {
  auto png = Shot("showcase", {"--scene", "showcase", "--frames", "30"});
  ASSERT_NE(png, nullptr);
  const auto red = [](Color c) { return c.r > 0.6f && c.g < 0.35f && c.b < 0.35f; };
  const auto yellow = [](Color c) { return c.r > 0.7f && c.g > 0.55f && c.b < 0.4f; };
  const auto green = [](Color c) { return c.g > c.r + 0.1f && c.g > c.b + 0.15f && c.r < 0.5f; };
  const auto tread = [](Color c) { return c.r < 0.3f && c.g < 0.3f && c.b < 0.3f; };
  // The truck left of the middle, its trailer behind it (nearer the camera, lower down), the
  // tank right of the middle with its dark tracks either side.
  EXPECT_GT(Share(*png, 450, 250, 570, 400, red), 0.2f) << "the red truck";
  EXPECT_GT(Share(*png, 390, 400, 540, 580, yellow), 0.3f) << "the yellow trailer";
  EXPECT_GT(Share(*png, 720, 280, 830, 390, green), 0.2f) << "the green tank";
  EXPECT_GT(Share(*png, 710, 290, 840, 410, tread), 0.08f) << "its tracks";
  EXPECT_LT(Share(*png, 0, 250, 300, 600, red), 0.01f) << "nothing red away from the truck";
  EXPECT_GT(Share(*png, 30, 25, 190, 75, yellow), 0.5f) << "the MENU button, top left";
}

// Fights as the autoplay bot plays them, on a player's saved progress at `level` (hints seen),
// `frames` frames after the start: the pictures are for a reviewer; the checks only that the
// fight is there, with the player's marker under its own robot alone.
class FightScreenshotTest : public ShellScreenshotTest {
 protected:
  std::shared_ptr<Texture2D> Fight(const std::string& name, int level, int seed, int frames) {
    const auto data = data_.path() / "player";
    std::filesystem::create_directories(data);
    EXPECT_TRUE(PlayerPrefs::Open(data / "prefs.sqlite"));
    PlayerPrefs::SetInt("isFirstTime", 1);
    PlayerPrefs::SetInt("CurrentLevel", level);
    PlayerPrefs::SetInt("HintsSeen", 15);
    PlayerPrefs::Close();
    return Shot(name,
                {"--autoplay", "--seed", std::to_string(seed), "--frames", std::to_string(frames)});
  }
  static bool Marker(Color c) { return c.r > 0.85f && c.g > 0.7f && c.g < 0.95f && c.b < 0.3f; }
};

TEST_F(FightScreenshotTest, AFiveRobotFightItsOpeningAndArena3AtLevelSixty) {
  // Level 40 has five computer robots a stage; at level 60, seed 7 draws Arena3. 500 frames are
  // the camera move and about three seconds of the first stage, past its opening (the whole
  // wave in the picture), which 400 frames show.
  for (const auto& [name, level, seed, frames] : {std::tuple{"fight-five-robots", 40, 3, 500},
                                                  std::tuple{"fight-opening-level40", 40, 3, 400},
                                                  std::tuple{"fight-arena3-level60", 60, 7, 500}}) {
    SCOPED_TRACE(name);
    auto png = Fight(name, level, seed, frames);
    ASSERT_NE(png, nullptr);
    EXPECT_LT(Share(*png, 0, 150, 1280, 600, Sky), 0.5f) << "the arena fills the view";
    EXPECT_GT(Share(*png, 0, 0, 1280, 720, Marker), 0.0005f) << "the player's marker shows";
  }
}

}  // namespace
}  // namespace ra
