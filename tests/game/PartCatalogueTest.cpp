// The part catalogue: the shipped content/catalogue.json and its templates, the loader's
// errors on broken files, and the one guarded lookup from saved or received numbers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/state/PartCatalogue.h"
#include "platform/content/Content.h"
#include "platform/content/Prefab.h"
#include "platform/engine/Transform.h"
#include "platform/install/InstallLayout.h"

namespace ra::game {
namespace {

// Loads catalogues from two content roots and runs the record lookups on lists built in memory.
// Two tests read the shipped catalogue: one compares each record with its predecessor, the other
// instantiates the templates through ExpectMarkers. The broken-file test points Content at a
// temporary directory, and the destructor points it back at the installed content. Log lines pile
// up in log_ within a test, so a test that runs several cases clears it before each one; otherwise
// the line counts would include earlier cases.
class PartCatalogueTest : public test::GameFixture {
 protected:
  // GoogleTest destroys the fixture even after a failed ASSERT has left the test body early, so
  // the content root is restored on that path too. A reset at the end of the test body would be
  // skipped.
  ~PartCatalogueTest() override { Content::SetRoot(install::ContentDir()); }

  // Children named `names` directly under a fresh copy of the template's root.
  void ExpectMarkers(const Prefab& prefab, std::vector<std::string> names, bool withFirstChild) {
    SCOPED_TRACE(prefab.name());
    // A failed ASSERT returns from this helper only. The caller's loop goes on to the next
    // template, but the remaining markers of this one go unchecked.
    ASSERT_TRUE(prefab.valid());
    GameObject* root = Instantiate(prefab);
    ASSERT_NE(root, nullptr);
    for (const std::string& name : names) {
      Transform* marker = root->transform()->Find(name);
      ASSERT_NE(marker, nullptr) << "no marker " << name;
      EXPECT_EQ(marker->parent(), root->transform()) << name << " must sit under the root";
      if (withFirstChild) {
        EXPECT_GT(marker->childCount(), 0) << name << " needs a first child";
      }
    }
  }
};

TEST_F(PartCatalogueTest, TheShippedCatalogueIsCompleteNumberedAndGrowsWithIndex) {
  const PartCatalogue c = PartCatalogue::Load("catalogue.json");
  EXPECT_FALSE(log_.HasErrors());
  // These minimums are ASSERTs because the code below reads element 0 of each list, which an empty
  // list would not have.
  ASSERT_GE(c.bodies.size(), 12u);
  ASSERT_GE(c.weapons.size(), 10u);
  ASSERT_GE(c.wheels.size(), 12u);
  for (std::size_t i = 0; i < c.bodies.size(); ++i) {
    const RobotBody& b = c.bodies[i];
    // Position counts from 0 and index from 1, so the record at position 0 must carry index 1 and
    // the one at position 11 index 12.
    EXPECT_EQ(b.index, static_cast<int>(i) + 1);
    EXPECT_EQ(b.isFreeItem, b.price == 0) << "body " << b.index;
    if (i == 0) continue;
    const RobotBody& prev = c.bodies[i - 1];
    EXPECT_GT(b.BodyHealth, prev.BodyHealth) << "body " << b.index;
    // Unlike health and price, the throw-back force may stay equal from one body to the next; it
    // just must not fall.
    EXPECT_GE(b.ThrowBackForce, prev.ThrowBackForce) << "body " << b.index;
    // Prices rise strictly, so with the free-item rule above no body after a starter priced 0 can
    // be free.
    EXPECT_GT(b.price, prev.price) << "body " << b.index;
  }
  for (std::size_t i = 0; i < c.weapons.size(); ++i) {
    const RobotWeapons& w = c.weapons[i];
    EXPECT_EQ(w.index, static_cast<int>(i) + 1);
    EXPECT_EQ(w.isFreeItem, w.price == 0) << "weapon " << w.index;
    if (i == 0) continue;
    EXPECT_GT(w.Damage, c.weapons[i - 1].Damage) << "weapon " << w.index;
    EXPECT_GT(w.price, c.weapons[i - 1].price) << "weapon " << w.index;
  }
  for (std::size_t i = 0; i < c.wheels.size(); ++i) {
    const RobotWheels& h = c.wheels[i];
    EXPECT_EQ(h.index, static_cast<int>(i) + 1);
    EXPECT_EQ(h.isFreeItem, h.price == 0) << "wheels " << h.index;
    // Stands before the `continue`, so the first wheel set is checked as well.
    EXPECT_GT(h.wheelRadius, 0.0f);
    if (i == 0) continue;
    EXPECT_GT(h.speed, c.wheels[i - 1].speed) << "wheels " << h.index;
    EXPECT_GT(h.price, c.wheels[i - 1].price) << "wheels " << h.index;
  }
  EXPECT_TRUE(c.bodies[0].isFreeItem && c.weapons[0].isFreeItem && c.wheels[0].isFreeItem)
      << "the first record of each list is the starter part every player owns";
}

TEST_F(PartCatalogueTest, EveryTemplateCarriesTheMarkersTheAssemblyLooksFor) {
  const PartCatalogue c = PartCatalogue::Load("catalogue.json");
  for (const RobotBody& b : c.bodies) {
    std::vector<std::string> markers = {"FL", "FR", "BL", "BR", "WL", "WR", "COM", "indicator"};
    // A body that allows nitrous needs ten markers, the eight above plus NL and NR; other bodies
    // need only the eight.
    if (b.isNitrousAllowed) markers.insert(markers.end(), {"NL", "NR"});
    // Body markers may be empty mounts, hence false. The weapon and wheel templates below must
    // also have something under each marker.
    ExpectMarkers(b.BodyReference, markers, false);
  }
  for (const RobotWeapons& w : c.weapons) {
    std::vector<std::string> markers = {"WL", "WR"};
    if (w.isSingleWeapon) markers.push_back("WM");
    ExpectMarkers(w.weaponPrefab, markers, true);
  }
  for (const RobotWheels& h : c.wheels) ExpectMarkers(h.wheels, {"FL", "FR", "BL", "BR"}, true);
  EXPECT_FALSE(log_.HasErrors());
}

TEST_F(PartCatalogueTest, BrokenCataloguesAreReportedByFileAndPathAndKeepWhatIsSound) {
  ra::test::TempDir root("ra-content");
  std::filesystem::create_directories(root.path() / "prefabs");
  // The temporary stream is closed at the end of the statement, so the template is complete on
  // disk before a catalogue names it. With P present, each case fails only for its own fault.
  std::ofstream(root.path() / "prefabs" / "P.json") << R"({"name": "P"})";
  Content::SetRoot(root.path());
  const std::string good = R"({"index": 1, "BodyReference": "P"})";
  // The weapons and wheels are sound in every case; `bodies` is the text after "bodies":
  // (empty: no such list), `extra` more top-level members.
  auto file = [](const std::string& bodies, const std::string& extra = "") {
    std::string text = "{";
    // With `bodies` empty the key itself is left out, so file("") yields an object holding just
    // weapons and wheels, while file("{}") yields a bodies member of the wrong kind.
    if (!bodies.empty()) text += "\"bodies\": " + bodies + ", ";
    return text + R"("weapons": [{"index": 1, "weaponPrefab": "P"}], )" +
           R"("wheels": [{"index": 1, "wheels": "P"}])" + extra + "}";
  };
  struct Case {
    const char* name;
    std::string text;
    std::size_t bodies;   // records kept
    const char* message;  // part of the one error expected
  };
  // A numbering fault ends the list: in the first case position 1 has index 3 instead of 2, and
  // the third record is dropped too although 3 would suit position 2, leaving one record and one
  // error. A bad or unknown field, or a template that is absent, is reported but the record stays.
  const std::vector<Case> cases = {
      {"index out of step",
       file("[" + good +
            R"(, {"index": 3, "BodyReference": "P"}, {"index": 3, "BodyReference": "P"}])"),
       1, "/bodies/1/index: is 3 but the record at position 1 must have index 2"},
      {"index missing", file("[" + good + R"(, {"BodyReference": "P"}])"), 1,
       "/bodies/1/index: is missing"},
      {"bad value", file(R"([{"index": 1, "BodyHealth": "lots", "BodyReference": "P"}])"), 1,
       "/bodies/0/BodyHealth: expected"},
      {"unknown field", file(R"([{"index": 1, "Colour": 3, "BodyReference": "P"}])"), 1,
       "/bodies/0/Colour: unknown field"},
      {"no template", file(R"([{"index": 1}])"), 1, "/bodies/0: names no template"},
      {"missing template file", file(R"([{"index": 1, "BodyReference": "Nope"}])"), 1,
       "/bodies/0/BodyReference"},
      {"record not an object", file("[" + good + ", 7]"), 1, "/bodies/1: expected a record"},
      {"list missing", file(""), 0, "/bodies: missing"},
      {"list not a list", file("{}"), 0, "/bodies: expected a list"},
      {"unknown list", file("[" + good + "]", R"(, "hats": [])"), 1, "/hats: unknown list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(root.path() / "catalogue.json") << c.text;
    log_.Clear();
    const PartCatalogue parts = PartCatalogue::Load("catalogue.json");
    EXPECT_EQ(parts.bodies.size(), c.bodies);
    EXPECT_EQ(parts.weapons.size(), 1u);
    EXPECT_EQ(parts.wheels.size(), 1u);
    // Exactly one line is allowed, so a fault must not set off follow-up errors. The conditional
    // keeps the failure message from reading element 0 of an empty log.
    ASSERT_EQ(log_.lines().size(), 1u) << (log_.lines().empty() ? "" : log_.lines()[0].text);
    const std::string& text = log_.lines()[0].text;
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test.
    EXPECT_EQ(text.rfind("content/catalogue.json: ", 0), 0u) << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
  // An empty file, valid JSON whose top level is an array, and malformed JSON: with no usable
  // object at the top, even the weapons and wheels come back empty.
  for (const char* text : {"", "[1, 2]", "{\"bodies\": [}"}) {
    SCOPED_TRACE(text);
    std::ofstream(root.path() / "catalogue.json") << text;
    log_.Clear();
    const PartCatalogue parts = PartCatalogue::Load("catalogue.json");
    EXPECT_TRUE(parts.bodies.empty() && parts.weapons.empty() && parts.wheels.empty());
    EXPECT_TRUE(log_.Contains("content/catalogue.json"));
  }
}

TEST_F(PartCatalogueTest, LookupsFromSavedNumbersFallBackToTheFirstRecord) {
  std::vector<RobotWeapons> list(3);
  for (int i = 0; i < 3; ++i) list[i].index = i + 1;
  struct Case {
    // Wide enough for 1LL << 40 in the table, a number no 32-bit int can hold.
    long long number;
    bool isIndex;
    int expected;  // index of the record returned
    bool warned;
  };
  // For three records, valid positions are 0 to 2 and valid indexes 1 to 3. So 3 as a position is
  // past the end and falls back to record 1 with a warning, while 3 as an index finds the last
  // record silently; 0 is the reverse.
  const std::vector<Case> cases = {
      {0, false, 1, false}, {2, false, 3, false},       {-1, false, 1, true}, {3, false, 1, true},
      {1, true, 1, false},  {3, true, 3, false},        {0, true, 1, true},   {4, true, 1, true},
      {-7, true, 1, true},  {1LL << 40, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << (c.isIndex ? " as index" : " as position"));
    log_.Clear();
    const RobotWeapons* r = c.isIndex
                                ? CatalogueRecordByIndex(list, c.number, "saved \"WeaponSelected\"")
                                : CatalogueRecordAt(list, c.number, "saved \"myWeapons\"");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->index, c.expected);
    EXPECT_EQ(log_.lines().size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(log_.lines()[0].type, LogType::Warning);
      EXPECT_TRUE(log_.Contains(c.isIndex ? "saved \"WeaponSelected\"" : "saved \"myWeapons\""));
    }
  }
  log_.Clear();
  // An empty list has no first record to fall back to, so the result is null and the log gets an
  // error, not a warning. Callers have to allow for null here.
  EXPECT_EQ(CatalogueRecordByIndex(std::vector<RobotBody>{}, 1, "saved \"BodySelected\""), nullptr);
  EXPECT_TRUE(log_.HasErrors());
}

}  // namespace
}  // namespace ra::game
