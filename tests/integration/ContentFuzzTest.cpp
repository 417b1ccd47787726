// Seeded content mutations: a copy of the game's content with one file broken at a time
// (truncated, keys deleted, values of the wrong type, huge numbers, numbers beyond a double,
// deep nesting, duplicated objects and keys, oversized arrays). The game boots on each, plays a
// little, and builds the broken template itself if it is one. It may log what it likes; it must
// not crash or hang. A watchdog names the mutation that hangs; a crash leaves the last
// "mutation N" line of the test's output as its name. Seeded, so a failure repeats exactly.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "game/boot/Boot.h"
#include "platform/content/Content.h"
#include "platform/content/Prefab.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Strings.h"
#include "platform/install/InstallLayout.h"
#include "support/BuildTree.h"
#include "support/LogCapture.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"

namespace ra {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr int kMutations = 300;
constexpr int kFramesEach = 10;
constexpr auto kHang = std::chrono::seconds(30);

using test::ReadFile;

// Every value in a tree, for picking one at random.
void Collect(Json& j, std::vector<Json*>& out) {
  out.push_back(&j);
  if (j.is_structured())
    for (Json& child : j) Collect(child, out);
}

class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : random_(seed) {}

  // `text` broken in one way; `what` says how, for the failure message.
  std::string Mutate(const std::string& text, std::string& what) {
    const int kind = Pick(8);
    if (kind == 0) {
      const std::size_t at = Pick(static_cast<int>(text.size()));
      what = Str("truncated at byte ", at);
      return text.substr(0, at);
    }
    Json doc = Json::parse(text);
    std::vector<Json*> values;
    Collect(doc, values);
    Json& v = *values[Pick(static_cast<int>(values.size()))];
    switch (kind) {
      case 1: {
        Json* picked = PickFilled(values, &Json::is_object);
        if (!picked) break;
        Json& o = *picked;
        auto it = std::next(o.begin(), Pick(static_cast<int>(o.size())));
        what = Str("deleted key \"", it.key(), "\"");
        o.erase(it.key());
        break;
      }
      case 2: {
        const Json wrong[] = {"text", 7, -1, true, nullptr, Json::object(), Json::array(), 0.5};
        v = wrong[Pick(8)];
        what = Str("a value replaced by ", v.dump());
        break;
      }
      case 3: {
        const Json huge[] = {1e300, -1e300, 1e39, -1e39, 3e9, -2147483649LL, 1e-320};
        v = huge[Pick(7)];
        what = Str("a value replaced by the number ", v.dump());
        break;
      }
      case 4: {
        // Not JSON numbers at all, or one beyond a double: written into the text.
        const char* bad[] = {"1e999", "NaN", "Infinity", "-1e400"};
        const char* b = bad[Pick(4)];
        what = Str("a value replaced by ", b);
        return Replaced(doc, v, b);
      }
      case 5: {
        const int depth = Pick(2) ? 100 : 5000;
        what = Str("a value nested ", depth, " deep");
        return Replaced(doc, v, std::string(depth, '[') + v.dump() + std::string(depth, ']'));
      }
      case 6: {
        Json* picked = PickFilled(values, &Json::is_array);
        if (!picked) break;
        Json& a = *picked;
        const Json copy = a[Pick(static_cast<int>(a.size()))];
        a.push_back(copy);
        what = "an array element duplicated";
        std::string out = doc.dump();
        // And a key written twice, which JSON allows and the reader must take somehow.
        if (const auto brace = out.find("{\""); brace != std::string::npos) {
          const auto colon = out.find(':', brace);
          const auto comma = out.find_first_of(",}", colon);
          if (colon != std::string::npos && comma != std::string::npos && out[comma] == ',') {
            out.insert(brace + 1, out.substr(brace + 1, comma - brace));
            what += ", a key duplicated";
          }
        }
        return out;
      }
      case 7: {
        Json* picked = PickFilled(values, &Json::is_array);
        if (!picked) break;
        Json& a = *picked;
        const Json copy = a[0];
        while (a.size() < 3000) a.push_back(copy);
        what = "an array grown to 3000 elements";
        break;
      }
    }
    if (what.empty()) what = "no change (nothing to mutate)";
    return doc.dump(1);
  }

  int Pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random_); }

 private:
  // One of the non-empty objects or arrays (as `is` asks) among `values`; null when none is.
  template <class Is>
  Json* PickFilled(const std::vector<Json*>& values, Is is) {
    std::vector<Json*> filled;
    for (Json* j : values)
      if ((j->*is)() && !j->empty()) filled.push_back(j);
    return filled.empty() ? nullptr : filled[Pick(static_cast<int>(filled.size()))];
  }
  // The text of `doc` with `v`, a value inside it, written as `text`.
  static std::string Replaced(Json& doc, Json& v, const std::string& text) {
    v = "\x01";
    std::string out = doc.dump();
    out.replace(out.find("\"\\u0001\""), 8, text);
    return out;
  }

  std::mt19937 random_;
};

// The content folder and the saved progress are the process's, not an engine's: however the
// test ends, they go back to the build's content and to closed, or every later test of this
// program boots from the deleted copy.
class ContentFuzzTest : public ::testing::Test {
 protected:
  ~ContentFuzzTest() override {
    Content::SetRoot(install::ContentDir());
    PlayerPrefs::Close();
  }
};

TEST_F(ContentFuzzTest, NoMutationOfAnyContentFileCrashesOrHangsTheGame) {
  test::TempDir dir("ra-fuzz");
  const fs::path content = dir.path() / "content";
  fs::copy(test::SourceDir() / "content", content, fs::copy_options::recursive);
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(content))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 20u);

  std::atomic<int> progress{0};
  std::string current;
  // Stopped and joined as the test leaves, also through a failed assertion.
  std::jthread watchdog([&](std::stop_token stop) {
    int seen = -1;
    auto since = std::chrono::steady_clock::now();
    while (!stop.stop_requested()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (progress != seen) {
        seen = progress;
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - since > kHang) {
        std::fprintf(stderr, "ContentFuzzTest: hung on %s\n", current.c_str());
        std::abort();
      }
    }
  });

  Mutator mutator(20261224);
  const fs::path data = dir.path() / "data";
  fs::create_directories(data);
  test::LogCapture quiet;
  PlayerPrefs::Open(data / "prefs.sqlite");
  // Broken templates are built in one world with physics, which boots once; the scenes might
  // never build them. A broken scene, project, catalogue or other file boots the whole game.
  auto templates = std::make_unique<Engine>();
  game::BootOptions bare;
  bare.contentDir = content;
  bare.loadScenes = false;
  ASSERT_TRUE(game::Boot(*templates, bare));
  for (int i = 0; i < kMutations; ++i) {
    const fs::path& file = files[mutator.Pick(static_cast<int>(files.size()))];
    const fs::path original = test::SourceDir() / "content" / fs::relative(file, content);
    std::string what;
    const std::string broken = mutator.Mutate(ReadFile(original), what);
    const std::string relative = fs::relative(file, content).string();
    current = Str("mutation ", i, ": ", relative, ": ", what);
    std::printf("%s\n", current.c_str());
    std::fflush(stdout);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << broken;
    if (relative.rfind("prefabs/", 0) == 0) {
      Content::SetRoot(content);  // forgets the templates read before
      Prefab p = Prefab::Load(relative.substr(8, relative.size() - 8 - 5));
      GameObject* built = p.valid() ? Instantiate(p) : nullptr;
      for (int f = 0; f < kFramesEach; ++f) templates->Frame(1.0f / 60.0f);
      if (built) Destroy(built);
      templates->Frame(1.0f / 60.0f);
    } else {
      templates.reset();
      {
        Engine engine;
        game::BootOptions boot;
        boot.contentDir = content;
        boot.seed = static_cast<std::uint32_t>(i);
        if (game::Boot(engine, boot))
          for (int f = 0; f < kFramesEach; ++f) engine.Frame(1.0f / 60.0f);
      }
      fs::copy_file(original, file, fs::copy_options::overwrite_existing);
      templates = std::make_unique<Engine>();
      ASSERT_TRUE(game::Boot(*templates, bare));
    }
    fs::copy_file(original, file, fs::copy_options::overwrite_existing);
    ++progress;
  }
  templates.reset();
}

}  // namespace
}  // namespace ra
