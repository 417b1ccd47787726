// One drawn frame of 300 lit meshes and 200 UI images through our renderer (engine frame,
// cameras, culling, materials, the UI system's draw lists), against the same draws made
// straight on OpenGL with hand-written shaders doing the same shading. Both clear, swap and
// wait for the GL to finish, on a private Xvfb display with Mesa's software GL, so the time
// is CPU time.

#include <epoxy/gl.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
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

const ra::Color kPalette[] = {ra::Color::red(), ra::Color::green(), ra::Color::blue(),
                              ra::Color::yellow()};

ra::Vector3 MeshPosition(int i) {
  return {static_cast<float>(i % kColumns) - kColumns / 2.0f + 0.5f,
          static_cast<float>(i / kColumns) - 7.0f, 0};
}
ra::Rect ImageRect(int i) {
  return {static_cast<float>(i % kColumns) * 30.0f + 10,
          static_cast<float>(i / kColumns) * 20.0f + 10, 24, 14};
}
const ra::Vector3 kCameraPosition{0, 0, -18};
const ra::Vector3 kLightEuler{40, 30, 0};

void FinishFrame() {
  glFinish();  // software GL draws on the CPU: the frame is only done once it has finished
  ra::Window::Swap();
}

void BM_OurFrame(benchmark::State& state) {
  ra::Engine engine;
  ra::UiSystem::Install(engine);
  ra::GameObject* cam = ra::GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition(kCameraPosition);
  cam->AddComponent<ra::Camera>();
  ra::GameObject::Create("Light")->AddComponent<ra::Light>()->transform()->SetEulerAngles(
      kLightEuler);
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
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    const ra::Rect r = ImageRect(i);
    rt->anchoredPosition = {r.x, r.y};
    rt->sizeDelta = {r.width, r.height};
    g->AddComponent<ra::Image>()->color = kPalette[i % 4];
  }
  engine.Frame(kDt);
  FinishFrame();
  for (auto _ : state) {
    engine.Frame(kDt);
    FinishFrame();
  }
}
BENCHMARK(BM_OurFrame)->Unit(benchmark::kMillisecond);

// --- the same frame on bare GL ---------------------------------------------------------------

GLuint Program(const char* vertex, const char* fragment) {
  auto stage = [](GLenum type, const char* text) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint p = glCreateProgram();
  GLuint vs = stage(GL_VERTEX_SHADER, vertex), fs = stage(GL_FRAGMENT_SHADER, fragment);
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  return p;
}

// The same shading work as our "Standard" shader and UI pass: a texture fetch (a white
// texel), the material colour, ambient plus one directional light.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  v_normal = mat3(u_model) * a_normal;
  v_uv = a_uv;
  gl_Position = u_viewProjection * u_model * vec4(a_position, 1.0);
}
)";
const char* const kMeshFragment = R"(#version 330 core
in vec3 v_normal;
in vec2 v_uv;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
out vec4 fragColor;
void main() {
  vec4 albedo = texture(u_texture, v_uv) * u_color;
  float d = max(dot(normalize(v_normal), -u_lightDir), 0.0);
  fragColor = vec4(albedo.rgb * (u_ambient + u_lightColor * d), albedo.a);
}
)";
const char* const kQuadVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_toClip;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_toClip * vec4(a_position, 0.0, 1.0);
}
)";
const char* const kQuadFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 fragColor;
void main() { fragColor = texture(u_texture, v_uv) * v_color; }
)";

void BM_BareFrame(benchmark::State& state) {
  const int w = ra::Screen::width(), h = ra::Screen::height();
  const GLuint meshProgram = Program(kMeshVertex, kMeshFragment);
  const GLuint quadProgram = Program(kQuadVertex, kQuadFragment);

  GLuint white = 0;
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  const std::uint8_t texel[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

  // The cube, positions, normals and texture coordinates interleaved.
  auto cube = ra::Mesh::Primitive("cube");
  std::vector<float> vertices;
  for (std::size_t i = 0; i < cube->vertices().size(); ++i) {
    const ra::Vector3 p = cube->vertices()[i], n = cube->normals()[i];
    const ra::Vector2 t = cube->uv()[i];
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
  }
  GLuint meshVao = 0, meshVbo = 0, meshIbo = 0;
  glGenVertexArrays(1, &meshVao);
  glGenBuffers(1, &meshVbo);
  glGenBuffers(1, &meshIbo);
  glBindVertexArray(meshVao);
  glBindBuffer(GL_ARRAY_BUFFER, meshVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(cube->triangles().size() * sizeof(std::uint32_t)),
               cube->triangles().data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                        reinterpret_cast<void*>(6 * sizeof(float)));

  GLuint quadVao = 0, quadVbo = 0;
  glGenVertexArrays(1, &quadVao);
  glGenBuffers(1, &quadVbo);
  glBindVertexArray(quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                        reinterpret_cast<void*>(2 * sizeof(float)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                        reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  const ra::Matrix4x4 view =
      ra::Matrix4x4::TRS(kCameraPosition, ra::Quaternion::identity(), ra::Vector3::one()).inverse();
  const ra::Matrix4x4 viewProjection =
      ra::Matrix4x4::Perspective(60, static_cast<float>(w) / static_cast<float>(h), 0.3f, 1000) *
      view;
  const ra::Vector3 light = ra::Quaternion::Euler(kLightEuler) * ra::Vector3::forward();
  ra::Matrix4x4 toClip = ra::Matrix4x4::identity();
  toClip.at(0, 0) = 2.0f / static_cast<float>(w);
  toClip.at(1, 1) = 2.0f / static_cast<float>(h);
  toClip.at(0, 3) = toClip.at(1, 3) = -1;
  std::vector<float> quads;

  auto frame = [&] {
    glViewport(0, 0, w, h);
    glClearColor(0.19f, 0.3f, 0.47f, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glUseProgram(meshProgram);
    glUniformMatrix4fv(glGetUniformLocation(meshProgram, "u_viewProjection"), 1, GL_FALSE,
                       viewProjection.m.data());
    glUniform3f(glGetUniformLocation(meshProgram, "u_lightDir"), light.x, light.y, light.z);
    glUniform3f(glGetUniformLocation(meshProgram, "u_lightColor"), 1, 1, 1);
    const ra::Color ambient = ra::RenderSettings::ambientLight();
    glUniform3f(glGetUniformLocation(meshProgram, "u_ambient"), ambient.r, ambient.g, ambient.b);
    glUniform1i(glGetUniformLocation(meshProgram, "u_texture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white);
    const GLint model = glGetUniformLocation(meshProgram, "u_model");
    const GLint color = glGetUniformLocation(meshProgram, "u_color");
    glBindVertexArray(meshVao);
    for (int i = 0; i < kMeshes; ++i) {
      const ra::Matrix4x4 m =
          ra::Matrix4x4::TRS(MeshPosition(i), ra::Quaternion::identity(), {0.8f, 0.8f, 0.8f});
      const ra::Color c = kPalette[i % 4];
      glUniformMatrix4fv(model, 1, GL_FALSE, m.m.data());
      glUniform4f(color, c.r, c.g, c.b, c.a);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cube->triangles().size()), GL_UNSIGNED_INT,
                     nullptr);
    }
    // The images: one buffer of quads rebuilt every frame, as a UI layer must.
    quads.clear();
    for (int i = 0; i < kImages; ++i) {
      const ra::Rect r = ImageRect(i);
      const ra::Color c = kPalette[i % 4];
      for (auto [x, y] : {std::pair{r.xMin(), r.yMin()},
                          {r.xMin(), r.yMax()},
                          {r.xMax(), r.yMax()},
                          {r.xMin(), r.yMin()},
                          {r.xMax(), r.yMax()},
                          {r.xMax(), r.yMin()}})
        quads.insert(quads.end(), {x, y, 0.5f, 0.5f, c.r, c.g, c.b, c.a});
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(quadProgram);
    glUniformMatrix4fv(glGetUniformLocation(quadProgram, "u_toClip"), 1, GL_FALSE, toClip.m.data());
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(float)),
                 quads.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size() / 8));
    glBindVertexArray(0);
    FinishFrame();
  };
  frame();
  for (auto _ : state) frame();

  glDeleteTextures(1, &white);
  glDeleteProgram(meshProgram);
  glDeleteProgram(quadProgram);
  glDeleteVertexArrays(1, &meshVao);
  glDeleteVertexArrays(1, &quadVao);
  glDeleteBuffers(1, &meshVbo);
  glDeleteBuffers(1, &meshIbo);
  glDeleteBuffers(1, &quadVbo);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ra::VirtualDisplay display;
  if (!display.ok()) {
    std::fprintf(stderr, "bench-render: %s\n", display.error().c_str());
    return 1;
  }
  display.Use();
  ra::WindowSettings settings;
  settings.vsync = false;
  settings.resizable = false;
  if (!ra::Window::Open(settings)) {
    std::fprintf(stderr, "bench-render: no window on Xvfb %s\n", display.display().c_str());
    return 1;
  }
  ra::Application::SetTargetFrameRate(-1);  // as fast as it draws
  auto t = ra::bench::RunAll(argc, argv);
  ra::Window::Close();
  const double ours = t["BM_OurFrame"] * 1e3, bare = t["BM_BareFrame"] * 1e3;
  std::printf("render frame: ours %.2f ms, bare %.2f ms, ratio %.2f\n", ours, bare,
              bare > 0 ? ours / bare : 0.0);
  return 0;
}
