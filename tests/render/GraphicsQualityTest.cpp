// The player's graphics settings in a real window: a scaled-down scene still fills the screen
// under a full-resolution UI, and with effects off particles and trails are not drawn.

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "render/WindowFixture.h"

namespace ra {
namespace {

const Color kSky{0.2f, 0.4f, 0.6f, 1};

class GraphicsQualityTest : public test::WindowFixture {
 protected:
  GraphicsQualityTest() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 0, -5});
    cam->AddComponent<Camera>()->backgroundColor = kSky;
  }
  // Process-wide settings: back to the defaults for the next test.
  ~GraphicsQualityTest() override {
    RenderSystem::SetResolutionScale(1);
    RenderSystem::SetEffectsEnabled(true);
  }
};

TEST_F(GraphicsQualityTest, AScaledSceneFillsTheScreenUnderASharpUi) {
  // A red square in the middle of the view, and a sprite red below and green above in the
  // bottom-left corner, 4 texels over 8 pixels: at half resolution the 3D view loses detail,
  // the UI must not.
  GameObject* cube = GameObject::Create("cube");
  cube->AddComponent<MeshFilter>()->mesh = Mesh::Primitive("cube");
  auto* r = cube->AddComponent<MeshRenderer>();
  r->material()->shader = Shader::Find("Unlit");
  r->material()->SetColor(Color::red());
  auto texture = std::make_shared<Texture2D>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, y < 2 ? Color::red() : Color::green());
  texture->filterMode = FilterMode::Point;
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* g = GameObject::Create("Element", canvas->transform());
  auto* rt = g->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
  rt->sizeDelta = {8, 8};
  g->AddComponent<Image>()->sprite = Sprite::Create(texture, {0, 0, 4, 4});

  for (float scale : {1.0f, 0.5f}) {
    RenderSystem::SetResolutionScale(scale);
    const Texture2D shot = Draw();
    EXPECT_TRUE(Near(shot.GetPixel(kWidth / 2, kHeight / 2), Color::red()))
        << scale << " " << Rgb(shot, kWidth / 2, kHeight / 2);
    // The far corner: sky, not the black of a scene left in one quarter of the screen.
    EXPECT_TRUE(Near(shot.GetPixel(kWidth - 3, kHeight - 3), kSky))
        << scale << " " << Rgb(shot, kWidth - 3, kHeight - 3);
    EXPECT_TRUE(Near(shot.GetPixel(2, 3), Color::red())) << scale << " " << Rgb(shot, 2, 3);
    EXPECT_TRUE(Near(shot.GetPixel(2, 4), Color::green())) << scale << " " << Rgb(shot, 2, 4);
  }
}

// Each effect kind: made with effects off, it still runs but leaves the view's centre to the
// sky; turned on, it draws there.
TEST_F(GraphicsQualityTest, WithEffectsOffParticlesAndTrailsRunButAreNotDrawn) {
  struct Case {
    const char* what;
    // Makes the effect on `g` with effects off (running frames where it needs them) and gives
    // back whether it ran.
    std::function<std::function<bool()>(GameObject* g)> make;
    Color color;
  };
  const Case cases[] = {
      {"particles",
       [](GameObject* g) -> std::function<bool()> {
         auto* sparks = g->AddComponent<ParticleSystem>();
         sparks->playOnAwake = false;
         sparks->looping = true;
         sparks->rateOverTime = 0;
         sparks->bursts = {{0, 20}};
         sparks->startSpeed = {0, 0};
         sparks->startLifetime = {5, 5};
         sparks->shapeRadius = 0;
         sparks->startColor = {1, 0.5f, 0, 1};
         sparks->Play();
         return [sparks] { return sparks->particleCount() == 20; };
       },
       {1, 0.5f, 0, 1}},
      {"trail",
       [this](GameObject* g) -> std::function<bool()> {
         auto* trail = g->AddComponent<TrailRenderer>();
         trail->startWidth = trail->endWidth = 0.3f;
         trail->startColor = trail->endColor = Color::red();
         trail->minVertexDistance = 0.05f;
         for (int i = 0; i <= 20; ++i) {
           g->transform()->SetPosition({-1 + 0.1f * static_cast<float>(i), 0, 0});
           Frames(1);
         }
         return [trail] { return trail->positionCount() > 10; };
       },
       Color::red()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* g = GameObject::Create(c.what);
    RenderSystem::SetEffectsEnabled(false);
    const std::function<bool()> ran = c.make(g);
    Texture2D shot = Draw();
    EXPECT_TRUE(ran());
    EXPECT_TRUE(Near(shot.GetPixel(kWidth / 2, kHeight / 2), kSky))
        << Rgb(shot, kWidth / 2, kHeight / 2);
    RenderSystem::SetEffectsEnabled(true);
    shot = Draw();
    EXPECT_TRUE(Near(shot.GetPixel(kWidth / 2, kHeight / 2), c.color))
        << Rgb(shot, kWidth / 2, kHeight / 2);
    Destroy(g);
    Frames(1);
  }
}

}  // namespace
}  // namespace ra
