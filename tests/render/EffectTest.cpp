// Trails and particle effects, headless: what they record and emit frame by frame, and the
// geometry they hand the renderer.

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TrailRenderer.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

const RenderView kView{{0, 0, -10}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

class EffectTest : public test::EngineFixture {
 protected:
  EffectTest() { RenderSystem::Install(engine()); }
};

TEST_F(EffectTest, TrailKeepsTheLastSecondsOfItsPath) {
  GameObject* g = GameObject::Create("Rocket");
  auto* trail = g->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.5f;
  trail->startWidth = 1;
  trail->endWidth = 0;

  // Moving 0.1 a frame for a second, a point every fifth frame or so.
  for (int i = 1; i <= 60; ++i) {
    g->transform()->SetPosition({0.1f * static_cast<float>(i), 0, 0});
    Frames(1);
  }
  ASSERT_GT(trail->positionCount(), 1);
  // Points older than half a second (those left before x = 3) are gone; the path runs
  // oldest first, spaced by at least the minimum distance.
  EXPECT_GT(trail->GetPosition(0).x, 3.0f - 1e-3f);
  for (int i = 1; i < trail->positionCount(); ++i)
    EXPECT_GE(trail->GetPosition(i).x - trail->GetPosition(i - 1).x, 0.5f - 1e-4f);

  // The ribbon: two vertices per point plus the object's own position, widest at the object.
  Matrix4x4 model;
  const Mesh* mesh = trail->MeshFor(kView, model);
  ASSERT_NE(mesh, nullptr);
  const auto& v = mesh->vertices();
  ASSERT_GE(v.size(), 4u);
  const float headWidth = Vector3::Distance(v[v.size() - 1], v[v.size() - 2]);
  const float tailWidth = Vector3::Distance(v[0], v[1]);
  EXPECT_NEAR(headWidth, 1.0f, 1e-3f);
  EXPECT_LT(tailWidth, headWidth);
  // Facing the camera: the ribbon spreads across the view, not along its depth.
  EXPECT_NEAR(v[v.size() - 1].z, 0, 1e-4f);

  // Standing still, the trail shrinks away; cleared, it starts again where the object is.
  Frames(40);
  EXPECT_EQ(trail->positionCount(), 1);
  trail->Clear();
  g->transform()->SetPosition({-5, 0, 0});
  Frames(1);
  ASSERT_EQ(trail->positionCount(), 1);
  EXPECT_EQ(trail->GetPosition(0).x, -5.0f);
  // Not emitting, it records nothing new.
  trail->emitting = false;
  g->transform()->SetPosition({5, 0, 0});
  Frames(1);
  EXPECT_EQ(trail->positionCount(), 1);
}

TEST_F(EffectTest, ParticlesFollowRateBurstsAndLifetimes) {
  GameObject* g = GameObject::Create("Smoke");
  auto* p = g->AddComponent<ParticleSystem>();  // plays on awake
  ASSERT_TRUE(p->isPlaying());
  p->Stop(true);
  p->duration = 1;
  p->looping = true;
  p->rateOverTime = 30;
  p->bursts = {{0, 10}, {0.5f, 5}};
  p->startLifetime = {0.25f, 0.25f};
  p->Play();
  EXPECT_EQ(p->particleCount(), 10);  // the burst at 0 fires at once
  Frames(20);                         // a third of a second
  // A quarter of a second of the rate lives (the burst at 0 has died away).
  EXPECT_NEAR(p->particleCount(), 30 * 0.25f, 1.5f);
  Frames(15);  // past the burst at 0.5 s
  EXPECT_NEAR(p->particleCount(), 30 * 0.25f + 5, 1.5f);
  Frames(30);  // into the next cycle: its burst at 0 fires again
  EXPECT_NEAR(p->time(), 65 / 60.0f - 1, 1e-3f);
  EXPECT_GE(p->particleCount(), 10);

  p->maxParticles = 12;
  p->Clear();
  p->Emit(100);
  EXPECT_EQ(p->particleCount(), 12);

  // Stopped, the living ones play out; then it stops playing and its stop action runs.
  p->stopAction = ParticleStopAction::Disable;
  p->Stop();
  EXPECT_FALSE(p->isEmitting());
  EXPECT_TRUE(p->isPlaying());
  Frames(20);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_FALSE(g->activeSelf());
}

TEST_F(EffectTest, ParticlesFlyFallAndFaceTheCamera) {
  GameObject* g = GameObject::Create("Spark");
  g->transform()->SetEulerAngles({-90, 0, 0});  // forward turned to +y
  auto* p = g->AddComponent<ParticleSystem>();
  p->Stop(true);
  p->rateOverTime = 0;
  p->shapeAngle = 0;
  p->shapeRadius = 0;
  p->startSpeed = {2, 2};
  p->startSize = {0.5f, 0.5f};
  p->gravityModifier = 1;
  p->Emit(1);
  Frames(30);
  Matrix4x4 model;
  const Mesh* mesh = p->MeshFor(kView, model);
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->vertices().size(), 4u);
  Vector3 centre;
  for (const Vector3& v : mesh->vertices()) centre += v * 0.25f;
  // Half a second up at 2 units/s, pulled down by gravity (integrated frame by frame).
  const float t = 0.5f;
  EXPECT_NEAR(centre.y, 2 * t - 0.5f * 9.81f * t * t, 0.06f);
  EXPECT_NEAR(centre.x, 0, 1e-4f);
  // A square half a unit wide in the camera's plane.
  EXPECT_NEAR(mesh->bounds().extents.x, 0.25f, 1e-4f);
  EXPECT_NEAR(mesh->bounds().extents.z, 0, 1e-4f);
}

// A spark drawn with a velocity scale is a streak along its flight across the view, as wide
// as its size; flying straight at the camera it stays a square.
TEST_F(EffectTest, FastParticlesStretchAlongTheirFlight) {
  GameObject* g = GameObject::Create("Sparks");
  g->transform()->SetEulerAngles({0, 90, 0});  // forward turned to +x, across the view
  auto* p = g->AddComponent<ParticleSystem>();
  p->Stop(true);
  p->shapeAngle = 0;
  p->shapeRadius = 0;
  p->startSpeed = {10, 10};
  p->startSize = {0.2f, 0.2f};
  p->velocityScale = 0.05f;
  p->Emit(1);
  Matrix4x4 model;
  const Mesh* mesh = p->MeshFor(kView, model);
  ASSERT_NE(mesh, nullptr);
  EXPECT_NEAR(mesh->bounds().extents.x, 0.1f + 0.5f * 10 * 0.05f, 1e-4f);
  EXPECT_NEAR(mesh->bounds().extents.y, 0.1f, 1e-4f);
  EXPECT_NEAR(mesh->bounds().extents.z, 0, 1e-4f);

  p->Clear();
  g->transform()->SetEulerAngles({0, 0, 0});  // straight away from the camera
  p->Emit(1);
  mesh = p->MeshFor(kView, model);
  ASSERT_NE(mesh, nullptr);
  EXPECT_NEAR(mesh->bounds().extents.x, 0.1f, 1e-4f);
  EXPECT_NEAR(mesh->bounds().extents.y, 0.1f, 1e-4f);
}

// Blended puffs write no depth, so they must reach the renderer farthest first: otherwise a
// far puff born later paints over a near one.
TEST_F(EffectTest, ParticlesComeFarthestFirst) {
  GameObject* g = GameObject::Create("Smoke");
  auto* p = g->AddComponent<ParticleSystem>();
  p->Stop(true);
  p->shapeRadius = 0;
  p->startSpeed = {0, 0};
  for (float z : {1.0f, 6.0f, 3.0f}) {
    g->transform()->SetPosition({0, 0, z});
    p->Emit(1);
  }
  Matrix4x4 model;
  const Mesh* mesh = p->MeshFor(kView, model);
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->vertices().size(), 12u);
  std::vector<float> depths;
  for (std::size_t i = 0; i < 12; i += 4) depths.push_back(mesh->vertices()[i].z);
  EXPECT_EQ(depths, (std::vector<float>{6, 3, 1}));
}

// A copy of a template wakes inside Instantiate and is usually placed right after; its first
// burst must come out where it was placed, not where the template stood.
TEST_F(EffectTest, AWokenEffectBurstsWhereItIsPlacedThatFrame) {
  GameObject* g = GameObject::Create("Explosion");
  g->SetActive(false);
  auto* p = g->AddComponent<ParticleSystem>();
  p->looping = false;
  p->rateOverTime = 0;
  p->shapeRadius = 0;
  p->startSpeed = {0, 0};
  p->bursts = {{0, 5}};
  g->SetActive(true);  // wakes: plays on awake
  EXPECT_TRUE(p->isPlaying());
  g->transform()->SetPosition({10, 0, 0});
  Frames(1);
  ASSERT_EQ(p->particleCount(), 5);
  Matrix4x4 model;
  const Mesh* mesh = p->MeshFor(kView, model);
  ASSERT_NE(mesh, nullptr);
  EXPECT_NEAR(mesh->bounds().center.x, 10, 1e-4f);
  Frames(1);
  EXPECT_EQ(p->particleCount(), 5);  // fired once
}

TEST_F(EffectTest, WithDrawingOffEffectsStillAdvanceButNoCameraDraws) {
  // A headless run: nothing sees the pixels, but a trail still records its path (and an
  // effect still reaches its end) exactly as when drawing.
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  GameObject* g = GameObject::Create("Rocket");
  auto* trail = g->AddComponent<TrailRenderer>();
  trail->time = 1;
  trail->minVertexDistance = 0.1f;
  RenderSystem::Current()->SetDrawing(false);
  for (int i = 1; i <= 10; ++i) {
    g->transform()->SetPosition({0.2f * static_cast<float>(i), 0, 0});
    Frames(1);
  }
  EXPECT_GT(trail->positionCount(), 5);
  EXPECT_EQ(RenderSystem::Current()->lastFrame().cameras, 0);
  EXPECT_EQ(RenderSystem::Current()->lastFrame().meshes, 0);
  RenderSystem::Current()->SetDrawing(true);
  Frames(1);
  EXPECT_EQ(RenderSystem::Current()->lastFrame().cameras, 1);
  EXPECT_EQ(RenderSystem::Current()->lastFrame().meshes, 1);
}

}  // namespace
}  // namespace ra
