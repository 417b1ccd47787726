/*
 * Checks how JSON values become the fields of a component, by instantiating a small template per
 * case and looking at the Probe it makes. The first test runs a table of accepted values; a case
 * passes when its check holds and no error was logged. The second covers the order in which
 * setters run, including one that takes a reference and has to wait for its target.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ContentFixture.h"

namespace ra::test {
namespace {

using FieldCodecTest = ContentFixture;

struct FieldCase {
  const char* fields;  // the Probe component's JSON, without "type"
  std::function<void(const Probe&)> check;
};

// Compares the angle between the rotations, which tolerates rounding that an exact comparison of
// components would not.
bool Near(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b) < 1e-3f; }

TEST_F(FieldCodecTest, EveryBuiltInKindReadsIntoItsField) {
  // Some kinds accept more than one spelling: -2.0 is whole and so fits an int, an enum takes its
  // name or its number, and a template takes an object or a bare name. A case may hold several
  // keys, as the null one does, because its text is pasted into the component as it stands.
  const FieldCase cases[] = {
      {R"("count": 3)", [](const Probe& p) { EXPECT_EQ(p.count, 3); }},
      {R"("count": -2.0)", [](const Probe& p) { EXPECT_EQ(p.count, -2); }},
      {R"("speed": 1.5)", [](const Probe& p) { EXPECT_FLOAT_EQ(p.speed, 1.5f); }},
      {R"("speed": 2)", [](const Probe& p) { EXPECT_FLOAT_EQ(p.speed, 2.0f); }},
      {R"("precise": 0.1)", [](const Probe& p) { EXPECT_DOUBLE_EQ(p.precise, 0.1); }},
      {R"("flag": true)", [](const Probe& p) { EXPECT_TRUE(p.flag); }},
      {R"("label": "Tap to play")", [](const Probe& p) { EXPECT_EQ(p.label, "Tap to play"); }},
      {R"("v2": [1, -2])", [](const Probe& p) { EXPECT_EQ(p.v2, Vector2(1, -2)); }},
      {R"("v3": [1, 2, 3.5])", [](const Probe& p) { EXPECT_EQ(p.v3, Vector3(1, 2, 3.5f)); }},
      {R"("v4": [1, 2, 3, 4])", [](const Probe& p) { EXPECT_EQ(p.v4, Vector4(1, 2, 3, 4)); }},
      {R"("rot": [0, 90, 0])",
       [](const Probe& p) { EXPECT_TRUE(Near(p.rot, Quaternion::Euler(0, 90, 0))); }},
      {R"("rot": [30, 45, 60])",
       [](const Probe& p) { EXPECT_TRUE(Near(p.rot, Quaternion::Euler(30, 45, 60))); }},
      {R"("color": [1, 0.5, 0])", [](const Probe& p) { EXPECT_EQ(p.color, Color(1, 0.5f, 0, 1)); }},
      {R"("color": [0, 0, 1, 0.25])",
       [](const Probe& p) { EXPECT_EQ(p.color, Color(0, 0, 1, 0.25f)); }},
      {R"("color": "#FF8000")",
       [](const Probe& p) {
         // Each pair of hex digits is divided by 255: FF is 255 and gives 1, 80 is 128 and gives
         // about 0.502. Without a fourth pair, alpha is 1.
         EXPECT_FLOAT_EQ(p.color.r, 1.0f);
         EXPECT_FLOAT_EQ(p.color.g, 128 / 255.0f);
         EXPECT_FLOAT_EQ(p.color.b, 0.0f);
         EXPECT_FLOAT_EQ(p.color.a, 1.0f);
       }},
      {R"("color": "#00000080")", [](const Probe& p) { EXPECT_FLOAT_EQ(p.color.a, 128 / 255.0f); }},
      {R"("team": "CPU")", [](const Probe& p) { EXPECT_EQ(p.team, Team::CPU); }},
      {R"("team": 2)", [](const Probe& p) { EXPECT_EQ(p.team, Team::OTHER); }},
      {R"("ints": [3, 1, 2])",
       [](const Probe& p) {
         // The extra parentheses keep the macro from splitting the list at its commas.
         EXPECT_EQ(p.ints, (std::vector<int>{3, 1, 2}));
       }},
      {R"("ints": [])", [](const Probe& p) { EXPECT_TRUE(p.ints.empty()); }},
      {R"("other": null, "peer": null)", [](const Probe& p) { EXPECT_FALSE(p.other || p.peer); }},
      {R"("radius": 4)", [](const Probe& p) { EXPECT_FLOAT_EQ(p.radius, 4.0f); }},
      {R"("enabled": false)", [](const Probe& p) { EXPECT_FALSE(p.enabled()); }},
      {R"("spawn": {"prefab": "Gem"})", [](const Probe& p) { EXPECT_TRUE(p.spawn.valid()); }},
      {R"("spawn": "Gem")", [](const Probe& p) { EXPECT_EQ(p.spawn.name(), "Gem"); }},
  };
  // Gem must be on disk before the loop, since the two spawn cases name it.
  Write("prefabs/Gem.json", R"({"name": "Gem"})");
  int n = 0;
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.fields);
    // Templates are cached by name, so a reused name would bring back the previous case's
    // component.
    const std::string name = "case" + std::to_string(n++);
    Write("prefabs/" + name + ".json",
          std::string(R"({"components": [ {"type": "Probe", )") + c.fields + "} ]}");
    GameObject* g = Instantiate(Prefab::Load(name));
    ASSERT_NE(g, nullptr);
    c.check(*g->GetComponent<Probe>());
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    log_.Clear();
  }
}

TEST_F(FieldCodecTest, FieldsApplyInFileOrderAndReferenceSettersWaitForTheirObject) {
  // Key order matters to setters; a setter fed a reference runs once it is bound.
  Write("prefabs/Order.json", R"({
    "components": [ {"type": "Probe", "tagline": "a", "follow": "Target", "radius": 1} ],
    "children": [ {"name": "Target"} ] })");
  Write("prefabs/Reverse.json", R"({
    "components": [ {"type": "Probe", "radius": 1, "tagline": "a"} ] })");
  GameObject* g = Instantiate(Prefab::Load("Order"));
  Probe* p = ProbeOn(g);
  // SetFollow adds nothing to setOrder, so the list shows just the two plain setters, in file
  // order.
  EXPECT_EQ(p->setOrder, (std::vector<std::string>{"tagline", "radius"}));
  // The flag is taken inside the setter, so it is true only if the reference was already bound at
  // the moment of the call.
  EXPECT_TRUE(p->followBoundWhenSet);
  EXPECT_EQ(p->follow.get(), g->transform()->Find("Target")->gameObject());
  EXPECT_EQ(ProbeOn(Instantiate(Prefab::Load("Reverse")))->setOrder,
            (std::vector<std::string>{"radius", "tagline"}));
}

}  // namespace
}  // namespace ra::test
