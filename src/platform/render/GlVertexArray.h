#pragma once
// A GL vertex array with its own vertex and index buffers, in the current context, laid out
// for one of the renderer's two kinds of vertex. GlBackend keeps one per mesh and one for the
// UI; the render benchmark draws through the same layouts.

namespace ra {

struct GlVertexArray {
  unsigned vao = 0, vbo = 0, ibo = 0;

  // Mesh::GpuVertex at locations 0 to 3: position, normal, uv, colour (what every material
  // shader's vertex stage reads).
  static GlVertexArray ForMeshes();
  // ImDrawVert at locations 0 to 2: position, uv, colour bytes (the UI pass's inputs).
  static GlVertexArray ForUi();

  // Binds the array and its vertex buffer, for drawing or for new data (the index buffer
  // comes with the array).
  void Bind() const;
  // Deletes the three GL names; the array reads as empty after.
  void Delete();
};

}  // namespace ra
