// One drawn frame of 300 lit meshes and 200 UI images through our renderer (engine frame,
// cameras, culling, materials, the UI system's draw lists), against the same draws made
// straight on OpenGL with the renderer's own programs ("Standard" and the UI pass's), so both
// sides run the same shading and the ratio is what our layers add. Both clear, swap and wait
// for the GL to finish, on a private Xvfb display with Mesa's software GL, so the time is CPU
// time.

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "BenchRatio.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlVertexArray.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Shader.h"
#include "platform/render/VirtualDisplay.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {

constexpr int kMeshes = 300, kImages = 200;
constexpr int kColumns = 20;  // meshes in a 20 x 15 grid; images in a 20 x 10 grid
constexpr float kDt = 1.0f / 60.0f;

// Both cases pick colours with i % 4, and our side builds one material per entry, so this list
// must keep exactly four entries.
const ra::Color kPalette[] = {ra::Color::red(), ra::Color::green(), ra::Color::blue(),
                              ra::Color::yellow()};

// Centres the grid on the origin: x runs from -9.5 to 9.5 and y from -7 to 7. Mesh 45 is column 5,
// row 2, so it sits at (-4.5, -5, 0).
ra::Vector3 MeshPosition(int i) {
  return {static_cast<float>(i % kColumns) - kColumns / 2.0f + 0.5f,
          static_cast<float>(i / kColumns) - 7.0f, 0};
}
// Steps of 30 and 20 pixels around a 24 x 14 image leave gaps of 6, so images never overlap. The
// last one, 199, starts at (580, 190) and ends at (604, 204).
ra::Rect ImageRect(int i) {
  return {static_cast<float>(i % kColumns) * 30.0f + 10,
          static_cast<float>(i / kColumns) * 20.0f + 10, 24, 14};
}
const ra::Vector3 kCameraPosition{0, 0, -18};
const ra::Vector3 kLightEuler{40, 30, 0};

// Ends every frame of both cases. Its cost is therefore in both times, which pulls the printed
// ratio towards 1.
void FinishFrame() {
  glFinish();  // software GL draws on the CPU: the frame is only done once it has finished
  ra::Window::Swap();
}

// Builds the whole scene as objects and components, then times engine frames. The library may call
// this several times while it settles on an iteration count, so each call makes its own engine and
// scene.
void BM_OurFrame(benchmark::State& state) {
  ra::Engine engine;
  ra::UiSystem::Install(engine);
  ra::GameObject* cam = ra::GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition(kCameraPosition);
  cam->AddComponent<ra::Camera>();
  ra::GameObject::Create("Light")->AddComponent<ra::Light>()->transform()->SetEulerAngles(
      kLightEuler);
  // Four materials shared by all the cubes, 75 cubes to each, to match the four colours the bare
  // case cycles through.
  std::vector<std::shared_ptr<ra::Material>> materials;
  for (ra::Color c : kPalette) {
    materials.push_back(std::make_shared<ra::Material>());
    materials.back()->SetColor(c);
  }
  for (int i = 0; i < kMeshes; ++i) {
    ra::GameObject* g = ra::GameObject::Create("Cube");
    g->transform()->SetPosition(MeshPosition(i));
    g->transform()->SetLocalScale({0.8f, 0.8f, 0.8f});
    g->AddComponent<ra::MeshFilter>()->mesh = ra::Mesh::Primitive("cube");
    g->AddComponent<ra::MeshRenderer>()->sharedMaterial = materials[i % 4];
  }
  ra::GameObject* canvas = ra::GameObject::Create("Canvas");
  canvas->AddComponent<ra::Canvas>();
  for (int i = 0; i < kImages; ++i) {
    ra::GameObject* g = ra::GameObject::Create("Image", canvas->transform());
    auto* rt = g->AddComponent<ra::RectTransform>();
    // With both anchors and the pivot on the same corner, anchoredPosition is the image's own
    // corner and sizeDelta its full size, so the numbers of ImageRect carry over unchanged.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    const ra::Rect r = ImageRect(i);
    rt->anchoredPosition = {r.x, r.y};
    rt->sizeDelta = {r.width, r.height};
    g->AddComponent<ra::Image>()->color = kPalette[i % 4];
  }
  // One frame before the timed loop keeps first-use work out of the measurement.
  engine.Frame(kDt);
  FinishFrame();
  for (auto _ : state) {
    engine.Frame(kDt);
    FinishFrame();
  }
}
// main looks the result up by this exact name. A fixed Iterations count would add a suffix to it,
// and the lookup would then find nothing and yield 0.
BENCHMARK(BM_OurFrame)->Unit(benchmark::kMillisecond);

// --- the same frame on bare GL, with the renderer's own shader programs --------------------

void BM_BareFrame(benchmark::State& state) {
  // Read once, which holds because main opens a window that can't be resized.
  const int w = ra::Screen::width(), h = ra::Screen::height();
  const GLuint meshProgram = ra::LinkGlProgram(
      ra::Shader::vertexSource(), ra::Shader::Find("Standard")->fragmentSource(), "Standard");
  const GLuint quadProgram =
      ra::LinkGlProgram(ra::Shader::uiVertexSource(), ra::Shader::uiFragmentSource(), "UI");

  // A single white texel serves both meshes and images: every lookup returns 1 in all four
  // channels.
  GLuint white = 0;
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  const std::uint8_t texel[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

  // The cube and the images' quads in the renderer's vertex layouts.
  const auto cube = ra::Mesh::Primitive("cube")->gpuData();
  ra::GlVertexArray meshes = ra::GlVertexArray::ForMeshes();
  // glBufferData fills whichever buffers are bound, so this has to come before the two uploads.
  meshes.Bind();
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(cube->vertices.size() * sizeof(ra::Mesh::GpuVertex)),
               cube->vertices.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(cube->indices.size() * sizeof(std::uint32_t)),
               cube->indices.data(), GL_STATIC_DRAW);
  // The index buffer binding belongs to the vertex array, so unbinding here keeps later calls from
  // changing it.
  glBindVertexArray(0);
  const auto indexCount = static_cast<GLsizei>(cube->indices.size());
  ra::GlVertexArray quads = ra::GlVertexArray::ForUi();

  const ra::Matrix4x4 view =
      ra::Matrix4x4::TRS(kCameraPosition, ra::Quaternion::identity(), ra::Vector3::one()).inverse();
  const ra::Matrix4x4 viewProjection =
      ra::Matrix4x4::Perspective(60, static_cast<float>(w) / static_cast<float>(h), 0.3f, 1000) *
      view;
  const ra::Vector3 light = ra::Quaternion::Euler(kLightEuler) * ra::Vector3::forward();
  // Maps window pixels to clip space, with 0 going to -1 and the full width or height to 1. In a
  // window 800 wide, x = 10 becomes 10 * 2 / 800 - 1 = -0.975.
  ra::Matrix4x4 toClip = ra::Matrix4x4::identity();
  toClip.at(0, 0) = 2.0f / static_cast<float>(w);
  toClip.at(1, 1) = 2.0f / static_cast<float>(h);
  toClip.at(0, 3) = toClip.at(1, 3) = -1;
  // Every cube is scaled 0.8 evenly and not rotated, so one normal matrix (the inverse
  // transpose of the model's 3 x 3) serves them all.
  const float n = 1 / 0.8f;
  const float normalMatrix[9] = {n, 0, 0, 0, n, 0, 0, 0, n};
  // Lives outside the frame so that clearing it keeps its capacity: after the first frame the 1200
  // corners need no new allocation.
  std::vector<ImDrawVert> corners;

  // Sets all the state it relies on each time, because the image half leaves depth testing and
  // culling off and blending on, which would spoil the next frame's meshes.
  auto frame = [&] {
    glViewport(0, 0, w, h);
    glClearColor(0.19f, 0.3f, 0.47f, 1);
    // A depth clear only takes effect while depth writes are on.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // GL's default is counter-clockwise; this makes clockwise triangles the front faces that
    // survive culling.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glUseProgram(meshProgram);
    // A name the program lacks gives location -1, which glUniform calls silently ignore, so a
    // renamed uniform shows up as a wrong picture and not as an error.
    glUniformMatrix4fv(glGetUniformLocation(meshProgram, "ra_MatrixVP"), 1, GL_FALSE,
                       viewProjection.m.data());
    glUniformMatrix3fv(glGetUniformLocation(meshProgram, "ra_NormalMatrix"), 1, GL_FALSE,
                       normalMatrix);
    glUniform3f(glGetUniformLocation(meshProgram, "ra_LightDir"), light.x, light.y, light.z);
    glUniform3f(glGetUniformLocation(meshProgram, "ra_LightColor"), 1, 1, 1);
    const ra::Color ambient = ra::RenderSettings::ambientLight();
    glUniform3f(glGetUniformLocation(meshProgram, "ra_Ambient"), ambient.r, ambient.g, ambient.b);
    glUniform1i(glGetUniformLocation(meshProgram, "_MainTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white);
    // These two are set for every mesh, so they are looked up once before the loop.
    const GLint model = glGetUniformLocation(meshProgram, "ra_ObjectToWorld");
    const GLint color = glGetUniformLocation(meshProgram, "_Color");
    glBindVertexArray(meshes.vao);
    for (int i = 0; i < kMeshes; ++i) {
      const ra::Matrix4x4 m =
          ra::Matrix4x4::TRS(MeshPosition(i), ra::Quaternion::identity(), {0.8f, 0.8f, 0.8f});
      const ra::Color c = kPalette[i % 4];
      glUniformMatrix4fv(model, 1, GL_FALSE, m.m.data());
      glUniform4f(color, c.r, c.g, c.b, c.a);
      // With an index buffer bound, the last argument is an offset into it, so nullptr means from
      // the start.
      glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    }
    // The images: one buffer of quads rebuilt every frame, as a UI layer must.
    corners.clear();
    for (int i = 0; i < kImages; ++i) {
      const ra::Rect r = ImageRect(i);
      const ra::Color k = kPalette[i % 4];
      const ImU32 c = ImGui::ColorConvertFloat4ToU32({k.r, k.g, k.b, k.a});
      // Two triangles sharing a diagonal. Image 0 gives (10, 10), (10, 24), (34, 24), then (10,
      // 10), (34, 24), (34, 10).
      for (auto [x, y] : {std::pair{r.xMin(), r.yMin()},
                          {r.xMin(), r.yMax()},
                          {r.xMax(), r.yMax()},
                          {r.xMin(), r.yMin()},
                          {r.xMax(), r.yMax()},
                          {r.xMax(), r.yMin()}})
        corners.push_back({{x, y}, {0.5f, 0.5f}, c});
    }
    // Without the depth test the images land on top of the meshes in the order they were added.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(quadProgram);
    glUniformMatrix4fv(glGetUniformLocation(quadProgram, "ra_MVP"), 1, GL_FALSE, toClip.m.data());
    glUniform1i(glGetUniformLocation(quadProgram, "ra_Texture"), 0);
    glUniform4f(glGetUniformLocation(quadProgram, "ra_Clip"), 0, 0, static_cast<float>(w),
                static_cast<float>(h));
    quads.Bind();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(ImDrawVert)),
                 corners.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size()));
    glBindVertexArray(0);
    FinishFrame();
  };
  // Untimed, like the first frame of the other case; it also grows the corner list to full size.
  frame();
  for (auto _ : state) frame();

  // These belong to the GL context, which outlives this function, so repeated calls would pile
  // them up.
  glDeleteTextures(1, &white);
  glDeleteProgram(meshProgram);
  glDeleteProgram(quadProgram);
  meshes.Delete();
  quads.Delete();
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ra::VirtualDisplay display;
  if (!display.ok()) {
    std::fprintf(stderr, "bench-render: %s\n", display.error().c_str());
    return 1;
  }
  // Must precede opening the window, so that the window goes to the private display.
  display.Use();
  ra::WindowSettings settings;
  // Waiting for a refresh in the swap would otherwise be counted as frame time.
  settings.vsync = false;
  settings.resizable = false;
  if (!ra::Window::Open(settings)) {
    std::fprintf(stderr, "bench-render: no window on Xvfb %s\n", display.display().c_str());
    return 1;
  }
  ra::Application::SetTargetFrameRate(-1);  // as fast as it draws
  // Runs between opening and closing the window, since both cases need its GL context.
  auto t = ra::bench::RunAll(argc, argv);
  ra::Window::Close();
  // Seconds to milliseconds. A case that did not run, for example because a filter left it out,
  // reads as 0, and the ratio is then guarded against dividing by it.
  const double ours = t["BM_OurFrame"] * 1e3, bare = t["BM_BareFrame"] * 1e3;
  std::printf("render frame: ours %.2f ms, bare %.2f ms, ratio %.2f\n", ours, bare,
              bare > 0 ? ours / bare : 0.0);
  return 0;
}
