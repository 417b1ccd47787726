/*
 * Turns the engine's object tree into draw calls once a frame. Render picks a backend, collects
 * the live cameras, renderers and a light into a DrawList, advances the renderers, lets the
 * overlay prepare, then hands each camera to DrawCamera, which culls, sorts and draws. With
 * drawing off it skips that walk and advances effects_ instead, the list that renderers keep
 * current through AddEffect and RemoveEffect. In both paths advancing comes first, so what is
 * drawn or laid out reflects this frame's time step.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"

namespace ra {

namespace {

// The graphics settings; main thread only.
float g_resolutionScale = 1.0f;
bool g_effects = true;

}  // namespace

void RenderSystem::SetResolutionScale(float scale) {
  // A request for 0.1 is stored as 0.25 and one for 2 as 1.
  g_resolutionScale = std::clamp(scale, 0.25f, 1.0f);
}
float RenderSystem::resolutionScale() { return g_resolutionScale; }
void RenderSystem::SetEffectsEnabled(bool enabled) { g_effects = enabled; }
bool RenderSystem::effectsEnabled() { return g_effects; }

namespace {

struct DrawList {
  std::vector<Camera*> cameras;
  std::vector<Renderer*> renderers;
  Light* light = nullptr;
};

// Depth first, parents before children, so the lists come out in hierarchy order, which the stable
// sorts later keep for ties. An inactive object ends the walk for its whole subtree.
void Collect(GameObject* g, DrawList& s) {
  if (!g->activeInHierarchy()) return;
  for (Component* c : g->components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* r = ComponentCast<Renderer>(c)) {
      s.renderers.push_back(r);
    } else if (auto* cam = ComponentCast<Camera>(c)) {
      s.cameras.push_back(cam);
    } else if (auto* l = ComponentCast<Light>(c); l && !s.light) {
      // The first live light in hierarchy order lights the scene; later ones are passed over.
      s.light = l;
    }
  }
  for (Transform* child : g->transform()->children()) Collect(child->gameObject(), s);
}

// The six clip planes of a view-projection matrix (a, b, c, d with inside a*x+b*y+c*z+d >= 0).
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4x4& vp) {
    auto row = [&](int r) { return Vector4{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)}; };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vector4 a, Vector4 b, float s) {
      return Vector4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
    };
    // A point is in view when -w <= x <= w in clip space, and likewise for y and z. As x is row 0
    // times the point and w is row 3 times it, x >= -w becomes (r3 + r0) * point >= 0, and x <= w
    // becomes (r3 - r0) * point >= 0. The planes are not normalised, since Outside only needs the
    // sign.
    planes[0] = add(r3, r0, 1);
    planes[1] = add(r3, r0, -1);
    planes[2] = add(r3, r1, 1);
    planes[3] = add(r3, r1, -1);
    planes[4] = add(r3, r2, 1);
    planes[5] = add(r3, r2, -1);
  }
  // True only when the whole box lies behind one plane; reach is the box's half size along that
  // plane's normal. For the plane x + 5 >= 0 and a centre at x = -7, an extent of 1 gives -1, so
  // outside, while an extent of 3 gives 1, so kept. A box near a frustum corner can be kept
  // although it is out of view, which costs a draw but loses nothing.
  bool Outside(Vector3 center, Vector3 extents) const {
    for (const Vector4& p : planes) {
      const float reach =
          std::fabs(p.x) * extents.x + std::fabs(p.y) * extents.y + std::fabs(p.z) * extents.z;
      if (p.x * center.x + p.y * center.y + p.z * center.z + p.w + reach < 0) return true;
    }
    return false;
  }
};

// The mesh bounds carried into world space (an axis-aligned box around the turned box).
void WorldBounds(const Mesh& mesh, const Matrix4x4& model, Vector3& center, Vector3& extents) {
  const Bounds& b = mesh.bounds();
  center = model.MultiplyPoint3x4(b.center);
  extents = {};
  // Absolute values add up the reach of each local axis whatever its sign. A cube with extents of
  // 0.5 turned 45 degrees about y gets 0.707 * 0.5 + 0.707 * 0.5 = 0.707 along x.
  for (int r = 0; r < 3; ++r)
    extents[r] = std::fabs(model.at(r, 0)) * b.extents.x + std::fabs(model.at(r, 1)) * b.extents.y +
                 std::fabs(model.at(r, 2)) * b.extents.z;
}

}  // namespace

RenderSystem* RenderSystem::Current() {
  return Engine::HasCurrent() ? Engine::Current().GetSystem<RenderSystem>() : nullptr;
}

RenderSystem& RenderSystem::Install(Engine& engine) {
  if (auto* s = engine.GetSystem<RenderSystem>()) return *s;
  return *engine.AddSystem(std::make_unique<RenderSystem>());
}

RenderSystem::RenderSystem() { ChooseBackend(); }

RenderSystem::~RenderSystem() {
  // A renderer can outlive the system; without this its OnDisable would call RemoveEffect on a
  // destroyed object.
  for (Renderer* r : effects_) r->advancedBy_ = nullptr;
}

void RenderSystem::AddEffect(Renderer* effect) {
  // An effect listed twice would advance twice per frame, so repeated calls do nothing.
  if (effect->advancedBy_ == this) return;
  if (effect->advancedBy_) effect->advancedBy_->RemoveEffect(effect);
  effect->advancedBy_ = this;
  effects_.push_back(effect);
}

// Leaves advancing_ alone, so an effect that stops while Render loops over that copy does not
// disturb the loop.
void RenderSystem::RemoveEffect(Renderer* effect) {
  std::erase(effects_, effect);
  effect->advancedBy_ = nullptr;
}

void RenderSystem::SetDrawing(bool drawing) {
  if (drawing_ && !drawing && Engine::HasCurrent()) {
    // Effects that woke before this system was installed never reported: list them now.
    DrawList scene;
    for (GameObject* root : Engine::Current().roots()) Collect(root, scene);
    for (Renderer* r : scene.renderers)
      if (r->isEffect()) AddEffect(r);
  }
  drawing_ = drawing;
}

void RenderSystem::ChooseBackend() {
  const bool window = Window::isOpen();
  // gl_ holds the window state the backend was chosen for, not the backend's kind, so one given to
  // SetBackend stays until that state changes.
  if (backend_ && window == gl_) return;
  backend_.reset();
  if (window)
    backend_ = std::make_unique<GlBackend>();
  else
    backend_ = std::make_unique<NullBackend>();
  gl_ = window;
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
  backend_ = std::move(backend);
  gl_ = Window::isOpen();
}

void RenderSystem::Render() {
  ChooseBackend();
  RenderBackend::SetActive(backend_.get());
  // Reset before the early return, so a frame that draws nothing reports zeros.
  stats_ = {};
  const float dt = Time::deltaTime();
  if (!drawing_) {
    // Only effects do anything when advanced; the copy lets a stop action disable one.
    advancing_ = effects_;
    for (Renderer* r : advancing_) r->Advance(dt);
    if (overlay_) overlay_->Prepare();
    return;
  }

  DrawList scene;
  for (GameObject* root : Engine::Current().roots()) Collect(root, scene);
  // Done once here rather than per camera, or two cameras would move an effect twice. Effects that
  // are switched off advance too and are dropped only afterwards.
  for (Renderer* r : scene.renderers) r->Advance(dt);
  // Advancing may destroy or disable (an effect's stop action): only live ones draw.
  const bool effects = effectsEnabled();
  std::erase_if(scene.renderers, [effects](Renderer* r) {
    return !r->isActiveAndEnabled() || r->gameObject()->destroying() || (!effects && r->isEffect());
  });
  if (overlay_) overlay_->Prepare();

  backend_->BeginFrame(Screen::width(), Screen::height());
  backend_->BeginScene(resolutionScale());
  // Lower depth draws first, so a camera with a higher depth lands on top.
  std::stable_sort(scene.cameras.begin(), scene.cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (Camera* cam : scene.cameras) {
    CameraPass pass;
    pass.view = cam->worldToCameraMatrix();
    pass.projection = cam->projectionMatrix();
    // SolidColor clears colour and depth, Depth clears depth alone so the camera draws over the
    // earlier picture, and Nothing clears neither.
    pass.clearColor = cam->clearFlags == CameraClearFlags::SolidColor;
    pass.clearDepth = cam->clearFlags != CameraClearFlags::Nothing;
    pass.background = cam->backgroundColor;
    pass.ambient = RenderSettings::ambientLight();
    // Without a light the pass keeps its default black light colour, leaving only the ambient
    // light.
    if (scene.light) {
      pass.lightDirection = scene.light->transform()->forward();
      pass.lightColor = scene.light->color * scene.light->intensity;
    }
    backend_->BeginCamera(pass);
    DrawCamera(*cam, scene.renderers);
    ++stats_.cameras;
  }
  backend_->EndScene();
  if (overlay_) overlay_->DrawScreen(*backend_);
}

void RenderSystem::DrawCamera(Camera& camera, const std::vector<Renderer*>& renderers) {
  const Transform* t = camera.transform();
  const RenderView view{t->position(), t->right(), t->up(), t->forward()};
  const Frustum frustum(camera.projectionMatrix() * camera.worldToCameraMatrix());
  // The mesh and material are borrowed and must stay valid until this call has drawn them; the
  // model matrix is a copy.
  struct Queued {
    float distance;
    const Mesh* mesh;
    const Material* material;
    Matrix4x4 model;
  };
  // Opaque meshes go nearest first, so the depth test turns away the hidden parts of those
  // behind before they are shaded: on software GL (Mesa's llvmpipe) shading the floor, the
  // backdrop and the walls under the robots was most of a frame.
  std::vector<Queued> opaque, transparent;
  for (Renderer* r : renderers) {
    if (!camera.DrawsLayer(r->gameObject()->layer)) continue;
    Matrix4x4 model;
    const Mesh* mesh = r->MeshFor(view, model);
    if (!mesh) continue;
    Vector3 center, extents;
    WorldBounds(*mesh, model, center, extents);
    // Culling precedes the shader check, so an object is reported only once a camera has it in
    // view.
    if (frustum.Outside(center, extents)) continue;
    const Material& material = r->drawMaterial();
    if (!material.shader) {
      // A shader looked up by a name that names none: the object is not drawn, and said once.
      std::string message = "render: " + r->gameObject()->name + "'s material '" + material.name +
                            "' has no shader; the object is not drawn until it gets one (the "
                            "shaders are " +
                            Shader::Names() + ")";
      // The set is keyed by the whole text, so a renamed object or material is reported again.
      if (unshaded_.insert(message).second) Debug::LogError(message);
      continue;
    }
    (material.shader->transparent() ? transparent : opaque)
        .push_back({Vector3::Distance(center, view.position), mesh, &material, model});
  }
  auto draw = [this](const std::vector<Queued>& list) {
    for (const Queued& l : list) {
      backend_->DrawMesh(*l.mesh, *l.material, l.model);
      ++stats_.meshes;
    }
  };
  std::stable_sort(opaque.begin(), opaque.end(),
                   [](const Queued& a, const Queued& b) { return a.distance < b.distance; });
  draw(opaque);
  if (overlay_) overlay_->DrawForCamera(camera, *backend_);
  // Blending mixes with what is already there, so the farthest must be down first: distances 2, 9
  // and 5 draw as 9, 5, 2.
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const Queued& a, const Queued& b) { return a.distance > b.distance; });
  draw(transparent);
}

}  // namespace ra
