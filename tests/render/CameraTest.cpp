#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

constexpr int kWidth = 800, kHeight = 600;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public test::EngineFixture {
 protected:
  CameraTest() { Screen::SetSize(kWidth, kHeight); }
  ~CameraTest() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

  Camera* MakeCamera(Vector3 position, Vector3 euler, bool orthographic = false) {
    GameObject* g = GameObject::Create("Camera");
    g->transform()->SetPosition(position);
    g->transform()->SetEulerAngles(euler);
    Camera* c = g->AddComponent<Camera>();
    c->orthographic = orthographic;
    return c;
  }

  GameObject* MakeCube(Vector3 position, int layer = 0) {
    GameObject* g = GameObject::Create("Cube");
    g->layer = layer;
    g->transform()->SetPosition(position);
    g->AddComponent<MeshFilter>()->mesh = Mesh::Primitive("cube");
    g->AddComponent<MeshRenderer>();
    return g;
  }

  int MeshesDrawn() {
    Frames(1);
    return RenderSystem::Current()->lastFrame().meshes;
  }
};

TEST_F(CameraTest, KnownPointsLandWhereTheLensPutsThem) {
  // Perspective, fov 60: the top edge of the view at distance d is d * tan(30 deg) up.
  Camera* persp = MakeCamera({0, 0, -10}, {0, 0, 0});
  const float top = 10 * std::tan(30 * Mathf::Deg2Rad);
  const float right = top * kWidth / kHeight;
  ExpectNear(persp->WorldToScreenPoint({0, 0, 0}), {kWidth / 2.0f, kHeight / 2.0f, 10}, 1e-3f);
  ExpectNear(persp->WorldToScreenPoint({0, top, 0}), {kWidth / 2.0f, kHeight, 10}, 1e-2f);
  // Left-handed: +x is to the right on screen.
  ExpectNear(persp->WorldToScreenPoint({right, 0, 0}), {kWidth, kHeight / 2.0f, 10}, 1e-2f);

  // Orthographic, size 5: the view is 10 units high whatever the distance.
  Camera* ortho = MakeCamera({0, 0, -3}, {0, 0, 0}, true);
  ortho->orthographicSize = 5;
  ExpectNear(ortho->WorldToScreenPoint({0, 5, 40}), {kWidth / 2.0f, kHeight, 43}, 1e-2f);
  ExpectNear(ortho->WorldToScreenPoint({-5.0f * kWidth / kHeight, -5, 0}), {0, 0, 3}, 1e-2f);

  // Turned to yaw 90 the camera faces +x: a point on +x is straight ahead.
  Camera* turned = MakeCamera({0, 0, 0}, {0, 90, 0});
  ExpectNear(turned->WorldToScreenPoint({7, 0, 0}), {kWidth / 2.0f, kHeight / 2.0f, 7}, 1e-3f);
  // A point behind the camera reports a negative distance.
  EXPECT_LT(turned->WorldToScreenPoint({-7, 0, 0}).z, 0);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
  struct Case {
    const char* what;
    Vector3 position, euler;
    bool orthographic;
  };
  const Case cases[] = {
      {"perspective at rest", {0, 0, -10}, {0, 0, 0}, false},
      {"perspective looking down on an arena", {3, 12, -8}, {50, 20, 0}, false},
      {"perspective rolled", {-2, 1, 4}, {10, 200, 30}, false},
      {"orthographic at rest", {0, 0, -10}, {0, 0, 0}, true},
      {"orthographic top-down", {1, 20, 2}, {90, 45, 0}, true},
  };
  const Vector3 screenPoints[] = {{400, 300, 10}, {0, 0, 1}, {800, 600, 25}, {123, 456, 3.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Camera* cam = MakeCamera(c.position, c.euler, c.orthographic);
    for (Vector3 s : screenPoints) {
      const Vector3 world = cam->ScreenToWorldPoint(s);
      ExpectNear(cam->WorldToScreenPoint(world), s, 2e-2f);
    }
    const Vector3 world{2, -1, 5};
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(world)), world, 1e-3f);
    // The ray through a screen point passes through the world point under it.
    const Vector3 s = cam->WorldToScreenPoint(world);
    const Vector3 dir = cam->ScreenDirection(s);
    const Vector3 nearPoint = cam->ScreenToWorldPoint({s.x, s.y, 1});
    const Vector3 toWorld = world - nearPoint;
    EXPECT_NEAR(Vector3::Cross(dir, toWorld).magnitude(), 0, 1e-3f);
    GameObject* g = cam->gameObject();
    Destroy(g);
    Frames(1);
  }
}

TEST_F(CameraTest, MainCameraAndDrawingOrder) {
  Camera* back = MakeCamera({}, {});
  back->depth = 2;
  Camera* front = MakeCamera({}, {});
  front->depth = -1;
  Camera* tagged = MakeCamera({}, {});
  tagged->gameObject()->tag = "MainCamera";
  Camera* off = MakeCamera({}, {});
  off->depth = -5;
  off->SetEnabled(false);
  EXPECT_EQ(Camera::main(), tagged);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{front, tagged, back}));
  tagged->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

// Among several tagged cameras the scene's walk order decides: roots in order, an object's
// own components before its children, whatever order they were made in.
TEST_F(CameraTest, MainCameraAndEqualDepthsFollowTheScenesOrder) {
  auto tagged = [](GameObject* g) {
    g->tag = "MainCamera";
    return g->AddComponent<Camera>();
  };
  GameObject* b = GameObject::Create("B");
  Camera* child = tagged(GameObject::Create("B child", b->transform()));
  GameObject* a = GameObject::Create("A");
  Camera* onA = tagged(a);
  EXPECT_EQ(Camera::main(), child);
  a->transform()->SetAsFirstSibling();
  EXPECT_EQ(Camera::main(), onA);

  Camera* onB = tagged(b);
  Camera* secondOnB = b->AddComponent<Camera>();
  a->transform()->SetAsLastSibling();
  EXPECT_EQ(Camera::main(), onB);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{onB, secondOnB, child, onA}));

  onB->SetEnabled(false);
  EXPECT_EQ(Camera::main(), secondOnB);
  Destroy(b);
  Frames(1);
  EXPECT_EQ(Camera::main(), onA);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{onA}));

  {  // another engine running on top sees only its own cameras
    Engine inner;
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
  }
  EXPECT_EQ(Camera::main(), onA);
}

// A component ahead of the camera on the same object finds it while the object wakes, and no
// longer while it goes inactive, as a walk of the scene sees it then.
TEST_F(CameraTest, MainCameraFollowsItsObjectsActivityAtOnce) {
  struct Looker : Behaviour {
    Camera* onAwake = nullptr;
    Camera* onDisable = nullptr;
    void Awake() override { onAwake = Camera::main(); }
    void OnDisable() override { onDisable = Camera::main(); }
  };
  GameObject* g = GameObject::Create("Camera");
  g->tag = "MainCamera";
  g->SetActive(false);
  Looker* looker = g->AddComponent<Looker>();
  Camera* cam = g->AddComponent<Camera>();
  g->SetActive(true);
  EXPECT_EQ(looker->onAwake, cam);
  looker->onDisable = cam;
  g->SetActive(false);
  EXPECT_EQ(looker->onDisable, nullptr);
}

TEST_F(CameraTest, CullingMaskAndViewDecideWhatIsDrawn) {
  RenderSystem::Install(engine());
  Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
  MakeCube({0, 0, 0}, 0);
  GameObject* player = MakeCube({1, 0, 0}, 8);
  MakeCube({0, 0, -20}, 0);  // behind the camera: never drawn
  EXPECT_EQ(MeshesDrawn(), 2);
  cam->cullingMask = 1 << 8;
  EXPECT_EQ(MeshesDrawn(), 1);
  cam->cullingMask = 0;
  EXPECT_EQ(MeshesDrawn(), 0);
  // A second camera draws its own layers again.
  cam->cullingMask = -1;
  MakeCamera({0, 0, -10}, {0, 0, 0})->cullingMask = 1 << 8;
  EXPECT_EQ(MeshesDrawn(), 3);
  EXPECT_EQ(RenderSystem::Current()->lastFrame().cameras, 2);
  player->SetActive(false);
  EXPECT_EQ(MeshesDrawn(), 1);
}

TEST_F(CameraTest, AMaterialWithoutAShaderIsSkippedAndReportedOnce) {
  RenderSystem::Install(engine());
  MakeCamera({0, 0, -10}, {0, 0, 0});
  MakeCube({0, 0, 0});
  GameObject* cube = MakeCube({1, 0, 0});
  Material* m = cube->GetComponent<MeshRenderer>()->material();
  m->name = "shiny";
  m->shader = Shader::Find("Shiny");  // no such shader
  EXPECT_EQ(MeshesDrawn(), 1);
  EXPECT_EQ(MeshesDrawn(), 1);
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.texts()[0].find("Cube's material 'shiny' has no shader"), std::string::npos);
  m->shader = Shader::Find("Unlit");
  EXPECT_EQ(MeshesDrawn(), 2);
}

}  // namespace
}  // namespace ra
