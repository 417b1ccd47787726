/*
 * Checks how the project file becomes the engine's build list, the layer names and the sections
 * other modules read. One test loads the real content folder; the others write small project files
 * into the fixture's folder. A bad entry is reported and skipped while the load succeeds, whereas
 * a missing or unparsable file makes it fail.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "platform/engine/SceneManager.h"
#include "support/BuildTree.h"

namespace ra::test {
namespace {

using ProjectTest = ContentFixture;

// Moves the root from the temporary folder to the source tree, so renaming a shipped scene or
// layer means changing this test too.
TEST_F(ProjectTest, ShippedProjectNamesTheScenesAndLayers) {
  Content::SetRoot(test::SourceDir() / "content");
  ASSERT_TRUE(Content::LoadProject());
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_EQ(Engine::Current().buildList(),
            (std::vector<std::string>{"Loading", "Main", "Showcase"}));
  const std::pair<const char*, int> layers[] = {
      {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},     {"UI", 5},
      {"Player", 8},  {"CPU", 9},           {"OtherPlayer", 10},   {"destroyer", 11}};
  for (auto& [name, index] : layers) EXPECT_EQ(LayerMask::NameToLayer(name), index) << name;
  // An index without a name gives an empty string.
  EXPECT_EQ(LayerMask::LayerToName(3), "");
}

// Key 40 is outside 0..31, and key 9 is in range but its value is a number, so just layer 8 is
// kept.
TEST_F(ProjectTest, SectionsAreKeptForOtherModulesAndBadOnesAreSkipped) {
  Write("project.json", R"({
    "scenes": ["Only"],
    "layers": {"8": "Player", "40": "Nope", "9": 3},
    "physics": {"gravity": [0, -9.81, 0]} })");
  ASSERT_TRUE(Content::LoadProject());
  EXPECT_EQ(Engine::Current().buildList(), std::vector<std::string>{"Only"});
  EXPECT_EQ(LayerMask::NameToLayer("Player"), 8);
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "content/project.json: /layers/40: a layer key is its number, 0..31",
                          "content/project.json: /layers/9: expected a layer name, got 3"}));
  const nlohmann::json* physics = Content::Section("physics");
  ASSERT_NE(physics, nullptr);
  // The parsed double is narrowed by get<float>(), so it must be compared with a float literal.
  EXPECT_EQ((*physics)["gravity"][1].get<float>(), -9.81f);
  EXPECT_EQ(Content::Section("audio"), nullptr);
}

// Without dropping the repeat, "Main" would move from index 1 to index 2.
TEST_F(ProjectTest, ASceneListedTwiceKeepsItsFirstPlaceSoTheMainSceneStaysAtItsIndex) {
  Write("project.json", R"({"scenes": ["Loading", "Loading", "Main"]})");
  ASSERT_TRUE(Content::LoadProject());
  EXPECT_EQ(Engine::Current().buildList(), (std::vector<std::string>{"Loading", "Main"}));
  EXPECT_EQ(Errors(), std::vector<std::string>{
                          "content/project.json: /scenes/1: scene \"Loading\" is listed twice "
                          "(first at /scenes/0); this entry is left out, so list each scene once"});
}

TEST_F(ProjectTest, MissingOrBrokenProjectFileIsReportedByName) {
  EXPECT_FALSE(Content::LoadProject());
  EXPECT_EQ(Errors(), std::vector<std::string>{"content/project.json: no such file"});
  // Drops the missing-file error so that the count below covers the second load alone.
  log_.Clear();
  Write("project.json", "{\"scenes\": [\"Main\"");
  EXPECT_FALSE(Content::LoadProject());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].rfind("content/project.json: parse error at line 1", 0), 0u) << Errors()[0];
  // The text did open a "scenes" list, but nothing is kept from a file that fails to parse.
  EXPECT_EQ(Content::Section("scenes"), nullptr);
}

}  // namespace
}  // namespace ra::test
