// Render components set up from content files, and content errors that name the field.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/content/Content.h"
#include "platform/content/Prefab.h"
#include "platform/engine/GameObject.h"
#include "platform/install/InstallLayout.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderRegistration.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

// Gives each test a temporary content folder with one material, a good model and a broken one, and
// a Write helper for the prefabs the test itself needs.
class RenderContentTest : public test::EngineFixture {
 protected:
  RenderContentTest() {
    // Runs before any prefab is loaded, because prefabs refer to components by type name. It is
    // called again for every test in the process.
    RegisterRenderComponents();
    // An output file stream does not create missing folders, so they must exist before the first
    // Write into them.
    for (const char* dir : {"prefabs", "models"})
      std::filesystem::create_directories(data_.path() / dir);
    Write("materials.json", R"({"steel": {"_Color": [0.5, 0.5, 0.5]}})");
    // One triangle, so three indices; the test below tells this file from a built-in shape by that
    // count.
    Write("models/wedge.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // The second line has two numbers instead of three, which is why the expected error points at
    // bad.obj:2.
    Write("models/bad.obj", "v 0 0 0\nv 1 0\n");
    Content::SetRoot(data_.path());
  }
  // The content root outlives the test, so it goes back to the installed content rather than
  // staying on a temporary folder.
  ~RenderContentTest() override { Content::SetRoot(install::ContentDir()); }
  void Write(const std::string& file, const std::string& text) {
    std::ofstream(data_.path() / file) << text;
  }
};

// Loads one prefab whose children cover the kinds of field: flags, numbers, enum names, colours,
// ranges, lists and references to meshes and materials.
TEST_F(RenderContentTest, ComponentsTakeTheirFields) {
  Write("prefabs/Turret.json", R"({"name": "Turret", "children": [
    {"name": "Eye", "components": [{"type": "Camera", "orthographic": true,
       "orthographicSize": 3, "clearFlags": "Depth", "cullingMask": 256, "depth": 2,
       "backgroundColor": "#ff0000"}]},
    {"name": "Barrel", "components": [{"type": "MeshFilter", "mesh": "models/wedge.obj"},
                                      {"type": "MeshRenderer", "material": "steel"}]},
    {"name": "Base", "components": [{"type": "MeshFilter", "mesh": "cylinder"},
                                    {"type": "MeshRenderer", "enabled": false}]},
    {"name": "Smoke", "components": [{"type": "ParticleSystem", "playOnAwake": false,
       "startLifetime": [1, 2], "bursts": [{"time": 0.5, "count": 30}], "shape": "Sphere",
       "stopAction": "Destroy"}]}]})");
  GameObject* g = Instantiate(Prefab::Load("Turret"));
  ASSERT_NE(g, nullptr);
  // The streamed text is evaluated only when the check fails, so front() is not reached with an
  // empty log.
  EXPECT_FALSE(log_.HasErrors()) << log_.texts().front();

  const Camera* eye = g->transform()->Find("Eye")->GetComponent<Camera>();
  EXPECT_TRUE(eye->orthographic);
  EXPECT_EQ(eye->orthographicSize, 3.0f);
  EXPECT_EQ(eye->clearFlags, CameraClearFlags::Depth);
  // The mask 256 is 1 << 8, so layer 8 is drawn and layer 0 is not.
  EXPECT_TRUE(eye->DrawsLayer(8));
  EXPECT_FALSE(eye->DrawsLayer(0));
  EXPECT_EQ(eye->depth, 2.0f);
  EXPECT_EQ(eye->backgroundColor, Color::red());

  GameObject* barrel = g->transform()->Find("Barrel")->gameObject();
  EXPECT_EQ(barrel->GetComponent<MeshFilter>()->mesh->triangles().size(), 3u);
  EXPECT_EQ(barrel->GetComponent<MeshRenderer>()->sharedMaterial->name, "steel");
  GameObject* base = g->transform()->Find("Base")->gameObject();
  // A built-in name yields the shared mesh itself, not a copy of it.
  EXPECT_EQ(base->GetComponent<MeshFilter>()->mesh, Mesh::Primitive("cylinder"));
  EXPECT_FALSE(base->GetComponent<MeshRenderer>()->enabled());

  const auto* smoke = g->transform()->Find("Smoke")->GetComponent<ParticleSystem>();
  EXPECT_FALSE(smoke->isPlaying());
  // A range is written as two numbers, lowest first: [1, 2] puts 2 in y.
  EXPECT_EQ(smoke->startLifetime.y, 2.0f);
  ASSERT_EQ(smoke->bursts.size(), 1u);
  EXPECT_EQ(smoke->bursts[0].count, 30);
  EXPECT_EQ(smoke->shape, ParticleShape::Sphere);
  EXPECT_EQ(smoke->stopAction, ParticleStopAction::Destroy);
}

TEST_F(RenderContentTest, BrokenFieldsAreNamedWithTheirFile) {
  struct Case {
    const char* component;
    std::vector<std::string> mentions;
  };
  // The teapot row also wants cube in the message, so the error must list valid shapes. The last
  // row shows that an unknown key is an error instead of being skipped.
  const Case cases[] = {
      {R"({"type": "MeshFilter", "mesh": "teapot"})",
       {"content/prefabs/T.json: /components/0/mesh: unknown mesh 'teapot'", "cube"}},
      {R"({"type": "MeshFilter", "mesh": "models/bad.obj"})",
       {"content/prefabs/T.json: /components/0/mesh: ", "bad.obj:2: expected three numbers"}},
      {R"({"type": "MeshFilter", "mesh": "models/none.obj"})",
       {"/components/0/mesh: ", "none.obj"}},
      {R"({"type": "MeshRenderer", "material": "gold"})",
       {"/components/0/material: ", "content/materials.json has no material 'gold'"}},
      {R"({"type": "Camera", "clearFlags": "Skybox"})", {"/components/0/clearFlags", "Skybox"}},
      {R"({"type": "ParticleSystem", "bursts": [{"time": 1, "size": 3}]})",
       {"/components/0/bursts/0/size: unknown burst key 'size'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    Content::SetRoot(data_.path());  // forget the previous case's template
    // The prefab holds just this component, which is why the expected paths start at
    // /components/0.
    Write("prefabs/T.json", std::string(R"({"components": [)") + c.component + "]}");
    Prefab t = Prefab::Load("T");
    // A broken field may leave the template valid and be reported only when it is instantiated, so
    // both steps run before the log is read.
    if (t.valid()) Destroy(Instantiate(t));
    Frames(1);
    ASSERT_TRUE(log_.HasErrors());
    const std::string error = log_.texts().front();
    for (const std::string& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
    // The check above reads the first message, so the log must be empty again before the next
    // case.
    log_.Clear();
  }
}

}  // namespace
}  // namespace ra
