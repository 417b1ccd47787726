#include "platform/render/GlBackend.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/render/GlProgram.h"
#include "platform/render/GpuResource.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Window.h"

namespace ra {

namespace {

using Vertex = Mesh::GpuVertex;

// A fragment shader's source built with RA_UNTEXTURED (see Shader.cpp), defined right after
// its #version line.
std::string Untextured(std::string fragment) {
  fragment.insert(fragment.find('\n') + 1, "#define RA_UNTEXTURED\n");
  return fragment;
}

}  // namespace

struct GlBackend::Program {
  unsigned id = 0;
  std::uint64_t pass = 0;  // the camera pass its view-projection and light were set for
  int objectToWorld = -1, matrixVP = -1, normalMatrix = -1, lightDir = -1, lightColor = -1,
      ambient = -1, mvp = -1, clip = -1, texture = -1;
  std::vector<int> properties;  // location per shader property, in the shader's order
};

GlBackend::GlBackend() : context_(Window::contextId()) {
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  for (int untextured : {0, 1}) {
    auto& p = uiPrograms_[untextured];
    p = std::make_unique<Program>();
    const std::string& fragment = Shader::uiFragmentSource();
    p->id =
        LinkGlProgram(Shader::uiVertexSource(), untextured ? Untextured(fragment) : fragment, "UI");
    p->mvp = glGetUniformLocation(p->id, "ra_MVP");
    p->clip = glGetUniformLocation(p->id, "ra_Clip");
    p->texture = glGetUniformLocation(p->id, "ra_Texture");
  }
  ui_ = GlVertexArray::ForUi();
}

GlBackend::~GlBackend() {
  // A closed window took its context's objects with it; GL calls now would have no context.
  if (Window::contextId() != context_) return;
  for (auto& [shader, pair] : programs_)
    for (const auto& p : pair)
      if (p) glDeleteProgram(p->id);
  for (const auto& p : uiPrograms_) glDeleteProgram(p->id);
  for (auto& [serial, m] : meshes_) m.array.Delete();
  for (auto& [serial, t] : textures_) glDeleteTextures(1, &t.name);
  glDeleteTextures(1, &white_);
  if (sceneFbo_) {
    glDeleteFramebuffers(1, &sceneFbo_);
    glDeleteTextures(1, &sceneColor_);
    glDeleteRenderbuffers(1, &sceneDepth_);
  }
  ui_.Delete();
}

// Frees the GL side of resources that have been released. A serial does not say whether it was a
// mesh or a texture, so both maps are tried; one that was never drawn is in neither.
void GlBackend::ReleaseDeleted() {
  for (std::uint64_t serial : GpuResource::TakeReleased()) {
    if (auto m = meshes_.find(serial); m != meshes_.end()) {
      m->second.array.Delete();
      meshes_.erase(m);
    }
    if (auto t = textures_.find(serial); t != textures_.end()) {
      glDeleteTextures(1, &t->second.name);
      textures_.erase(t);
    }
  }
}

void GlBackend::BeginFrame(int width, int height) {
  ReleaseDeleted();
  width_ = width;
  height_ = height;
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glFrontFace(GL_CW);
  // The frame starts black; the first camera usually clears it again to its own colour, so
  // the clear waits to be merged with that one (a full-screen clear costs software GL a pass
  // over every pixel).
  pendingClear_ = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
  clearColor_ = Color::black();
}

void GlBackend::FlushClear() {
  if (!pendingClear_) return;
  glDepthMask(GL_TRUE);
  glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
  // The stencil goes along with depth so the driver overwrites whole depth-stencil words:
  // clearing depth alone made llvmpipe read, mask and write back each one.
  glClear(pendingClear_ |
          ((pendingClear_ & GL_DEPTH_BUFFER_BIT) ? GL_STENCIL_BUFFER_BIT : GLbitfield{0}));
  pendingClear_ = 0;
}

void GlBackend::FlushColorClear() {
  if (pendingClear_ & GL_COLOR_BUFFER_BIT) FlushClear();
}

void GlBackend::BeginScene(float scale) {
  sceneWidth_ = sceneHeight_ = 0;
  if (scale >= 1) return;
  // The frame's owed clear (black, depth) is the scene framebuffer's now: the blit at EndScene
  // covers every pixel of the window's, so that one is never cleared for colour.
  const int w = std::max(1, static_cast<int>(width_ * scale));
  const int h = std::max(1, static_cast<int>(height_ * scale));
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  if (w != fboWidth_ || h != fboHeight_) {
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              sceneDepth_);
    fboWidth_ = w;
    fboHeight_ = h;
    // Asked once per size: the answer changes only with the attachments, and the question
    // makes the driver check them all.
    fboComplete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  if (!fboComplete_) {
    // A driver without this framebuffer draws the scene at full size instead.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  sceneWidth_ = w;
  sceneHeight_ = h;
  glViewport(0, 0, w, h);
  pendingClear_ = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
  clearColor_ = Color::black();
}

void GlBackend::EndScene() {
  FlushColorClear();
  if (!sceneWidth_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  sceneWidth_ = sceneHeight_ = 0;
  // A depth clear owed to the scene framebuffer is moot; the window's depth is owed its clear.
  pendingClear_ = GL_DEPTH_BUFFER_BIT;
}

void GlBackend::BeginCamera(const CameraPass& pass) {
  pass_ = pass;
  viewProjection_ = pass.projection * pass.view;
  ++passSerial_;
  if (pass.clearColor) {
    pendingClear_ |= GL_COLOR_BUFFER_BIT;
    clearColor_ = pass.background;
  }
  if (pass.clearDepth) pendingClear_ |= GL_DEPTH_BUFFER_BIT;
  // A depth clear alone waits for the first mesh: a camera that draws only UI (which writes no
  // depth) needs none, see DrawUi.
  FlushColorClear();
}

GlBackend::Program* GlBackend::ProgramFor(const Shader& shader, bool untextured) {
  auto& slot = programs_[&shader][untextured ? 1 : 0];
  if (slot) return slot.get();
  slot = std::make_unique<Program>();
  Program& p = *slot;
  const std::string& fragment = shader.fragmentSource();
  p.id = LinkGlProgram(Shader::vertexSource(), untextured ? Untextured(fragment) : fragment,
                       shader.name());
  p.objectToWorld = glGetUniformLocation(p.id, "ra_ObjectToWorld");
  p.matrixVP = glGetUniformLocation(p.id, "ra_MatrixVP");
  p.normalMatrix = glGetUniformLocation(p.id, "ra_NormalMatrix");
  p.lightDir = glGetUniformLocation(p.id, "ra_LightDir");
  p.lightColor = glGetUniformLocation(p.id, "ra_LightColor");
  p.ambient = glGetUniformLocation(p.id, "ra_Ambient");
  for (const ShaderProperty& prop : shader.properties())
    p.properties.push_back(glGetUniformLocation(p.id, prop.name.c_str()));
  return &p;
}

// Brings the mesh's buffers up to date and returns its entry. An unchanged version returns early
// without binding anything.
const GlBackend::GpuMesh& GlBackend::Upload(const Mesh& mesh) {
  GpuMesh& g = meshes_[mesh.gpu().serial()];
  if (g.version == mesh.gpu().version()) return g;
  if (!g.array.vao) g.array = GlVertexArray::ForMeshes();
  // The element buffer binding belongs to the vertex array, so the array must be bound before the
  // index upload.
  g.array.Bind();
  const std::shared_ptr<const Mesh::GpuData> data = mesh.gpuData();
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->vertices.size() * sizeof(Vertex)),
               data->vertices.data(), GL_STATIC_DRAW);
  const std::vector<std::uint32_t>& indices = data->indices;
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  g.indexCount = static_cast<int>(indices.size());
  // Records the version of the data actually sent, so any later change to the mesh shows up as a
  // difference.
  g.version = data->version;
  return g;
}

// Binds a texture to a unit, uploading pixels if their version changed, and returns its GL name.
// Filter and wrap are compared separately, so changing either one does not send the pixels again.
unsigned GlBackend::Bind(const Texture2D* texture, int unit) {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  if (!texture) {
    glBindTexture(GL_TEXTURE_2D, white_);
    return white_;
  }
  GpuTexture& g = textures_[texture->gpu().serial()];
  if (!g.name) glGenTextures(1, &g.name);
  glBindTexture(GL_TEXTURE_2D, g.name);
  if (g.version != texture->gpu().version()) {
    // Rows are tightly packed. An RGB image 3 pixels wide has 9-byte rows, which the default
    // alignment of 4 would read as 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool rgb = texture->format() == TextureFormat::RGB24;
    glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB8 : GL_RGBA8, texture->width(), texture->height(), 0,
                 rgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, texture->rawData().data());
    if (texture->mipChain()) glGenerateMipmap(GL_TEXTURE_2D);
    g.version = texture->gpu().version();
    // -1 matches neither setting, so both are applied afresh below; the right filter also depends
    // on whether there are mipmaps.
    g.filter = g.wrap = -1;
  }
  const int filter = texture->filterMode == FilterMode::Point ? 0 : 1;
  if (g.filter != filter) {
    const bool mips = texture->mipChain();
    // A mipmap filter on a texture without mipmaps would leave it incomplete, hence the four
    // cases.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    filter ? (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR)
                           : (mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter ? GL_LINEAR : GL_NEAREST);
    g.filter = filter;
  }
  const int wrap = texture->wrapMode == TextureWrapMode::Repeat ? 0 : 1;
  if (g.wrap != wrap) {
    const GLint mode = wrap ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
    g.wrap = wrap;
  }
  return g.name;
}

void GlBackend::DrawMesh(const Mesh& mesh, const Material& material, const Matrix4x4& model) {
  FlushClear();
  const Shader& shader = *material.shader;
  const auto& props = shader.properties();
  bool untextured = true;
  for (const ShaderProperty& prop : props)
    if (prop.type == ShaderPropertyType::Texture && material.TextureOf(prop.name))
      untextured = false;
  Program* p = ProgramFor(shader, untextured);
  const GpuMesh& g = Upload(mesh);
  if (g.indexCount == 0) return;
  glUseProgram(p->id);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  if (shader.cullBackFaces()) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // A mirrored object (an odd number of negative scales) turns its triangles' winding
    // round: its front faces are counter-clockwise on screen.
    const auto a = [&](int r, int c) { return model.at(r, c); };
    const float det = a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
                      a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
                      a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
    glFrontFace(det < 0 ? GL_CCW : GL_CW);
  } else {
    glDisable(GL_CULL_FACE);
  }
  if (shader.transparent()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA,
                shader.blend() == ShaderBlend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }

  glUniformMatrix4fv(p->objectToWorld, 1, GL_FALSE, model.m.data());
  if (p->pass != passSerial_) {
    // Uniforms are the program's own state: set once, they hold through the pass.
    p->pass = passSerial_;
    glUniformMatrix4fv(p->matrixVP, 1, GL_FALSE, viewProjection_.m.data());
    const Vector3 l = pass_.lightDirection;
    glUniform3f(p->lightDir, l.x, l.y, l.z);
    glUniform3f(p->lightColor, pass_.lightColor.r, pass_.lightColor.g, pass_.lightColor.b);
    glUniform3f(p->ambient, pass_.ambient.r, pass_.ambient.g, pass_.ambient.b);
  }
  const Matrix4x4 inv = model.inverse();
  // The inverse transpose keeps normals perpendicular under non-uniform scale.
  float normal[9];
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) normal[c * 3 + r] = inv.at(c, r);
  glUniformMatrix3fv(p->normalMatrix, 1, GL_FALSE, normal);

  int unit = 0;
  for (std::size_t i = 0; i < props.size(); ++i) {
    const int loc = p->properties[i];
    if (loc < 0) continue;
    const ShaderProperty& prop = props[i];
    if (prop.type == ShaderPropertyType::Texture) {
      Bind(material.TextureOf(prop.name), unit);
      glUniform1i(loc, unit++);
      continue;
    }
    const Vector4 v = material.ValueOf(prop);
    if (prop.type == ShaderPropertyType::Float)
      glUniform1f(loc, v.x);
    else
      glUniform4f(loc, v.x, v.y, v.z, v.w);
  }

  glBindVertexArray(g.array.vao);
  glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

void GlBackend::DrawUi(const ImDrawList& list, const Matrix4x4& mvp, bool depthTest) {
  FlushColorClear();
  if (list.VtxBuffer.Size == 0 || list.IdxBuffer.Size == 0) return;
  // Against a depth buffer still owed its clear (nothing has drawn since) every fragment would
  // pass the test, so the list is drawn without it and the clear waits on.
  if (pendingClear_ & GL_DEPTH_BUFFER_BIT) depthTest = false;
  for (const auto& p : uiPrograms_) {
    glUseProgram(p->id);
    glUniformMatrix4fv(p->mvp, 1, GL_FALSE, mvp.m.data());
    glUniform1i(p->texture, 0);
  }
  const Program* current = uiPrograms_[1].get();
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (depthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  ui_.Bind();
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size * sizeof(ImDrawVert)),
               list.VtxBuffer.Data, GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(list.IdxBuffer.Size * sizeof(ImDrawIdx)),
               list.IdxBuffer.Data, GL_STREAM_DRAW);
  const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  for (const ImDrawCmd& cmd : list.CmdBuffer) {
    if (cmd.ElemCount == 0 || cmd.UserCallback) continue;
    // A command without a texture is plain colour (UiGeometry::Quad): no texture fetch.
    const auto* texture = static_cast<const Texture2D*>(cmd.TextureId);
    const Program* p = uiPrograms_[texture ? 0 : 1].get();
    if (p != current) glUseProgram(p->id);
    current = p;
    Bind(texture, 0);
    glUniform4f(p->clip, cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w);
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                             reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)),
                             static_cast<GLint>(cmd.VtxOffset));
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void GlBackend::ReadPixels(int x, int y, int w, int h, std::vector<std::uint8_t>& rgba) {
  FlushColorClear();
  rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

}  // namespace ra
