#pragma once
// What the renderer needs from a graphics API. GlBackend draws with OpenGL 3.3 into the
// window; NullBackend (headless runs) draws nothing and reads the screen as black. The
// RenderSystem decides what is drawn and in which order; a backend only draws it.

#include <cstdint>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Vector.h"

struct ImDrawList;

namespace ra {

class Mesh;
class Material;

// One camera's pass: its matrices, how it clears, and the light of the scene.
struct CameraPass {
  Matrix4x4 view, projection;
  bool clearColor = true, clearDepth = true;
  Color background;
  Vector3 lightDirection{0, -1, 0};  // the direction the light shines in
  Color lightColor = Color::black();
  Color ambient;
};

class RenderBackend {
 public:
  // The backend that drew the current frame (screen capture reads from it); null before the
  // first frame.
  static RenderBackend* active();
  static void SetActive(RenderBackend* backend);

  virtual ~RenderBackend();
  virtual bool drawsPixels() const = 0;
  // Starts a frame of the given size, cleared to black.
  virtual void BeginFrame(int width, int height) = 0;
  // The cameras' part of a frame, drawn at `scale` of the frame's size per side and stretched
  // over the whole frame at EndScene. Backends without pixels ignore it.
  virtual void BeginScene(float /*scale*/) {}
  virtual void EndScene() {}
  virtual void BeginCamera(const CameraPass& pass) = 0;
  virtual void DrawMesh(const Mesh& mesh, const Material& material, const Matrix4x4& model) = 0;
  // 2D geometry: `mvp` maps list coordinates to clip space; each command's clip rect (min x,
  // min y, max x, max y) is in list coordinates and cuts what lies outside it. Blended;
  // depth-tested without writing depth when `depthTest`. Texture ids are Texture2D pointers.
  virtual void DrawUi(const ImDrawList& list, const Matrix4x4& mvp, bool depthTest) = 0;
  // RGBA bytes of a screen rectangle, bottom row first, into `rgba` (w * h * 4 bytes).
  virtual void ReadPixels(int x, int y, int w, int h, std::vector<std::uint8_t>& rgba) = 0;
};

class NullBackend : public RenderBackend {
 public:
  bool drawsPixels() const override { return false; }
  void BeginFrame(int, int) override {}
  void BeginCamera(const CameraPass&) override {}
  void DrawMesh(const Mesh&, const Material&, const Matrix4x4&) override {}
  void DrawUi(const ImDrawList&, const Matrix4x4&, bool) override {}
  void ReadPixels(int, int, int w, int h, std::vector<std::uint8_t>& rgba) override {
    rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  }
};

}  // namespace ra
