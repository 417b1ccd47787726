// Frame times of the windowed game in a fight, uncapped ("No cap"), at 1280 x 720 on Mesa's
// software GL (llvmpipe) on a private Xvfb display: the level-60 stage of bench-match (the real
// main scene, five computer robots and the player's, a pair of drawn arms, diamonds), each frame
// the whole engine frame (game, physics, UI, drawing) and the swap, timed from swap to swap as
// the player sees them. Every frame the GL backend draws is recorded on the way (cameras,
// meshes with their vertex data, materials and matrices, the UI's draw lists), and then a bare
// OpenGL loop draws the same frames again with the renderer's own shader programs: one draw
// per mesh with all its state and uniforms set, the UI lists uploaded and drawn command by
// command, the same swap. Its frames are what the GL alone costs for the same pixels and draws,
// so the ratio is what the game and our renderer add. The bare loop clears as a plain GL program
// does (colour and depth) and samples white for untextured materials and plain UI rectangles, as
// their programs say; our renderer avoids both (see GlBackend), which is part of any ratio
// below 1.
//
// The game draws its 3D view at full size here (a saved scale of 100), the work the bare loop
// repeats; a player on software GL who never picked a scale gets half size, which this does
// not measure.
//
// Run it on cores of its own: `taskset -c 6-8 bench-window`. llvmpipe rasterises on
// LP_NUM_THREADS threads; unless that is set, the bench sets it to the number of cores it may
// run on (3 above) and prints it. The Xvfb server it starts runs on the same cores.
//
// Prints p50 and p99 of both, and the ratio of the p99s on the last line.

#include <epoxy/gl.h>
#include <imgui.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "FightStage.h"
#include "game/boot/Boot.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlVertexArray.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "platform/render/VirtualDisplay.h"
#include "platform/render/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kDt = 0.02f;  // one fixed step a frame, as bench-match
constexpr int kWarmUp = 300;  // the camera's move to the arena and the fight's start
constexpr int kFrames = 1000;
constexpr int kArmPoints = 60, kDiamonds = 50;

// --- what a frame drew -------------------------------------------------------------------

struct MeshDraw {
  std::uint64_t serial;  // the mesh's, so changing meshes (trails) refill one buffer as ours do
  std::shared_ptr<const ra::Mesh::GpuData> data;
  const ra::Shader* shader;
  std::vector<ra::Vector4> values;      // per shader property
  std::vector<std::uint64_t> textures;  // per shader property: a texture's serial, 0 for white
  ra::Matrix4x4 model;
};
struct UiCommand {
  std::uint64_t texture;  // the texture's serial, 0 for white
  ImVec4 clip;
  unsigned count, indexOffset, vertexOffset;
};
struct UiDraw {
  std::vector<ImDrawVert> vertices;
  std::vector<ImDrawIdx> indices;
  std::vector<UiCommand> commands;
  ra::Matrix4x4 mvp;
  bool depthTest;
};
struct TexturePixels {
  int width, height;
  bool rgb, mips, linear, repeat;
  std::vector<std::uint8_t> pixels;
};
using Op = std::variant<ra::CameraPass, MeshDraw, UiDraw>;

struct Recording {
  bool on = false;
  std::vector<std::vector<Op>> frames;
  std::map<std::uint64_t, TexturePixels> textures;  // by serial, copied when first drawn

  // The serial `t` is drawn by (0 for none), its pixels kept at first sight.
  std::uint64_t Texture(const ra::Texture2D* t) {
    if (!t) return 0;
    const std::uint64_t serial = t->gpu().serial();
    if (!textures.contains(serial))
      textures[serial] = {t->width(),
                          t->height(),
                          t->format() == ra::TextureFormat::RGB24,
                          t->mipChain(),
                          t->filterMode != ra::FilterMode::Point,
                          t->wrapMode == ra::TextureWrapMode::Repeat,
                          t->rawData()};
    return serial;
  }
};

// The GL backend, with every draw written down on its way through while the recording is on.
class RecordingBackend : public ra::GlBackend {
 public:
  explicit RecordingBackend(Recording& r) : r_(r) {}

  void BeginFrame(int width, int height) override {
    if (r_.on) r_.frames.emplace_back();
    GlBackend::BeginFrame(width, height);
  }
  void BeginCamera(const ra::CameraPass& pass) override {
    if (r_.on) r_.frames.back().emplace_back(pass);
    GlBackend::BeginCamera(pass);
  }
  void DrawMesh(const ra::Mesh& mesh, const ra::Material& material,
                const ra::Matrix4x4& model) override {
    if (r_.on) {
      MeshDraw d{mesh.gpu().serial(), mesh.gpuData(), material.shader, {}, {}, model};
      for (const ra::ShaderProperty& p : material.shader->properties()) {
        d.values.push_back(material.ValueOf(p));
        d.textures.push_back(
            p.type == ra::ShaderPropertyType::Texture ? r_.Texture(material.TextureOf(p.name)) : 0);
      }
      r_.frames.back().emplace_back(std::move(d));
    }
    GlBackend::DrawMesh(mesh, material, model);
  }
  void DrawUi(const ImDrawList& list, const ra::Matrix4x4& mvp, bool depthTest) override {
    if (r_.on && list.VtxBuffer.Size > 0 && list.IdxBuffer.Size > 0) {
      UiDraw d{{list.VtxBuffer.begin(), list.VtxBuffer.end()},
               {list.IdxBuffer.begin(), list.IdxBuffer.end()},
               {},
               mvp,
               depthTest};
      for (const ImDrawCmd& c : list.CmdBuffer) {
        if (c.ElemCount == 0 || c.UserCallback) continue;
        const std::uint64_t serial = r_.Texture(static_cast<const ra::Texture2D*>(c.TextureId));
        d.commands.push_back({serial, c.ClipRect, c.ElemCount, c.IdxOffset, c.VtxOffset});
      }
      r_.frames.back().emplace_back(std::move(d));
    }
    GlBackend::DrawUi(list, mvp, depthTest);
  }

 private:
  Recording& r_;
};

// --- timing ------------------------------------------------------------------------------

// CPU time of the whole process (the game's thread, llvmpipe's rasterising threads), in ms.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Timing {
  std::vector<double> ms;  // swap to swap, per frame
  double cpuMs = 0;        // process CPU time per frame
  double Percentile(int p) const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() * static_cast<std::size_t>(p) / 100];
  }
};

// `frames` runs of `draw`, each followed by the swap.
template <class Draw>
Timing TimeFrames(int frames, Draw draw) {
  Timing t;
  t.ms.reserve(static_cast<std::size_t>(frames));
  const double cpu = ProcessCpuMs();
  auto last = Clock::now();
  for (int i = 0; i < frames; ++i) {
    draw(i);
    ra::Window::Swap();
    const auto now = Clock::now();
    t.ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  t.cpuMs = (ProcessCpuMs() - cpu) / frames;
  return t;
}

// --- the game's frames -------------------------------------------------------------------

// Boots the game on the level-60 stage, starts a fight with the arms and the diamonds, and
// times kFrames frames after kWarmUp, recording what they drew. False when the stage is short
// of what it should hold.
bool OurFrames(Recording& recording, Timing& timing) {
  const auto data = ra::bench::OpenFightPrefs("bench-window");
  ra::PlayerPrefs::SetInt("HintsSeen", 15);
  ra::PlayerPrefs::SetInt("Settings.FrameRateCap", 0);  // "No cap"
  // The 3D view at full size: the bare loop replays every frame at the window's size, so both
  // sides draw the same pixels (on software GL the game's own default is half size).
  ra::PlayerPrefs::SetInt("Settings.ResolutionScale", 100);
  bool ok = false;
  {
    ra::Engine engine;
    ra::game::BootOptions boot;
    boot.seed = 60;
    ra::game::Boot(engine, boot);
    ra::RenderSystem::Current()->SetBackend(std::make_unique<RecordingBackend>(recording));
    engine.Frame(kDt);
    if (ra::bench::BeginFight(engine, kDt, kArmPoints, kDiamonds)) {
      ok = true;
      TimeFrames(kWarmUp, [&](int) { engine.Frame(kDt); });
      recording.on = true;
      timing = TimeFrames(kFrames, [&](int) { engine.Frame(kDt); });
      recording.on = false;
    }
  }
  ra::bench::CloseFightPrefs(data);
  return ok;
}

// --- the same frames on bare GL ------------------------------------------------------------

class BareRenderer {
 public:
  explicit BareRenderer(const Recording& recording) : recording_(recording) {
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t texel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    ui_ = ra::GlVertexArray::ForUi();
    uiProgram_ =
        ra::LinkGlProgram(ra::Shader::uiVertexSource(), ra::Shader::uiFragmentSource(), "UI");
  }
  ~BareRenderer() {
    glDeleteTextures(1, &white_);
    for (auto& [serial, name] : textures_) glDeleteTextures(1, &name);
    for (auto& [shader, p] : programs_) glDeleteProgram(p);
    for (auto& [serial, m] : meshes_) m.array.Delete();
    glDeleteProgram(uiProgram_);
    ui_.Delete();
  }

  void Draw(const std::vector<Op>& frame) {
    glViewport(0, 0, ra::Screen::width(), ra::Screen::height());
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW);
    glDepthFunc(GL_LEQUAL);
    GLbitfield clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;  // the frame starts black
    glClearColor(0, 0, 0, 1);
    for (const Op& op : frame) {
      if (const auto* pass = std::get_if<ra::CameraPass>(&op)) {
        viewProjection_ = pass->projection * pass->view;
        light_ = pass;
        if (pass->clearColor) {
          const ra::Color b = pass->background;
          glClearColor(b.r, b.g, b.b, b.a);
          clear |= GL_COLOR_BUFFER_BIT;
        }
        if (pass->clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
        glDepthMask(GL_TRUE);
        if (clear) glClear(clear);
        clear = 0;
      } else if (const auto* mesh = std::get_if<MeshDraw>(&op)) {
        DrawMesh(*mesh);
      } else {
        DrawUi(std::get<UiDraw>(op));
      }
    }
    if (clear) glClear(clear);
  }

 private:
  void DrawMesh(const MeshDraw& d) {
    auto& mesh = meshes_[d.serial];
    if (!mesh.array.vao) mesh.array = ra::GlVertexArray::ForMeshes();
    if (mesh.uploaded != d.data.get()) {
      mesh.array.Bind();
      glBufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(d.data->vertices.size() * sizeof(ra::Mesh::GpuVertex)),
                   d.data->vertices.data(), GL_STATIC_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(d.data->indices.size() * sizeof(std::uint32_t)),
                   d.data->indices.data(), GL_STATIC_DRAW);
      mesh.uploaded = d.data.get();
    }
    if (d.data->indices.empty()) return;
    GLuint& program = programs_[d.shader];
    if (!program)
      program = ra::LinkGlProgram(ra::Shader::vertexSource(), d.shader->fragmentSource(),
                                  d.shader->name());
    glUseProgram(program);
    glEnable(GL_DEPTH_TEST);
    if (d.shader->cullBackFaces()) {
      glEnable(GL_CULL_FACE);
      const auto a = [&](int r, int c) { return d.model.at(r, c); };
      const float det = a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
                        a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
                        a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
      glFrontFace(det < 0 ? GL_CCW : GL_CW);  // mirrored objects turn their winding round
    } else {
      glDisable(GL_CULL_FACE);
    }
    if (d.shader->transparent()) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA,
                  d.shader->blend() == ra::ShaderBlend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    auto at = [&](const char* name) { return glGetUniformLocation(program, name); };
    glUniformMatrix4fv(at("ra_ObjectToWorld"), 1, GL_FALSE, d.model.m.data());
    glUniformMatrix4fv(at("ra_MatrixVP"), 1, GL_FALSE, viewProjection_.m.data());
    const ra::Matrix4x4 inv = d.model.inverse();
    float normal[9];
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) normal[c * 3 + r] = inv.at(c, r);
    glUniformMatrix3fv(at("ra_NormalMatrix"), 1, GL_FALSE, normal);
    const ra::Vector3 l = light_->lightDirection;
    glUniform3f(at("ra_LightDir"), l.x, l.y, l.z);
    glUniform3f(at("ra_LightColor"), light_->lightColor.r, light_->lightColor.g,
                light_->lightColor.b);
    glUniform3f(at("ra_Ambient"), light_->ambient.r, light_->ambient.g, light_->ambient.b);
    const auto& props = d.shader->properties();
    int unit = 0;
    for (std::size_t i = 0; i < props.size(); ++i) {
      const GLint loc = at(props[i].name.c_str());
      if (loc < 0) continue;
      const ra::Vector4 v = d.values[i];
      if (props[i].type == ra::ShaderPropertyType::Texture) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, Texture(d.textures[i]));
        glUniform1i(loc, unit++);
      } else if (props[i].type == ra::ShaderPropertyType::Float) {
        glUniform1f(loc, v.x);
      } else {
        glUniform4f(loc, v.x, v.y, v.z, v.w);
      }
    }
    glBindVertexArray(mesh.array.vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.data->indices.size()), GL_UNSIGNED_INT,
                   nullptr);
  }

  void DrawUi(const UiDraw& d) {
    glUseProgram(uiProgram_);
    glUniformMatrix4fv(glGetUniformLocation(uiProgram_, "ra_MVP"), 1, GL_FALSE, d.mvp.m.data());
    glUniform1i(glGetUniformLocation(uiProgram_, "ra_Texture"), 0);
    const GLint clip = glGetUniformLocation(uiProgram_, "ra_Clip");
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (d.depthTest)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    ui_.Bind();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(ImDrawVert)),
                 d.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(d.indices.size() * sizeof(ImDrawIdx)), d.indices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const UiCommand& c : d.commands) {
      glBindTexture(GL_TEXTURE_2D, Texture(c.texture));
      glUniform4f(clip, c.clip.x, c.clip.y, c.clip.z, c.clip.w);
      glDrawElementsBaseVertex(
          GL_TRIANGLES, static_cast<GLsizei>(c.count),
          sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
          reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.indexOffset) * sizeof(ImDrawIdx)),
          static_cast<GLint>(c.vertexOffset));
    }
    glDepthMask(GL_TRUE);
  }

  // The GL name of a recorded texture, made at first use with the filter and wrap it had.
  GLuint Texture(std::uint64_t serial) {
    if (!serial) return white_;
    GLuint& name = textures_[serial];
    if (name) return name;
    const TexturePixels& t = recording_.textures.at(serial);
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, t.rgb ? GL_RGB8 : GL_RGBA8, t.width, t.height, 0,
                 t.rgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    if (t.mips) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    t.linear ? (t.mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR)
                             : (t.mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return name;
  }

  struct BareMesh {
    ra::GlVertexArray array;
    const ra::Mesh::GpuData* uploaded = nullptr;
  };
  const Recording& recording_;
  GLuint white_ = 0, uiProgram_ = 0;
  ra::GlVertexArray ui_;
  std::unordered_map<const ra::Shader*, GLuint> programs_;
  std::unordered_map<std::uint64_t, BareMesh> meshes_;
  std::unordered_map<std::uint64_t, GLuint> textures_;
  ra::Matrix4x4 viewProjection_;
  const ra::CameraPass* light_ = nullptr;
};

// The cores this process may run on (taskset's list).
int AllowedCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

}  // namespace

int main() {
  // Before the GL driver loads: it reads the thread count once.
  if (!std::getenv("LP_NUM_THREADS"))
    setenv("LP_NUM_THREADS", std::to_string(AllowedCores()).c_str(), 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  ra::VirtualDisplay display(1280, 720);
  if (!display.ok()) {
    std::fprintf(stderr, "bench-window: %s\n", display.error().c_str());
    return 1;
  }
  display.Use();
  ra::WindowSettings settings;
  settings.vsync = false;
  settings.resizable = false;
  if (!ra::Window::Open(settings)) {
    std::fprintf(stderr, "bench-window: no window on Xvfb %s\n", display.display().c_str());
    return 1;
  }
  Recording recording;
  Timing ours;
  if (!OurFrames(recording, ours)) {
    std::fprintf(stderr,
                 "bench-window: the level-60 stage is not complete: check the main scene's "
                 "content\n");
    return 1;
  }
  std::size_t meshes = 0;
  for (const auto& f : recording.frames)
    for (const Op& op : f) meshes += std::holds_alternative<MeshDraw>(op);
  Timing bare;
  {
    BareRenderer renderer(recording);
    renderer.Draw(recording.frames.front());  // uploads before the clock starts
    ra::Window::Swap();
    bare = TimeFrames(static_cast<int>(recording.frames.size()),
                      [&](int i) { renderer.Draw(recording.frames[static_cast<std::size_t>(i)]); });
  }
  ra::Window::Close();
  std::printf("%d frames at %d x %d, %.0f meshes a frame, LP_NUM_THREADS=%s, on %d cores\n",
              kFrames, ra::Screen::width(), ra::Screen::height(),
              static_cast<double>(meshes) / static_cast<double>(recording.frames.size()),
              std::getenv("LP_NUM_THREADS"), AllowedCores());
  std::printf("frame p50: ours %.2f ms, bare %.2f ms; CPU per frame: ours %.2f ms, bare %.2f ms\n",
              ours.Percentile(50), bare.Percentile(50), ours.cpuMs, bare.cpuMs);
  const double o = ours.Percentile(99), b = bare.Percentile(99);
  std::printf("window frame p99: ours %.2f ms, bare %.2f ms, ratio %.2f\n", o, b,
              b > 0 ? o / b : 0.0);
  return 0;
}
