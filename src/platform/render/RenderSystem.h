#pragma once
// The engine system that draws each frame (its Render hook runs after LateUpdate): every
// active camera in depth order, each drawing the renderers of its culling mask (opaque
// first, then transparent ones back to front) and the UI canvases attached to it; then the
// screen-space UI over everything. It also advances trails and particle effects once per
// frame, in headless runs too.
//
// With a window open it draws through OpenGL; without one (--headless) through the null
// backend, so everything but the pixels runs the same.

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/render/RenderBackend.h"

namespace ra {

class Camera;
class Engine;
class Renderer;

// The UI's part in a frame (implemented by the UI system).
class RenderOverlay {
 public:
  virtual ~RenderOverlay() = default;
  // Before anything is drawn: bring layout and visuals up to date with this frame's changes.
  virtual void Prepare() = 0;
  // Inside a camera's pass, after its opaque geometry: canvases drawn by that camera.
  virtual void DrawForCamera(const Camera& camera, RenderBackend& backend) = 0;
  // After every camera: canvases drawn over the whole screen.
  virtual void DrawScreen(RenderBackend& backend) = 0;
};

class RenderSystem : public EngineSystem {
 public:
  // What the last frame drew.
  struct Stats {
    int cameras = 0;
    int meshes = 0;  // mesh, trail and particle draws over all cameras
  };

  static RenderSystem* Current();
  static RenderSystem& Install(Engine& engine);
  RenderSystem();
  ~RenderSystem() override;

  void SetOverlay(RenderOverlay* overlay) { overlay_ = overlay; }

  // Graphics quality, the player's settings (process-wide, like the screen size). The scale is
  // the share of the screen's pixels, per side, that the cameras draw (0.25..1), stretched to
  // the screen before the screen-space UI, which stays sharp. With effects off, particle
  // effects and trails still run but are not drawn.
  static void SetResolutionScale(float scale);
  static float resolutionScale();
  static void SetEffectsEnabled(bool enabled);
  static bool effectsEnabled();
  // Off for a headless run, where nothing would see the pixels: the frame still advances
  // trails and particle effects and brings the UI's layout up to date (input hit tests and the
  // autoplay bot read it), but walks neither the scene nor a camera over the renderers.
  void SetDrawing(bool drawing);
  bool drawing() const { return drawing_; }
  void Render() override;

  // The live (active and enabled) trails and particle effects, which a frame that draws
  // nothing advances without walking the scene. Kept by Renderer as effects wake and go.
  void AddEffect(Renderer* effect);
  void RemoveEffect(Renderer* effect);

  RenderBackend& backend() { return *backend_; }
  // Draws through `backend` from now on, until the window opens or closes (the window
  // benchmark's recorder, which wraps the GL backend).
  void SetBackend(std::unique_ptr<RenderBackend> backend);
  const Stats& lastFrame() const { return stats_; }

 private:
  void ChooseBackend();
  void DrawCamera(Camera& camera, const std::vector<Renderer*>& renderers);

  std::unique_ptr<RenderBackend> backend_;
  bool gl_ = false;
  bool drawing_ = true;
  RenderOverlay* overlay_ = nullptr;
  std::vector<Renderer*> effects_;    // live effects, in the order they woke
  std::vector<Renderer*> advancing_;  // this frame's copy: advancing may stop some
  Stats stats_;
  std::unordered_set<std::string> unshaded_;  // messages about materials without a shader
};

}  // namespace ra
