/*
 * Creates a vertex array with its two buffers and records how the bytes of a vertex map to shader
 * inputs. Both layouts pass through one builder that numbers the inputs by list position, so
 * reordering a list changes what the shaders read. The buffers start without storage; data is
 * uploaded elsewhere.
 */
#include "platform/render/GlVertexArray.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstddef>
#include <initializer_list>

#include "platform/render/Mesh.h"

namespace ra {

namespace {

struct Attribute {
  int size;
  GLenum type;
  GLboolean normalized;  // bytes read as 0..1
  std::size_t offset;
};

// Attributes take locations in the order given.
GlVertexArray Make(std::initializer_list<Attribute> attributes, std::size_t stride) {
  GlVertexArray a;
  glGenVertexArrays(1, &a.vao);
  glGenBuffers(1, &a.vbo);
  glGenBuffers(1, &a.ibo);
  // The vertex buffer must be bound before the loop, because glVertexAttribPointer records the
  // buffer bound at that moment.
  a.Bind();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, a.ibo);
  GLuint location = 0;
  for (const Attribute& at : attributes) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location++, at.size, at.type, at.normalized, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(at.offset));
  }
  // Unbound so that a later index buffer binding cannot alter this array.
  glBindVertexArray(0);
  return a;
}

}  // namespace

GlVertexArray GlVertexArray::ForMeshes() {
  using V = Mesh::GpuVertex;
  return Make({{3, GL_FLOAT, GL_FALSE, offsetof(V, position)},
               {3, GL_FLOAT, GL_FALSE, offsetof(V, normal)},
               {2, GL_FLOAT, GL_FALSE, offsetof(V, uv)},
               {4, GL_FLOAT, GL_FALSE, offsetof(V, color)}},
              sizeof(V));
}

GlVertexArray GlVertexArray::ForUi() {
  return Make({{2, GL_FLOAT, GL_FALSE, offsetof(ImDrawVert, pos)},
               {2, GL_FLOAT, GL_FALSE, offsetof(ImDrawVert, uv)},
               {4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(ImDrawVert, col)}},
              sizeof(ImDrawVert));
}

void GlVertexArray::Bind() const {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
}

// GL ignores zero names, so deleting twice is harmless, but other copies of this struct keep the
// old names.
void GlVertexArray::Delete() {
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
  vao = vbo = ibo = 0;
}

}  // namespace ra
