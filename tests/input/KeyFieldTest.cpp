/*
 * Checks that a key field in prefab JSON is read by its enumerator name. Each load writes a
 * one-component prefab to a temporary content folder, instantiates it and returns the key that
 * arrived; an unknown name yields None and a log entry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/content/Prefab.h"
#include "platform/input/InputRegistration.h"
#include "platform/input/KeyCode.h"
#include "platform/install/InstallLayout.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

// A developer hook bound to a key set in content.
class Hotkey : public Behaviour {
 public:
  KeyCode key = KeyCode::None;
};

class KeyFieldTest : public test::EngineFixture {
 protected:
  KeyFieldTest() {
    RegisterInputComponents();
    ComponentRegistry::Get().Add<Hotkey>("Hotkey").Field("key", &Hotkey::key);
    Content::SetRoot(folder_.path());
    std::filesystem::create_directories(folder_.path() / "prefabs");
  }
  // The content root is shared static state, so it is put back here, before the folder_ member is
  // destroyed.
  ~KeyFieldTest() override { Content::SetRoot(install::ContentDir()); }
  KeyCode Load(const std::string& name, const std::string& value) {
    // The value is pasted in as raw JSON, so callers supply the quotes themselves. The temporary
    // stream closes at the end of this statement, so the file is complete before Prefab::Load
    // reads it.
    std::ofstream(folder_.path() / "prefabs" / (name + ".json"))
        << R"({"name": "H", "components": [{"type": "Hotkey", "key": )" << value << "}]}";
    GameObject* g = Instantiate(Prefab::Load(name));
    return g ? g->GetComponent<Hotkey>()->key : KeyCode::None;
  }
  test::TempDir folder_{"ra-keys"};
};

TEST_F(KeyFieldTest, KeyFieldsReadEnumeratorNames) {
  EXPECT_EQ(Load("A", R"("Space")"), KeyCode::Space);
  EXPECT_EQ(Load("B", R"("H")"), KeyCode::H);
  EXPECT_EQ(Load("C", R"("LeftArrow")"), KeyCode::LeftArrow);
  // Checked before the bad name is loaded, since that load is expected to log.
  EXPECT_FALSE(log_.HasErrors());
  EXPECT_EQ(Load("D", R"("Hyperspace")"), KeyCode::None);
  EXPECT_TRUE(log_.Contains("D.json")) << "a bad key name is reported with its file";
  EXPECT_TRUE(log_.Contains("Hyperspace"));
}

}  // namespace
}  // namespace ra
