#pragma once
// OpenGL 3.3 core drawing, through libepoxy, into the current context (the window's). GPU
// copies of meshes and textures are kept by their serial and refreshed when their version
// moves; copies of released resources are deleted at the start of each frame.
//
// Conventions: front faces are clockwise on screen (the engine is left-handed), depth runs
// LEQUAL, transparent shaders blend by source alpha (over, or added for additive shaders) and
// do not write depth.
//
// Written for Mesa's software GL (llvmpipe) as much as for a GPU: the frame's black clear is
// folded into the first camera's clear, a depth clear waits for the first mesh (a camera that
// draws only UI needs none), depth is always cleared with the (unused) stencil so the driver
// writes whole depth-stencil words instead of masking each one, a material without textures
// draws with a program that does not sample, and the uniforms a camera pass shares
// (view-projection, light) are set once per program and pass.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/GlVertexArray.h"
#include "platform/render/RenderBackend.h"

namespace ra {

class Shader;
class Texture2D;

class GlBackend : public RenderBackend {
 public:
  GlBackend();
  ~GlBackend() override;
  GlBackend(const GlBackend&) = delete;
  GlBackend& operator=(const GlBackend&) = delete;

  bool drawsPixels() const override { return true; }
  void BeginFrame(int width, int height) override;
  void BeginScene(float scale) override;
  void EndScene() override;
  void BeginCamera(const CameraPass& pass) override;
  void DrawMesh(const Mesh& mesh, const Material& material, const Matrix4x4& model) override;
  void DrawUi(const ImDrawList& list, const Matrix4x4& mvp, bool depthTest) override;
  void ReadPixels(int x, int y, int w, int h, std::vector<std::uint8_t>& rgba) override;

 private:
  struct Program;
  struct GpuMesh {
    GlVertexArray array;
    int indexCount = 0;
    std::uint64_t version = 0;
  };
  struct GpuTexture {
    unsigned name = 0;
    std::uint64_t version = 0;
    int filter = -1, wrap = -1;
  };

  Program* ProgramFor(const Shader& shader, bool untextured);
  // Issues the clears put off (BeginFrame's, a camera's depth), before a draw that needs them;
  // FlushColorClear only when colour is owed (before what reads or writes colour alone).
  void FlushClear();
  void FlushColorClear();
  const GpuMesh& Upload(const Mesh& mesh);
  unsigned Bind(const Texture2D* texture, int unit);
  void ReleaseDeleted();

  // Per shader: the program that samples its textures [0] and the one that reads white [1].
  std::unordered_map<const Shader*, std::array<std::unique_ptr<Program>, 2>> programs_;
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::uint64_t, GpuTexture> textures_;
  unsigned white_ = 0;
  std::unique_ptr<Program> uiPrograms_[2];  // sampling its texture, plain colour
  GlVertexArray ui_;
  std::uint64_t context_;  // the window context the GPU objects live in
  CameraPass pass_;
  std::uint64_t passSerial_ = 0;  // counts camera passes; a program's pass uniforms carry one
  unsigned pendingClear_ = 0;     // GL clear bits still owed to the frame
  Color clearColor_;              // the colour they clear to
  Matrix4x4 viewProjection_;
  int width_ = 1, height_ = 1;
  // The scaled scene's framebuffer (colour texture, depth buffer), made at first use and
  // remade when its size changes; sceneWidth_ 0 while the scene draws straight to the screen.
  unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int fboWidth_ = 0, fboHeight_ = 0, sceneWidth_ = 0, sceneHeight_ = 0;
  bool fboComplete_ = false;  // whether the driver can draw into it at its current size
};

}  // namespace ra
