/*
 * Holds the GLSL text of the built-in shaders and the table that finds them by name. Fragment
 * joins a common header, optional lighting code and a shader's own main into one source. All
 * builds the table on first use, and Find and Names walk it in order. The shaders live until the
 * program exits, so a pointer from Find can be kept.
 */
#include "platform/render/Shader.h"

#include <memory>

namespace ra {

namespace {

// Inputs every pass provides (see GlBackend): the model and view-projection matrices, the
// normal matrix, the directional light (direction it shines in, world space) and ambient.
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 ra_ObjectToWorld;
uniform mat4 ra_MatrixVP;
uniform mat3 ra_NormalMatrix;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec4 world = ra_ObjectToWorld * vec4(a_position, 1.0);
  v_worldPos = world.xyz;
  v_normal = ra_NormalMatrix * a_normal;
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = ra_MatrixVP * world;
}
)";

// The UI pass (GlBackend::DrawUi): list coordinates, texture coordinates, vertex colour.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 ra_MVP;
out vec2 v_position;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_position = a_position;
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = ra_MVP * vec4(a_position, 0.0, 1.0);
}
)";

// The clip rect is tested per fragment, in list coordinates, so it also cuts canvases that
// are drawn in perspective (world-space health bars, camera canvases). Plain-colour commands
// (no texture) draw with RA_UNTEXTURED: the vertex colour alone, no texture fetch.
const char* const kUiFragment = R"(#version 330 core
in vec2 v_position;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D ra_Texture;
uniform vec4 ra_Clip;
out vec4 fragColor;
void main() {
  if (v_position.x < ra_Clip.x || v_position.y < ra_Clip.y ||
      v_position.x > ra_Clip.z || v_position.y > ra_Clip.w) discard;
#ifdef RA_UNTEXTURED
  fragColor = v_color;
#else
  fragColor = texture(ra_Texture, v_uv) * v_color;
#endif
}
)";

// Ambient light plus a diffuse term. ra_LightDir points away from the light, hence the minus; it
// must have length 1 for d to be a cosine. A surface facing the light gets d = 1, one tilted 60
// degrees gets 0.5, and one facing away is held at 0. The normal is normalised again because
// interpolating between vertices changes its length.
const char* const kLighting = R"(
uniform vec3 ra_LightDir;
uniform vec3 ra_LightColor;
uniform vec3 ra_Ambient;
vec3 Lit(vec3 albedo) {
  vec3 n = normalize(v_normal);
  float d = max(dot(n, -ra_LightDir), 0.0);
  return albedo * (ra_Ambient + ra_LightColor * d);
}
)";

// RA_SAMPLE reads a material's texture. A material that sets none samples white, 1.0 in every
// channel, so GlBackend builds its program with RA_UNTEXTURED, which reads that 1.0 without
// the sampler: the same colours, and software GL saves a texture fetch per fragment.
const char* const kHeader = R"(#version 330 core
#ifdef RA_UNTEXTURED
#define RA_SAMPLE(t, uv) vec4(1.0)
#else
#define RA_SAMPLE(t, uv) texture(t, uv)
#endif
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
)";

// The order matters: GLSL wants #version first, Lit reads the v_normal that kHeader declares, and
// the body can call Lit only after its definition. A body built with lit false must not call it.
std::string Fragment(const char* body, bool lit) {
  return std::string(kHeader) + (lit ? kLighting : "") + body;
}

// White is the neutral default for textures and colours, since the shaders multiply them together.
ShaderProperty Tex(const char* name) { return {name, ShaderPropertyType::Texture, {1, 1, 1, 1}}; }
ShaderProperty Col(const char* name) { return {name, ShaderPropertyType::Color, {1, 1, 1, 1}}; }
// A float travels in the first component of the four-part default value.
ShaderProperty Num(const char* name, float v) {
  return {name, ShaderPropertyType::Float, {v, 0, 0, 0}};
}
// Zero by default, so a Track material that sets no UW_offset leaves its texture where it is.
ShaderProperty Vec(const char* name) { return {name, ShaderPropertyType::Vector, {0, 0, 0, 0}}; }

// C++ runs the initialiser once even if several threads arrive together, so a loading thread can
// look up shaders too. Each Shader sits behind a unique_ptr, which keeps its address fixed while
// the vector grows.
const std::vector<std::unique_ptr<Shader>>& All() {
  static const auto shaders = [] {
    std::vector<std::unique_ptr<Shader>> s;
    const std::string standard = Fragment(R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() {
  vec4 albedo = RA_SAMPLE(_MainTex, v_uv) * _Color;
  fragColor = vec4(Lit(albedo.rgb), albedo.a);
}
)",
                                          true);
    s.push_back(std::make_unique<Shader>(
        "Standard", std::vector<ShaderProperty>{Tex("_MainTex"), Col("_Color")}, standard,
        ShaderBlend::Opaque, true));
    s.push_back(std::make_unique<Shader>(
        "Unlit", std::vector<ShaderProperty>{Tex("_MainTex"), Col("_Color")},
        Fragment(R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() { fragColor = RA_SAMPLE(_MainTex, v_uv) * _Color; }
)",
                 false),
        ShaderBlend::Opaque, true));
    // Cuts the mesh by world height: with _TopLimit at 2, a fragment at y = 2.5 is discarded and
    // one at exactly 2 stays. The defaults of plus and minus a million leave ordinary scenes
    // uncut. Its texture property is _MainTexture, not the _MainTex of the other shaders, so code
    // setting it must use that name.
    s.push_back(std::make_unique<Shader>(
        "Store",
        std::vector<ShaderProperty>{Tex("_MainTexture"), Col("_Color"), Num("_TopLimit", 1e6f),
                                    Num("_BottomLimit", -1e6f)},
        Fragment(R"(
uniform sampler2D _MainTexture;
uniform vec4 _Color;
uniform float _TopLimit;
uniform float _BottomLimit;
void main() {
  if (v_worldPos.y > _TopLimit || v_worldPos.y < _BottomLimit) discard;
  vec4 albedo = RA_SAMPLE(_MainTexture, v_uv) * _Color;
  fragColor = vec4(Lit(albedo.rgb), albedo.a);
}
)",
                 true),
        ShaderBlend::Opaque, true));
    // Slides the texture over the mesh without touching its vertices: with UW_offset.x at 0.25, a
    // fragment at u = 0.5 samples u = 0.75. The z and w parts are not read.
    s.push_back(std::make_unique<Shader>(
        "Track", std::vector<ShaderProperty>{Tex("_MainTex"), Col("_Color"), Vec("UW_offset")},
        Fragment(R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 UW_offset;
void main() {
  vec4 albedo = RA_SAMPLE(_MainTex, v_uv + UW_offset.xy) * _Color;
  fragColor = vec4(Lit(albedo.rgb), albedo.a);
}
)",
                 true),
        ShaderBlend::Opaque, true));
    // Unlit, and multiplied by the vertex colour, so parts of one mesh can differ in tint and
    // alpha. Both particle shaders use this text and differ only in name and blend mode.
    const std::string particles = Fragment(R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() { fragColor = RA_SAMPLE(_MainTex, v_uv) * _Color * v_color; }
)",
                                           false);
    s.push_back(std::make_unique<Shader>(
        "Particles", std::vector<ShaderProperty>{Tex("_MainTex"), Col("_Color")}, particles,
        ShaderBlend::Alpha, false));
    s.push_back(std::make_unique<Shader>(
        "Particles/Additive", std::vector<ShaderProperty>{Tex("_MainTex"), Col("_Color")},
        particles, ShaderBlend::Additive, false));
    // Shares Standard's text and properties; the blend mode is what sets it apart, and it puts
    // these meshes in the list drawn farthest first.
    s.push_back(std::make_unique<Shader>(
        "Transparent", std::vector<ShaderProperty>{Tex("_MainTex"), Col("_Color")}, standard,
        ShaderBlend::Alpha, true));
    return s;
  }();
  return shaders;
}

}  // namespace

Shader::Shader(std::string name, std::vector<ShaderProperty> properties, std::string fragment,
               ShaderBlend blend, bool cull)
    : name_(std::move(name)),
      properties_(std::move(properties)),
      fragment_(std::move(fragment)),
      blend_(blend),
      cull_(cull) {}

// The match is exact, case included: "standard" finds nothing. Callers must handle null for an
// unknown name.
const Shader* Shader::Find(std::string_view name) {
  for (const auto& s : All())
    if (s->name() == name) return s.get();
  return nullptr;
}

std::string Shader::Names() {
  std::string out;
  // The separator goes before every name but the first, giving "Standard, Unlit, Store" and so on.
  for (const auto& s : All()) out += (out.empty() ? "" : ", ") + s->name();
  return out;
}

// The result points into this shader's own list, so it is valid as long as the shader is; null
// means the shader has no such property.
const ShaderProperty* Shader::property(std::string_view name) const {
  for (const auto& p : properties_)
    if (p.name == name) return &p;
  return nullptr;
}

// Pairs with the sources Fragment builds: the v_ outputs here must match the inputs in kHeader by
// name and type, or the program will not link.
const std::string& Shader::vertexSource() {
  static const std::string source = kVertex;
  return source;
}

const std::string& Shader::uiVertexSource() {
  static const std::string source = kUiVertex;
  return source;
}

const std::string& Shader::uiFragmentSource() {
  static const std::string source = kUiFragment;
  return source;
}

}  // namespace ra
