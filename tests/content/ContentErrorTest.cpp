/*
 * Feeds broken content files to the loader and checks that the logged error names the file and the
 * place in it, and that the sound parts still load. A table drives the template cases: one loop
 * writes a row's files, loads "T", instantiates it if the row calls it usable, compares the single
 * error and inspects what survived. The rows share one fixture, so the loop resets the content
 * root, the log and the files between them. Scene cases go through the project file instead,
 * because its build list gives the index that the scene is loaded by.
 */
#include <gtest/gtest.h>

#include <map>

#include "ContentFixture.h"

namespace ra::test {
namespace {

using ContentErrorTest = ContentFixture;

// One broken thing per case: the template "T" is loaded and, when still usable, instantiated.
struct BrokenCase {
  // Goes into SCOPED_TRACE, so a failure inside the loop or inside check tells which row it came
  // from.
  const char* what;
  // All of these are written before "T" is loaded, so a row can also supply the templates that "T"
  // nests. A key becomes prefabs/<key>.json under the test's content folder.
  std::map<std::string, std::string> files;  // prefab name -> JSON
  // Compared with the whole log line, including the content/ prefix and the path inside the JSON.
  // The '*' is for messages whose tail, such as a list of known fields, may grow.
  const char* error;  // the one error expected (a prefix when it ends in '*')
  // False where the file is rejected as a whole: it does not parse, is not an object node, or
  // would make too many objects. Faults further in cost only the faulty part, and the template
  // stays valid.
  bool usable;        // the template still loads
  // Runs on the instance after the error has been compared. Rows that leave it out check the error
  // and validity only.
  std::function<void(GameObject*)> check = nullptr;  // what survived
};

// Takes expected by value because the '*' is cut off before comparing. rfind with position 0 can
// match only at the start of the line, so it is a prefix test: "expected a colour*" accepts any
// ending after "colour". Without the '*' the whole line must be equal.
bool Matches(const std::string& line, std::string expected) {
  if (!expected.empty() && expected.back() == '*') {
    expected.pop_back();
    return line.rfind(expected, 0) == 0;
  }
  return line == expected;
}

TEST_F(ContentErrorTest, EachBrokenFileGivesOneErrorNamingFileAndPath) {
  // Some rows rest on exact counts. The unfinished JSON has 30 characters, so parsing fails at
  // column 31, just past its end. In the deepest row, 43 characters precede the brackets and
  // already open 3 levels; the 126th bracket opens level 129, at column 43 + 126 = 169. The row
  // with 120 brackets reaches only level 123, so it parses and fails later, when count is read.
  // Likewise 1e309 fails in parsing, while 1e39 fits a double and fails only at the float field.
  const BrokenCase cases[] = {
      {"bad JSON",
       {{"T", R"({"name": "T", "components": [ )"}},
       "content/prefabs/T.json: parse error at line 1, column 31: syntax error while parsing value "
       "- "
       "unexpected end of input*",
       false},
      {"a number beyond a double",
       {{"T", R"({"components": [ {"type": "Probe", "speed": 1e309} ]})"}},
       "content/prefabs/T.json: number overflow parsing '1e309'",
       false},
      {"nesting tens of thousands deep",
       {{"T", R"({"components": [ {"type": "Probe", "ints": )" + std::string(40000, '[') +
                  std::string(40000, ']') + "} ]}"}},
       "content/prefabs/T.json: nested deeper than 128 levels at line 1, column 169",
       false},
      {"a deep value in a message",
       {{"T", R"({"components": [ {"type": "Probe", "count": )" + std::string(120, '[') +
                  std::string(120, ']') + "} ]}"}},
       "content/prefabs/T.json: /components/0/count: expected a whole number, got "
       "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[...",
       true},
      {"a long key and a long value",
       {{"T", R"({"components": [ {"type": "Probe", ")" + std::string(5000, 'k') +
                  R"(": 1} ], "tag": ")" + std::string(5000, 'v') + "\"}"}},
       "content/prefabs/T.json: /components/0/kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...: unknown "
       "field \"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...\" of Probe*",
       true},
      {"a template making too many objects",
       {{"W", R"({"children": [)" +
                  [] {
                    std::string nodes = "{}";
                    // Starts at 1 because the string already holds one node, giving 700 children.
                    // With its root, one W is 701 objects, and T with three of them makes 1 + 3 *
                    // 701 = 2104, just over the limit of 2000. W alone stays below it, so the
                    // error belongs to T.
                    for (int i = 1; i < 700; ++i) nodes += ", {}";
                    return nodes;
                  }() +
                  "]}"},
        {"T", R"({"children": [ {"prefab": "W"}, {"prefab": "W"}, {"prefab": "W"} ]})"}},
       "content/prefabs/T.json: one copy would make 2104 objects, more than the 2000 a template "
       "may make; split it up",
       false},
      {"an object carrying too many components",
       {{"T", R"({"components": [)" +
                  [] {
                    std::string list = R"({"type": "Probe"})";
                    // One entry is there already, so the list ends with 3000. The limit drops the
                    // whole list rather than cutting it to 100, which is why the row's check finds
                    // a single component.
                    for (int i = 1; i < 3000; ++i) list += R"(, {"type": "Probe"})";
                    return list;
                  }() +
                  "]}"}},
       "content/prefabs/T.json: /components: 3000 components, more than the 100 an object may "
       "carry; the object is built without them",
       true,
       [](GameObject* g) { EXPECT_EQ(g->components().size(), 1u); }},  // its Transform
      {"not an object node",
       {{"T", "[1, 2]"}},
       "content/prefabs/T.json: expected one object node {\"name\": ..., \"components\": "
       "[...]}, got [1,2]",
       false},
      {"unknown component type",
       {{"T", R"({"components": [ {"type": "Probe", "count": 1}, {"type": "Nope"} ]})"}},
       "content/prefabs/T.json: /components/1/type: unknown component type \"Nope\"",
       true,
       [](GameObject* g) {
         // The good entry comes before the unknown one and must keep its value: an unknown type
         // costs only its own entry.
         EXPECT_EQ(g->GetComponent<Probe>()->count, 1);
         EXPECT_EQ(g->components().size(), 2u);  // Transform and Probe
       }},
      {"component without type",
       {{"T", R"({"components": [ {"count": 1} ]})"}},
       "content/prefabs/T.json: /components/0/type: the component has no \"type\"",
       true},
      {"unknown field",
       {{"T", R"({"components": [ {"type": "Probe", "cuont": 1, "speed": 2} ]})"}},
       "content/prefabs/T.json: /components/0/cuont: unknown field \"cuont\" of Probe (its "
       "fields: enabled, count, speed,*",
       true,
       [](GameObject* g) { EXPECT_FLOAT_EQ(g->GetComponent<Probe>()->speed, 2.0f); }},
      {"wrong value type",
       {{"T", R"({"components": [ {"type": "Probe", "count": 1, "speed": "x"} ]})"}},
       "content/prefabs/T.json: /components/0/speed: expected a number, got \"x\"",
       true,
       [](GameObject* g) {
         // A bad value leaves its own field at the default and does not undo the fields beside it.
         EXPECT_EQ(g->GetComponent<Probe>()->count, 1);
         EXPECT_FLOAT_EQ(g->GetComponent<Probe>()->speed, 0.0f);
       }},
      {"a float beyond its range",
       {{"T", R"({"components": [ {"type": "Probe", "count": 1, "speed": 1e39} ]})"}},
       "content/prefabs/T.json: /components/0/speed: 1e+39 is beyond a float's range (3.4e38 "
       "either way)",
       true,
       [](GameObject* g) {
         // The number is refused before it is narrowed, so speed keeps its initial 0 while count,
         // set in the same component, holds.
         EXPECT_EQ(g->GetComponent<Probe>()->count, 1);
         EXPECT_FLOAT_EQ(g->GetComponent<Probe>()->speed, 0.0f) << "not infinity";
       }},
      {"a vector element beyond a float",
       {{"T", R"({"transform": {"position": [0, -1e39, 0]}})"}},
       "content/prefabs/T.json: /transform/position/1: -1e+39 is beyond a float's range (3.4e38 "
       "either way)",
       true,
       [](GameObject* g) { EXPECT_EQ(g->transform()->position(), Vector3(0, 0, 0)); }},
      {"wrong element in a list",
       {{"T", R"({"components": [ {"type": "Probe", "ints": [1, "two"]} ]})"}},
       "content/prefabs/T.json: /components/0/ints/1: expected a whole number, got \"two\"",
       true,
       [](GameObject* g) { EXPECT_TRUE(g->GetComponent<Probe>()->ints.empty()); }},
      {"short vector",
       {{"T", R"({"transform": {"position": [1, 2]}})"}},
       "content/prefabs/T.json: /transform/position: expected [x, y, z], got [1,2]",
       true},
      {"unknown enum name",
       {{"T", R"({"components": [ {"type": "Probe", "team": "BLUE"} ]})"}},
       "content/prefabs/T.json: /components/0/team: unknown name \"BLUE\"; expected one of "
       "PLAYER, CPU, OTHER",
       true},
      {"bad colour",
       {{"T", R"({"components": [ {"type": "Probe", "color": "#12345"} ]})"}},
       "content/prefabs/T.json: /components/0/color: expected a colour*",
       true},
      {"dangling reference",
       {{"T", R"({"components": [ {"type": "Probe", "peer": "Nobody", "count": 3} ],
                 "children": [ {"name": "Somebody"} ]})"}},
       "content/prefabs/T.json: /components/0/peer: no object at 'Nobody' (paths go by object "
       "names from the root of this file)",
       true,
       [](GameObject* g) {
         // The unresolved reference stays empty and the component is still built, with its other
         // fields set.
         EXPECT_FALSE(g->GetComponent<Probe>()->peer);
         EXPECT_EQ(g->GetComponent<Probe>()->count, 3);
       }},
      {"reference to an object without the component",
       {{"T", R"({"components": [ {"type": "Probe", "peer": "Plain"} ],
                 "children": [ {"name": "Plain"} ]})"}},
       "content/prefabs/T.json: /components/0/peer: 'Plain' has no Probe",
       true,
       [](GameObject* g) { EXPECT_FALSE(g->GetComponent<Probe>()->peer); }},
      {"missing nested template",
       {{"T", R"({"children": [ {"prefab": "Ghost"}, {"name": "Kept"} ]})"}},
       "content/prefabs/T.json: /children/0/prefab: no template named \"Ghost\" "
       "(content/prefabs/Ghost.json does not exist)",
       true,
       [](GameObject* g) {
         // The ASSERT guards GetChild(0), and on failure it leaves only this lambda, so the loop
         // still destroys the object. The missing template takes no slot among the children: the
         // sibling written second ends up at index 0.
         ASSERT_EQ(g->transform()->childCount(), 1);
         EXPECT_EQ(g->transform()->GetChild(0)->gameObject()->name, "Kept");
       }},
      {"missing template in a field",
       {{"T", R"({"components": [ {"type": "Probe", "spawn": {"prefab": "Ghost"}} ]})"}},
       "content/prefabs/T.json: /components/0/spawn: no template named \"Ghost\" "
       "(content/prefabs/Ghost.json does not exist)",
       true,
       [](GameObject* g) { EXPECT_FALSE(g->GetComponent<Probe>()->spawn.valid()); }},
      {"cyclic nesting",
       {{"T", R"({"children": [ {"prefab": "U"} ]})"},
        {"U", R"({"name": "U", "children": [ {"name": "Leaf"}, {"prefab": "T"} ]})"}},
       "content/prefabs/U.json: /children/1/prefab: template nesting cycle: T -> U -> T; a "
       "template cannot contain itself",
       true,
       [](GameObject* g) {
         // The cycle is cut where it closes, not where it begins. T still contains U, and U keeps
         // Leaf but loses its nested T, hence one child.
         Transform* u = g->transform()->Find("U");
         ASSERT_NE(u, nullptr);
         EXPECT_EQ(u->childCount(), 1);
       }},
      {"template containing itself",
       {{"T", R"({"children": [ {"prefab": "T"} ]})"}},
       "content/prefabs/T.json: /children/0/prefab: template nesting cycle: T -> T; a template "
       "cannot contain itself",
       true},
      {"unknown node key",
       {{"T", R"({"name": "T", "componets": []})"}},
       "content/prefabs/T.json: /componets: unknown key \"componets\"; a node has*",
       true},
      {"unknown layer",
       {{"T", R"({"children": [ {"name": "c", "layer": "Lava"} ]})"}},
       "content/prefabs/T.json: /children/0/layer: unknown layer \"Lava\"*",
       true},
      {"override of a component the template lacks",
       {{"W", R"({"children": [ {"name": "Hub"} ]})"},
        {"T", R"({"children": [ {"prefab": "W", "overrides": [
                   {"target": "Hub", "type": "Probe", "count": 1} ]} ]})"}},
       "content/prefabs/T.json: /children/0/overrides/0/type: 'Hub' has no Probe to override",
       true},
      {"unknown wired method",
       {{"T", R"({"components": [ {"type": "Probe"}, {"type": "Trigger", "onClick": [
                   {"component": "Probe", "method": "Pok"} ]} ]})"}},
       "content/prefabs/T.json: /components/1/onClick/0/method: Probe has no method \"Pok\" "
       "that content may call; register it with Method()",
       true,
       [](GameObject* g) { EXPECT_EQ(g->GetComponent<Trigger>()->onClick.size(), 0u); }},
      {"wired method without its argument",
       {{"T", R"({"components": [ {"type": "Probe"}, {"type": "Trigger", "onClick": [
                   {"component": "Probe", "method": "Add"} ]} ]})"}},
       "content/prefabs/T.json: /components/1/onClick/0: Probe.Add needs an argument: add \"arg\"",
       true},
      {"argument to a method that takes none",
       {{"T", R"({"components": [ {"type": "Probe"}, {"type": "Trigger", "onClick": [
                   {"component": "Probe", "method": "Poke", "arg": 1} ]} ]})"}},
       "content/prefabs/T.json: /components/1/onClick/0: Probe.Poke takes no argument; remove "
       "\"arg\"",
       true},
      {"wired call to a dangling target",
       {{"T", R"({"components": [ {"type": "Trigger", "onClick": [
                   {"target": "Gone", "component": "Probe", "method": "Poke"} ]} ]})"}},
       "content/prefabs/T.json: /components/0/onClick: no object at 'Gone'*",
       true},
      {"wired call to an object without the component",
       {{"T", R"({"components": [ {"type": "Trigger", "onClick": [
                   {"component": "Probe", "method": "Poke"} ]} ]})"}},
       "content/prefabs/T.json: /components/0/onClick: '' has no Probe to call",
       true},
  };
  for (const BrokenCase& c : cases) {
    // Lives until the end of the loop body, so it also covers failures reported from within the
    // row's check.
    SCOPED_TRACE(c.what);
    Content::SetRoot(content_.path());  // forget the previous case's templates
    // Must come before the load, since nested templates are looked up in the same folder.
    for (auto& [name, json] : c.files) Write("prefabs/" + name + ".json", json);
    Prefab t = Prefab::Load("T");
    EXPECT_EQ(t.valid(), c.usable);
    // A row that expects rejection has nothing to instantiate, so g stays null and the check and
    // the Destroy below are skipped.
    GameObject* g = c.usable ? Instantiate(t) : nullptr;
    // Runs a frame before the errors are read, so a second error logged while the new object
    // starts up would also break the rule of one error per fault.
    Frames(1);
    std::vector<std::string> errors = Errors();
    // Has to be an ASSERT, because errors[0] is read next. It ends the whole test, so the rows
    // after a failing one do not run. The message tests for an empty list itself, as it is built
    // in that case too.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[0] + " | ...");
    EXPECT_TRUE(Matches(errors[0], c.error)) << errors[0];
    if (c.check && g) c.check(g);
    if (g) Destroy(g);
    // The frame runs before the log is cleared, so whatever is logged while the object goes away
    // is not counted against the next row.
    Frames(1);
    log_.Clear();
    // T.json is overwritten by each row, but helper templates such as W and U would stay behind
    // and be found by later rows.
    for (auto& [name, json] : c.files)
      std::filesystem::remove(content_.path() / "prefabs" / (name + ".json"));
  }
}

// Puts four separate faults in one scene and expects all of them, so one fault must not stop the
// reading of the rest. The vectors are compared whole, which also fixes the order: nodes as they
// appear, then the scene's own keys, then references.
TEST_F(ContentErrorTest, SceneErrorsNameTheSceneFile) {
  Write("project.json", R"({"scenes": ["Main"]})");
  Write("scenes/Main.json", R"({"objects": [
    {"name": "A", "components": [ {"type": "Probe", "peer": ""} ]},
    {"name": "B", "componets": []},
    {"prefab": "Ghost"} ], "extra": 1})");
  // Gives the engine its build list, in which "Main" gets index 0, the index loaded below.
  ASSERT_TRUE(Content::LoadProject());
  // Connects scene loading to the content folder, so it must happen before the load.
  Content::InstallSceneSource();
  engine().LoadSceneNow(0);
  EXPECT_EQ(Errors(),
            (std::vector<std::string>{
                "content/scenes/Main.json: /objects/1/componets: unknown key \"componets\"; a node "
                "has name, tag, layer, active, transform, components, children, prefab, overrides",
                "content/scenes/Main.json: /objects/2/prefab: no template named \"Ghost\" "
                "(content/prefabs/Ghost.json does not exist)",
                "content/scenes/Main.json: /extra: unknown key \"extra\"; a scene has \"objects\"",
                // References are checked once the whole file is read.
                "content/scenes/Main.json: /objects/0/components/0/peer: a scene has no single "
                "root: start the path with a root object's name"}));
  // What was sound is there.
  EXPECT_NE(GameObject::Find("A"), nullptr);
  // B has a misspelled key, which is reported and ignored; the object itself is built.
  EXPECT_NE(GameObject::Find("B"), nullptr);
  // Three entries are listed, but the one naming the missing template yields no object, leaving A
  // and B.
  EXPECT_EQ(Engine::Current().roots().size(), 2u);
}

// Creates a directory whose name is that of the template file. The path exists, so "does not
// exist" would mislead; the message has to say what was found there.
TEST_F(ContentErrorTest, AFolderWhereATemplateFileShouldBeIsNamed) {
  std::filesystem::create_directories(content_.path() / "prefabs" / "T.json");
  EXPECT_FALSE(Prefab::Load("T").valid());
  EXPECT_EQ(Errors(), std::vector<std::string>{"content/prefabs/T.json: is a folder, not a file"});
}

// The project lists a scene whose file is not written. Loading the project still succeeds, and the
// error appears when the scene itself is loaded, pointing at the build list as the reason the file
// was wanted.
TEST_F(ContentErrorTest, SceneMissingFromDiskIsNamed) {
  Write("project.json", R"({"scenes": ["Main"]})");
  ASSERT_TRUE(Content::LoadProject());
  Content::InstallSceneSource();
  engine().LoadSceneNow(0);
  EXPECT_EQ(Errors(), std::vector<std::string>{"content/scenes/Main.json: no such file; scene "
                                               "\"Main\" is in the build list, so add its file"});
}

}  // namespace
}  // namespace ra::test
