// Known scenes drawn in a real window; the pixels read back say what reached the screen.

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/content/Prefab.h"
#include "platform/engine/GameObject.h"
#include "platform/install/InstallLayout.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderRegistration.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "render/WindowFixture.h"

namespace ra {
namespace {

const Color kSky{0.2f, 0.4f, 0.6f, 1};

class RenderPixelTest : public test::WindowFixture {
 protected:
  Camera* MakeCamera(Color background = kSky, Vector3 position = {0, 0, -5}) {
    GameObject* g = GameObject::Create("Main Camera");
    g->tag = "MainCamera";
    g->transform()->SetPosition(position);
    Camera* c = g->AddComponent<Camera>();
    c->backgroundColor = background;
    return c;
  }
  static MeshRenderer* MakeMesh(const char* mesh, Vector3 position, Color color,
                                const char* shader = "Standard", int layer = 0) {
    GameObject* g = GameObject::Create(mesh);
    g->layer = layer;
    g->transform()->SetPosition(position);
    g->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(mesh);
    auto* r = g->AddComponent<MeshRenderer>();
    r->material()->shader = Shader::Find(shader);
    r->material()->SetColor(color);
    return r;
  }
  static Light* MakeLight(Vector3 euler) {
    GameObject* g = GameObject::Create("Directional Light");
    g->transform()->SetEulerAngles(euler);
    return g->AddComponent<Light>();
  }
  // A UI element on an overlay canvas, its rect in screen pixels from the bottom-left.
  template <class Element>
  static Element* MakeUi(Rect r) {
    GameObject* canvas = GameObject::Find("Canvas");
    if (!canvas) {
      canvas = GameObject::Create("Canvas");
      canvas->AddComponent<Canvas>();
    }
    GameObject* g = GameObject::Create("Element", canvas->transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {r.x, r.y};
    rt->sizeDelta = {r.width, r.height};
    return g->AddComponent<Element>();
  }
  // The pixel a world point lands on.
  static std::pair<int, int> PixelOf(const Camera* cam, Vector3 world) {
    const Vector3 s = cam->WorldToScreenPoint(world);
    return {static_cast<int>(s.x), static_cast<int>(s.y)};
  }
  static constexpr int kCx = kWidth / 2, kCy = kHeight / 2;
};

TEST_F(RenderPixelTest, ClearColourFillsTheScreen) {
  MakeCamera();
  const Texture2D shot = Draw();
  for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, kHeight - 1}, {kCx, kCy}})
    EXPECT_TRUE(Near(shot.GetPixel(x, y), kSky)) << Rgb(shot, x, y);
}

TEST_F(RenderPixelTest, DirectionalLightShadesTheFaceItFallsOn) {
  MakeCamera();
  MakeMesh("cube", {0, 0, 0}, Color::red());
  Light* light = MakeLight({});
  // The face the camera sees looks along -z; the light's forward is where it shines.
  struct Case {
    const char* what;
    Vector3 euler;
    float intensity, ambient, expectedRed;
  };
  const Case cases[] = {
      {"head on", {0, 0, 0}, 1, 0, 1},
      {"at 60 degrees", {0, 60, 0}, 1, 0, 0.5f},
      {"at 60 degrees, half as bright, with ambient", {0, 60, 0}, 0.5f, 0.2f, 0.45f},
      {"from behind the cube: ambient only", {0, 180, 0}, 1, 0.3f, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    light->transform()->SetEulerAngles(c.euler);
    light->intensity = c.intensity;
    RenderSettings::SetAmbientLight({c.ambient, c.ambient, c.ambient, 1});
    const Texture2D shot = Draw();
    EXPECT_TRUE(Near(shot.GetPixel(kCx, kCy), {c.expectedRed, 0, 0})) << Rgb(shot, kCx, kCy);
  }
}

TEST_F(RenderPixelTest, CubeShowsAtThePixelTheCameraProjectsItTo) {
  Camera* cam = MakeCamera();
  cam->transform()->SetPosition({-1, 2, -6});
  cam->transform()->LookAt({0, 0, 0});
  MakeMesh("cube", {1.5f, 0.8f, 0}, Color::red());
  MakeLight({30, 20, 0})->intensity = 0.5f;
  RenderSettings::SetAmbientLight({0.5f, 0.5f, 0.5f, 1});
  const Texture2D shot = Draw();
  // The centre of the face towards the camera, and where it would be if x were mirrored.
  const auto [x, y] = PixelOf(cam, {1.5f, 0.8f, -0.5f});
  EXPECT_GT(x, kCx);  // +x is to the right
  EXPECT_GT(shot.GetPixel(x, y).r, 0.5f) << Rgb(shot, x, y);
  EXPECT_LT(shot.GetPixel(x, y).g, 0.05f) << Rgb(shot, x, y);
  EXPECT_TRUE(Near(shot.GetPixel(kWidth - x, y), kSky)) << Rgb(shot, kWidth - x, y);
  EXPECT_TRUE(Near(shot.GetPixel(kCx, kCy), kSky)) << Rgb(shot, kCx, kCy);
}

TEST_F(RenderPixelTest, CamerasDrawTheirLayersInDepthOrder) {
  Camera* world = MakeCamera(Color::black());
  world->cullingMask = 1 << 0;
  Camera* overlay = MakeCamera();
  overlay->clearFlags = CameraClearFlags::Depth;  // keeps what the first camera drew
  overlay->depth = 1;
  overlay->cullingMask = 1 << 8;
  MakeMesh("cube", {0, 0, 0}, Color::red(), "Unlit", 0);
  MakeMesh("cube", {0, 0, 1}, Color::blue(), "Unlit", 8);  // behind the red one

  Texture2D shot = Draw();
  // Drawn later with the depth cleared, the blue cube shows in front.
  EXPECT_TRUE(Near(shot.GetPixel(kCx, kCy), Color::blue())) << Rgb(shot, kCx, kCy);
  EXPECT_TRUE(Near(shot.GetPixel(2, 2), Color::black())) << Rgb(shot, 2, 2);

  overlay->cullingMask = 0;
  shot = Draw();
  EXPECT_TRUE(Near(shot.GetPixel(kCx, kCy), Color::red())) << Rgb(shot, kCx, kCy);

  world->cullingMask = 1 << 8;  // now the first camera draws only the blue cube
  shot = Draw();
  EXPECT_TRUE(Near(shot.GetPixel(kCx, kCy), Color::blue())) << Rgb(shot, kCx, kCy);

  // Drawn first, the overlay camera's picture is cleared away by the other one.
  world->cullingMask = -1;
  overlay->cullingMask = -1;
  overlay->clearFlags = CameraClearFlags::SolidColor;
  overlay->depth = -1;
  shot = Draw();
  EXPECT_TRUE(Near(shot.GetPixel(kCx, kCy), Color::red())) << Rgb(shot, kCx, kCy);
  EXPECT_TRUE(Near(shot.GetPixel(2, 2), Color::black())) << Rgb(shot, 2, 2);
}

TEST_F(RenderPixelTest, AFrameNoCameraClearsIsBlackAndKeepsNoDepthFromTheLast) {
  // The frame's own clear is merged into the first camera's, also in the scene's own
  // framebuffer of a scaled scene; a camera that clears less must still find the frame black
  // and its depth cleared.
  Camera* cam = MakeCamera(Color::green());
  MakeMesh("cube", {0, 0, 0}, Color::red(), "Unlit");
  GameObject* front = MakeMesh("cube", {0, 0, -2}, Color::blue(), "Unlit")->gameObject();
  for (float scale : {1.0f, 0.5f})
    for (CameraClearFlags flags : {CameraClearFlags::Depth, CameraClearFlags::Nothing}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " flags " << static_cast<int>(flags));
      RenderSystem::SetResolutionScale(scale);
      cam->clearFlags = CameraClearFlags::SolidColor;
      front->SetActive(true);
      Draw();  // green, and a depth buffer holding the blue cube in front of the red one
      front->SetActive(false);
      cam->clearFlags = flags;
      const Texture2D shot = Draw();
      EXPECT_TRUE(Near(shot.GetPixel(2, 2), Color::black())) << Rgb(shot, 2, 2);
      EXPECT_TRUE(Near(shot.GetPixel(kCx, kCy), Color::red())) << Rgb(shot, kCx, kCy);
    }
  RenderSystem::SetResolutionScale(1);  // process-wide
}

TEST_F(RenderPixelTest, AMaterialWithoutTexturesDrawsAsOneWithWhiteTextures) {
  // Untextured materials draw with a program that does not sample: every pixel must come out
  // as the sampling program draws it with white textures.
  MakeCamera();
  MakeLight({30, 40, 0})->intensity = 0.8f;
  RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.2f, 1});
  auto white = std::make_shared<Texture2D>(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) white->SetPixel(x, y, Color::white());
  white->Apply();
  MeshRenderer* sphere = MakeMesh("sphere", {0, 0, 0}, {0.3f, 0.6f, 0.9f, 1});
  for (const char* shader : {"Standard", "Unlit", "Store", "Track"}) {
    SCOPED_TRACE(shader);
    Material& material = *sphere->material();
    material.shader = Shader::Find(shader);
    const char* texture = material.shader->property("_MainTex") ? "_MainTex" : "_MainTexture";
    material.SetTexture(texture, nullptr);
    const Texture2D plain = Draw();
    material.SetTexture(texture, white);
    const Texture2D sampled = Draw();
    EXPECT_GT(plain.GetPixel(kCx, kCy).b, 0.3f) << "the sphere shows";
    EXPECT_TRUE(plain.rawData() == sampled.rawData()) << "some pixel differs";
  }
}

TEST_F(RenderPixelTest, PlainUiRectanglesDrawAsOnesShowingAWhiteSprite) {
  // Images without a sprite draw without a texture fetch, between text that samples the font:
  // every pixel must come out as a white sprite tinted the same draws it.
  MakeCamera(kSky);
  auto white = std::make_shared<Texture2D>(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) white->SetPixel(x, y, Color::white());
  white->Apply();
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  std::vector<Image*> images;
  for (int i = 0; i < 3; ++i) {
    GameObject* g = GameObject::Create("Box", canvas->transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {10.0f + 70 * i, 20.0f + 30 * i};
    rt->sizeDelta = {90, 60};
    images.push_back(g->AddComponent<Image>());
    images.back()->color = {0.3f, 0.6f + 0.1f * i, 0.9f, 0.55f};
    GameObject* t = GameObject::Create("Label", canvas->transform());
    auto* trt = t->AddComponent<RectTransform>();
    trt->anchorMin = trt->anchorMax = trt->pivot = {0, 0};
    trt->anchoredPosition = {20.0f + 70 * i, 40.0f + 30 * i};
    trt->sizeDelta = {120, 30};
    auto* text = t->AddComponent<Text>();
    text->text = "Wg8";
    text->color = {1, 0.5f, 0, 0.8f};
  }
  const Texture2D plain = Draw();
  for (Image* image : images) image->sprite = Sprite::Create(white, {0, 0, 2, 2});
  const Texture2D sampled = Draw();
  EXPECT_FALSE(Near(plain.GetPixel(15, 25), kSky)) << "the first box shows";
  EXPECT_TRUE(plain.rawData() == sampled.rawData()) << "some pixel differs";
}

TEST_F(RenderPixelTest, StoreShaderDrawsOnlyInsideItsBand) {
  Camera* cam = MakeCamera(kSky, {0, 0, -8});
  MeshRenderer* box = MakeMesh("cube", {0, 0, 0}, Color::green(), "Store");
  box->transform()->SetLocalScale({2, 4, 1});  // from y = -2 to 2
  RenderSettings::SetAmbientLight(Color::white());
  const float heights[] = {2.5f, 1.5f, 0.5f, -0.25f, -1.5f};
  auto drawnAt = [&](const Texture2D& shot) {
    std::vector<bool> drawn;
    for (float h : heights) {
      const auto [x, y] = PixelOf(cam, {0, h, -0.5f});
      drawn.push_back(Near(shot.GetPixel(x, y), Color::green()));
      if (!drawn.back()) {
        EXPECT_TRUE(Near(shot.GetPixel(x, y), kSky)) << Rgb(shot, x, y);
      }
    }
    return drawn;
  };
  // Until the band is set the whole model shows.
  EXPECT_EQ(drawnAt(Draw()), (std::vector<bool>{false, true, true, true, true}));
  Material* m = box->material();
  m->SetFloat("_TopLimit", 1);
  m->SetFloat("_BottomLimit", -0.5f);
  EXPECT_EQ(drawnAt(Draw()), (std::vector<bool>{false, false, true, true, false}));
  // The band is in world heights: a model moved up is cut at the same heights.
  box->transform()->SetPosition({0, 1.5f, 0});
  EXPECT_EQ(drawnAt(Draw()), (std::vector<bool>{false, false, true, true, false}));
}

// A lit wall in front of a red cube: opaque it hides the cube; see-through it is blended over
// the cube by its alpha, still lit, and the cube behind is drawn in full.
TEST_F(RenderPixelTest, ATransparentWallShowsWhatStandsBehindIt) {
  MakeCamera();
  MakeMesh("cube", {0, 0, 2}, Color::red(), "Unlit");
  MeshRenderer* wall = MakeMesh("cube", {0, 0, 0}, Color::white());
  RenderSettings::SetAmbientLight({0.5f, 0.5f, 0.5f, 1});
  EXPECT_TRUE(Near(Draw().GetPixel(kCx, kCy), {0.5f, 0.5f, 0.5f})) << "opaque";
  wall->material()->shader = Shader::Find("Transparent");
  wall->material()->SetColor({1, 1, 1, 0.25f});
  const Texture2D shot = Draw();
  EXPECT_TRUE(Near(shot.GetPixel(kCx, kCy), {0.875f, 0.125f, 0.125f})) << Rgb(shot, kCx, kCy);
  // Beside the cube the wall is blended over the sky.
  const auto [x, y] = PixelOf(Camera::main(), {0.4f, 0.4f, -0.5f});
  EXPECT_FALSE(Near(shot.GetPixel(x, y), kSky)) << Rgb(shot, x, y);
}

TEST_F(RenderPixelTest, TexturesShowTheRightWayUpAndTrackTexturesScroll) {
  MakeCamera(kSky, {0, 0, -1.2f});  // the quad fills most of the view
  // Four colours: bottom-left red, bottom-right green, top-left blue, top-right white.
  auto texture = std::make_shared<Texture2D>(2, 2);
  texture->SetPixel(0, 0, Color::red());
  texture->SetPixel(1, 0, Color::green());
  texture->SetPixel(0, 1, Color::blue());
  texture->SetPixel(1, 1, Color::white());
  texture->filterMode = FilterMode::Point;
  texture->Apply();
  MeshRenderer* quad = MakeMesh("quad", {0, 0, 0}, Color::white(), "Unlit");
  quad->material()->SetMainTexture(texture);
  const int left = kCx - 40, right = kCx + 40, bottom = kCy - 40, top = kCy + 40;

  Texture2D shot = Draw();
  EXPECT_TRUE(Near(shot.GetPixel(left, bottom), Color::red())) << Rgb(shot, left, bottom);
  EXPECT_TRUE(Near(shot.GetPixel(right, bottom), Color::green())) << Rgb(shot, right, bottom);
  EXPECT_TRUE(Near(shot.GetPixel(left, top), Color::blue())) << Rgb(shot, left, top);
  EXPECT_TRUE(Near(shot.GetPixel(right, top), Color::white())) << Rgb(shot, right, top);

  // The track shader shifts the texture by UW_offset: half a texture along u swaps columns.
  Material* m = quad->material();
  m->shader = Shader::Find("Track");
  RenderSettings::SetAmbientLight(Color::white());
  m->SetVector("UW_offset", {0.5f, 0, 0, 0});
  shot = Draw();
  EXPECT_TRUE(Near(shot.GetPixel(left, bottom), Color::green())) << Rgb(shot, left, bottom);
  EXPECT_TRUE(Near(shot.GetPixel(right, top), Color::blue())) << Rgb(shot, right, top);
}

TEST_F(RenderPixelTest, ParticleBurstShowsThenFadesAway) {
  MakeCamera(Color::black());
  GameObject* g = GameObject::Create("Sparks");
  auto* sparks = g->AddComponent<ParticleSystem>();
  sparks->playOnAwake = false;
  sparks->looping = false;
  sparks->duration = 0.1f;
  sparks->rateOverTime = 0;
  sparks->bursts = {{0, 20}};
  sparks->startSpeed = {0, 0};
  sparks->startLifetime = {0.5f, 0.5f};
  sparks->shapeRadius = 0;
  sparks->startColor = {1, 0.5f, 0, 1};
  sparks->stopAction = ParticleStopAction::Destroy;
  sparks->Play();

  Texture2D shot = Draw();
  EXPECT_EQ(sparks->particleCount(), 20);
  // Twenty blended billboards at one place: the colour itself (opaque tint).
  EXPECT_TRUE(Near(shot.GetPixel(kCx, kCy), {1, 0.5f, 0})) << Rgb(shot, kCx, kCy);
  Ref<GameObject> ref(g);
  Seconds(0.6f);
  shot = Draw();
  EXPECT_TRUE(Near(shot.GetPixel(kCx, kCy), Color::black())) << Rgb(shot, kCx, kCy);
  EXPECT_FALSE(ref);  // the effect removed itself once spent
}

TEST_F(RenderPixelTest, SpriteImageInACornerOverThe3D) {
  MakeCamera();
  MakeMesh("cube", {0, 0, 0}, Color::blue(), "Unlit")->transform()->SetLocalScale({20, 20, 1});
  // A sprite with its bottom half red and its top half green.
  auto texture = std::make_shared<Texture2D>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, y < 2 ? Color::red() : Color::green());
  texture->filterMode = FilterMode::Point;
  auto sprite = Sprite::Create(texture, {0, 0, 4, 4});

  MakeUi<Image>({0, 0, 40, 40})->sprite = sprite;

  const Texture2D shot = Draw();
  EXPECT_TRUE(Near(shot.GetPixel(20, 5), Color::red())) << Rgb(shot, 20, 5);
  EXPECT_TRUE(Near(shot.GetPixel(20, 35), Color::green())) << Rgb(shot, 20, 35);
  EXPECT_TRUE(Near(shot.GetPixel(60, 20), Color::blue())) << Rgb(shot, 60, 20);
  EXPECT_TRUE(Near(shot.GetPixel(kCx, kCy), Color::blue())) << Rgb(shot, kCx, kCy);
}

TEST_F(RenderPixelTest, FilledImageShowsItsFraction) {
  MakeCamera();
  Image* bar = MakeUi<Image>({20, 20, 200, 40});  // no sprite: a plain white bar
  bar->type = ImageType::Filled;
  bar->fillAmount = 0.5f;
  Texture2D shot = Draw();
  EXPECT_TRUE(Near(shot.GetPixel(70, 40), Color::white())) << Rgb(shot, 70, 40);
  EXPECT_TRUE(Near(shot.GetPixel(170, 40), kSky)) << Rgb(shot, 170, 40);
  bar->fillOrigin = 1;  // from the right
  shot = Draw();
  EXPECT_TRUE(Near(shot.GetPixel(70, 40), kSky)) << Rgb(shot, 70, 40);
  EXPECT_TRUE(Near(shot.GetPixel(170, 40), Color::white())) << Rgb(shot, 170, 40);
}

TEST_F(RenderPixelTest, TextShowsInItsRect) {
  MakeCamera(Color::black());
  Text* label = MakeUi<Text>({0, 120, kWidth, 120});  // the top half
  label->text = "LEVEL 12";
  label->fontSize = 40;
  label->alignment = TextAnchor::MiddleCenter;
  label->color = Color::yellow();
  auto inked = [](const Texture2D& shot, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (Near(shot.GetPixel(x, y), Color::yellow(), 0.1f)) ++n;
    return n;
  };
  Texture2D shot = Draw();
  // Glyphs in the top half only, covering part of it (letters, not a filled box).
  EXPECT_GT(inked(shot, 120, kHeight), 300);
  EXPECT_LT(inked(shot, 120, kHeight), kWidth * 60);
  EXPECT_EQ(inked(shot, 0, 120), 0);
  label->text.clear();
  shot = Draw();
  EXPECT_EQ(inked(shot, 0, kHeight), 0);
}

// Every particle layer of the game's effects, one big particle at a time in front of the sky:
// its picture is a round puff, so the quad's corners leave the sky as it was while its middle
// shows; a glowing (additive) layer only brightens what is behind it.
TEST_F(RenderPixelTest, GameEffectsShowRoundPuffsWithClearCorners) {
  RegisterRenderComponents();
  Content::SetRoot(install::ContentDir());
  Camera* cam = MakeCamera();
  for (const char* name : {"effects/Sparks", "effects/Explosion"}) {
    GameObject* effect = Instantiate(Prefab::Load(name));
    ASSERT_NE(effect, nullptr) << name;
    const std::vector<ParticleSystem*> layers = effect->GetComponentsInChildren<ParticleSystem>();
    ASSERT_FALSE(layers.empty()) << name;
    for (ParticleSystem* layer : layers) layer->stopAction = ParticleStopAction::None;
    for (ParticleSystem* layer : layers) {
      SCOPED_TRACE(std::string(name) + "/" + layer->gameObject()->name);
      for (ParticleSystem* other : layers) other->Stop(true);
      layer->shapeRadius = 0;
      layer->startSpeed = {0, 0};
      layer->gravityModifier = 0;
      layer->startSize = {2, 2};
      layer->endSize = 1;
      layer->Emit(1);
      const Texture2D shot = Draw();
      ASSERT_EQ(layer->particleCount(), 1);
      const auto [cx, cy] = PixelOf(cam, {0, 0, 0});
      const Color middle = shot.GetPixel(cx, cy);
      EXPECT_FALSE(Near(middle, kSky, 0.05f)) << "middle " << Rgb(shot, cx, cy);
      if (layer->drawMaterial().shader->blend() == ShaderBlend::Additive) {
        EXPECT_GE(middle.r, kSky.r - 0.01f) << Rgb(shot, cx, cy);
        EXPECT_GE(middle.g, kSky.g - 0.01f) << Rgb(shot, cx, cy);
        EXPECT_GE(middle.b, kSky.b - 0.01f) << Rgb(shot, cx, cy);
      }
      // Just inside each corner of the 2 x 2 quad.
      for (Vector3 corner : {Vector3{-0.9f, -0.9f, 0}, Vector3{0.9f, -0.9f, 0},
                             Vector3{-0.9f, 0.9f, 0}, Vector3{0.9f, 0.9f, 0}}) {
        const auto [px, py] = PixelOf(cam, corner);
        EXPECT_TRUE(Near(shot.GetPixel(px, py), kSky, 0.02f)) << "corner " << Rgb(shot, px, py);
      }
      layer->Clear();
    }
    Destroy(effect);
  }
}

TEST_F(RenderPixelTest, TrailRibbonFollowsWhereTheObjectWent) {
  Camera* cam = MakeCamera(Color::black());
  GameObject* g = GameObject::Create("Rocket");
  auto* trail = g->AddComponent<TrailRenderer>();
  trail->time = 5;
  trail->startWidth = trail->endWidth = 0.3f;
  trail->startColor = trail->endColor = Color::red();
  trail->minVertexDistance = 0.05f;
  for (int i = 0; i <= 20; ++i) {
    g->transform()->SetPosition({-1 + 0.1f * static_cast<float>(i), 0, 0});
    Frames(1);
  }
  const Texture2D shot = Draw();
  for (float x : {-0.9f, -0.3f, 0.5f}) {
    const auto [px, py] = PixelOf(cam, {x, 0, 0});
    EXPECT_TRUE(Near(shot.GetPixel(px, py), Color::red())) << Rgb(shot, px, py);
  }
  for (Vector3 off : {Vector3{0, 0.5f, 0}, Vector3{-1.5f, 0, 0}, Vector3{1.5f, 0, 0}}) {
    const auto [px, py] = PixelOf(cam, off);
    EXPECT_TRUE(Near(shot.GetPixel(px, py), Color::black())) << Rgb(shot, px, py);
  }
}

// A world-space canvas (a health bar) is hidden by what stands in front of it, and hides
// what stands behind it.
TEST_F(RenderPixelTest, WorldCanvasTakesPartInTheDepthTest) {
  Camera* cam = MakeCamera();
  GameObject* bar = GameObject::Create("HealthBar");
  bar->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  bar->GetComponent<RectTransform>()->sizeDelta = {200, 200};
  bar->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});  // 2 x 2 world units
  GameObject* fill = GameObject::Create("Fill", bar->transform());
  auto* rt = fill->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  fill->AddComponent<Image>()->color = Color::green();
  MeshRenderer* cube = MakeMesh("cube", {0, 0, -1}, Color::blue(), "Unlit");
  cube->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});

  const auto [cx, cy] = PixelOf(cam, {0, 0, 0});
  const auto [ex, ey] = PixelOf(cam, {0.8f, 0.8f, 0});  // on the bar, clear of the cube
  Texture2D shot = Draw();
  EXPECT_TRUE(Near(shot.GetPixel(cx, cy), Color::blue())) << Rgb(shot, cx, cy);
  EXPECT_TRUE(Near(shot.GetPixel(ex, ey), Color::green())) << Rgb(shot, ex, ey);
  cube->transform()->SetPosition({0, 0, 1});  // behind the bar now
  shot = Draw();
  EXPECT_TRUE(Near(shot.GetPixel(cx, cy), Color::green())) << Rgb(shot, cx, cy);

  // Drawn by a later camera that clears depth and draws no mesh, the bar shows over the cube in
  // front of it (the first camera drew the cube and not the bar), but not where nothing is.
  cube->transform()->SetPosition({0, 0, -1});
  cam->cullingMask = 1 << 0;
  bar->layer = fill->layer = 8;
  Camera* overlay = MakeCamera();
  overlay->clearFlags = CameraClearFlags::Depth;
  overlay->depth = 1;
  overlay->cullingMask = 1 << 8;
  shot = Draw();
  EXPECT_TRUE(Near(shot.GetPixel(cx, cy), Color::green())) << Rgb(shot, cx, cy);
  EXPECT_TRUE(Near(shot.GetPixel(2, 2), kSky)) << Rgb(shot, 2, 2);
  // A mesh the later camera draws, between the bar and the first camera's cube, hides the bar:
  // the depth clear came before it and the bar was tested against it.
  MakeMesh("cube", {0, 0, -0.4f}, Color::red(), "Unlit", 8)
      ->transform()
      ->SetLocalScale({3, 3, 0.2f});
  shot = Draw();
  EXPECT_TRUE(Near(shot.GetPixel(cx, cy), Color::red())) << Rgb(shot, cx, cy);
  EXPECT_TRUE(Near(shot.GetPixel(ex, ey), Color::red())) << Rgb(shot, ex, ey);
}

}  // namespace
}  // namespace ra
