/*
 * Checks how materials get their values: from a shader's defaults, from setters, from entries in a
 * JSON file, and from the copy a renderer makes for itself. The shader and material tests need no
 * engine and work on objects built on the spot. The library tests share a fixture that points the
 * content root at a temporary folder holding one small texture. Each of them writes its own
 * materials.json there before its first lookup, since the lookup reads that file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/content/Content.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

// Compares channel by channel, alpha included. The tolerance of 0.001 is smaller than one step of
// an 8-bit channel (1/255, about 0.0039), so float rounding passes but a colour one step off
// fails.
void ExpectColor(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-3f);
  EXPECT_NEAR(actual.g, expected.g, 1e-3f);
  EXPECT_NEAR(actual.b, expected.b, 1e-3f);
  EXPECT_NEAR(actual.a, expected.a, 1e-3f);
}

// Pins the property names and types that content files and game code rely on. Renaming a property
// in a shader breaks a row here.
TEST(ShaderTest, FoundByNameWithTheirProperties) {
  struct Case {
    const char* shader;
    const char* property;
    ShaderPropertyType type;
  };
  const Case cases[] = {
      {"Standard", "_MainTex", ShaderPropertyType::Texture},
      {"Standard", "_Color", ShaderPropertyType::Color},
      {"Unlit", "_MainTex", ShaderPropertyType::Texture},
      {"Store", "_MainTexture", ShaderPropertyType::Texture},
      {"Store", "_Color", ShaderPropertyType::Color},
      {"Store", "_TopLimit", ShaderPropertyType::Float},
      {"Store", "_BottomLimit", ShaderPropertyType::Float},
      {"Track", "UW_offset", ShaderPropertyType::Vector},
      {"Particles", "_Color", ShaderPropertyType::Color},
      {"Particles/Additive", "_MainTex", ShaderPropertyType::Texture},
      {"Transparent", "_Color", ShaderPropertyType::Color},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shader) + "." + c.property);
    const Shader* s = Shader::Find(c.shader);
    // An assertion rather than an expectation: the lines below dereference the pointer, so a
    // missing shader has to end the test here.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), c.shader);
    const ShaderProperty* p = s->property(c.property);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->type, c.type);
  }
  EXPECT_EQ(Shader::Find("standard"), nullptr);  // names match exactly
  // This shader calls its texture _MainTexture, so code that switches a material to it must carry
  // the texture over under the other name.
  EXPECT_EQ(Shader::Find("Store")->property("_MainTex"), nullptr);
  EXPECT_EQ(Shader::Find("Particles")->blend(), ShaderBlend::Alpha);
  EXPECT_EQ(Shader::Find("Particles/Additive")->blend(), ShaderBlend::Additive);
  EXPECT_TRUE(Shader::Find("Particles/Additive")->transparent());
  EXPECT_EQ(Shader::Find("Transparent")->blend(), ShaderBlend::Alpha);
  EXPECT_FALSE(Shader::Find("Standard")->transparent());
  // The exact text matters, order and separator included: the test that links every program splits
  // this list at each comma and space. A new shader has to be added here too.
  EXPECT_EQ(Shader::Names(),
            "Standard, Unlit, Store, Track, Particles, Particles/Additive, Transparent");
}

// A property that neither the shader nor the material knows reads as zero instead of failing, and
// HasProperty tells the two situations apart.
TEST(MaterialTest, UnsetPropertiesReadAsTheShadersDefaults) {
  Material m;  // "Standard"
  EXPECT_EQ(m.shader, Shader::Find("Standard"));
  ExpectColor(m.color(), Color::white());
  EXPECT_EQ(m.mainTexture(), nullptr);
  EXPECT_TRUE(m.HasProperty("_Color"));
  EXPECT_FALSE(m.HasProperty("_Glow"));
  EXPECT_EQ(m.GetFloat("_Glow"), 0.0f);

  // Setting a name the shader does not declare is accepted: the value is stored on the material,
  // and from then on HasProperty reports it.
  m.SetFloat("_Glow", 0.25f);
  m.SetVector("_Wind", {1, 2, 3, 4});
  m.SetColor({0.5f, 0, 1, 0.75f});
  EXPECT_TRUE(m.HasProperty("_Glow"));
  EXPECT_EQ(m.GetFloat("_Glow"), 0.25f);
  const Vector4 wind = m.GetVector("_Wind");
  EXPECT_EQ(wind.y, 2.0f);
  EXPECT_EQ(wind.w, 4.0f);
  ExpectColor(m.GetColor("_Color"), {0.5f, 0, 1, 0.75f});

  const Material store(Shader::Find("Store"));
  // The store shader draws everywhere until its band is set.
  EXPECT_GT(store.GetFloat("_TopLimit"), 1e5f);
  EXPECT_LT(store.GetFloat("_BottomLimit"), -1e5f);
}

// The shop's switch of a part's materials to the store shader: read the texture and colour,
// switch, write them back under the store shader's names with the band limits.
TEST(MaterialTest, SwitchingShaderKeepsValuesAndTakesNewOnes) {
  auto texture = std::make_shared<Texture2D>(2, 2);
  Material m;
  m.SetMainTexture(texture);
  m.SetColor({1, 0, 0, 1});

  const auto mainTex = m.GetTexture("_MainTex");
  const Color color = m.GetColor("_Color");
  m.shader = Shader::Find("Store");
  m.SetTexture("_MainTexture", mainTex);
  m.SetColor("_Color", color);
  m.SetFloat("_TopLimit", 2);
  m.SetFloat("_BottomLimit", -4.41f);

  EXPECT_EQ(m.GetTexture("_MainTexture"), texture);
  EXPECT_EQ(m.TextureOf("_MainTexture"), texture.get());
  ExpectColor(m.color(), {1, 0, 0, 1});
  // ValueOf gives four components whatever the property's type; a float such as the limit 2 comes
  // back in x.
  EXPECT_EQ(m.ValueOf(*m.shader->property("_TopLimit")).x, 2.0f);
  EXPECT_FLOAT_EQ(m.ValueOf(*m.shader->property("_BottomLimit")).x, -4.41f);
  // The old texture stays set under its old name (a later switch back finds it).
  EXPECT_EQ(m.GetTexture("_MainTex"), texture);

  // A negative offset is kept as given, not wrapped into 0 to 1.
  Material track(Shader::Find("Track"));
  track.SetVector("UW_offset", {-0.3f, 0, 0, 0});
  EXPECT_FLOAT_EQ(track.ValueOf(*track.shader->property("UW_offset")).x, -0.3f);
}

class MaterialLibraryTest : public test::EngineFixture {
 protected:
  // Writes the texture through the engine's own PNG encoder, so the tests need no image file from
  // the source tree.
  MaterialLibraryTest() {
    std::filesystem::create_directories(data_.path() / "textures");
    Texture2D red(2, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) red.SetPixel(x, y, Color::red());
    const auto png = red.EncodeToPNG();
    // Binary mode keeps newline translation from altering PNG bytes on platforms that do it. The
    // temporary stream closes at the end of the statement, so the file is complete before anything
    // reads it.
    std::ofstream(data_.path() / "textures" / "red.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    Content::SetRoot(data_.path());
  }
  // Replaces the whole file. The stream is a temporary, closed before the function returns, so a
  // lookup right after sees the full text.
  void WriteMaterials(const std::string& json) {
    std::ofstream(data_.path() / "materials.json") << json;
  }
};

TEST_F(MaterialLibraryTest, BuildsNamedMaterialsOnceEach) {
  WriteMaterials(R"({
    "floor": {"_Color": "#ff8000", "_MainTex": "textures/red.png", "_Glossiness": 0.5},
    "track": {"shader": "Track", "UW_offset": [0.5, 0.25, 0, 0], "_Color": [0, 1, 0]}
  })");
  std::string error;
  auto floor = MaterialLibrary::Find("floor", error);
  ASSERT_NE(floor, nullptr) << error;
  EXPECT_EQ(floor->name, "floor");
  EXPECT_EQ(floor->shader, Shader::Find("Standard"));
  // Hex 80 is 128, so green is 128/255, about 0.502. The six-digit form gives no alpha, which then
  // reads as 1.
  ExpectColor(floor->color(), {1, 128 / 255.0f, 0, 1});
  EXPECT_EQ(floor->GetFloat("_Glossiness"), 0.5f);
  ASSERT_NE(floor->mainTexture(), nullptr);
  ExpectColor(floor->mainTexture()->GetPixel(1, 1), Color::red());
  // The second lookup must return the same object, not an equal one, so a change made through one
  // holder is seen by the others.
  EXPECT_EQ(MaterialLibrary::Find("floor", error), floor);

  auto track = MaterialLibrary::Find("track", error);
  ASSERT_NE(track, nullptr) << error;
  EXPECT_EQ(track->shader, Shader::Find("Track"));
  EXPECT_EQ(track->GetVector("UW_offset").y, 0.25f);
  ExpectColor(track->color(), Color::green());
}

// Each broken entry is reported under its own name although its neighbours are broken too, so one
// bad definition does not hide the rest.
TEST_F(MaterialLibraryTest, BrokenDefinitionsNameTheFileAndEntry) {
  WriteMaterials(R"({
    "glass": {"shader": "Glass"},
    "scratched": {"_MainTex": "textures/missing.png"},
    "plain": 7
  })");
  struct Case {
    const char* name;
    std::vector<std::string> mentions;
  };
  // The first row also expects Store, a name the file does not contain: the message has to offer
  // the known shaders, not just repeat the wrong one.
  const Case cases[] = {
      {"glass", {"content/materials.json", "/glass/shader", "\"Glass\"", "Store"}},
      {"scratched", {"content/materials.json", "/scratched/_MainTex", "missing.png"}},
      {"plain", {"content/materials.json", "/plain", "expected"}},
      {"nowhere", {"content/materials.json", "'nowhere'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh string for each case, so text left by an earlier failure cannot satisfy this one.
    std::string error;
    EXPECT_EQ(MaterialLibrary::Find(c.name, error), nullptr);
    for (const std::string& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
  }
}

TEST_F(MaterialLibraryTest, AnUnreadableFileIsReported) {
  // The text ends where a value should follow the colon, so the failure is in the JSON itself and
  // no entry can be named.
  WriteMaterials("{ \"floor\": ");
  std::string error;
  EXPECT_EQ(MaterialLibrary::Find("floor", error), nullptr);
  EXPECT_NE(error.find("content/materials.json: parse error at line 1"), std::string::npos)
      << error;
}

// Two renderers start from one shared material. Asking one for its own material gives it a private
// copy, so recolouring that copy must leave the other drawing the shared white.
TEST_F(MaterialLibraryTest, RendererCopiesOnlyWhenItsOwnMaterialIsAskedFor) {
  auto shared = std::make_shared<Material>();
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  auto* ra = a->AddComponent<MeshRenderer>();
  auto* rb = b->AddComponent<MeshRenderer>();
  ra->sharedMaterial = rb->sharedMaterial = shared;

  Material* own = ra->material();
  own->SetColor(Color::blue());
  EXPECT_EQ(ra->material(), own);  // asked again: the same copy
  // drawMaterial is what a renderer draws with: the shared material for the one never asked for
  // its own, the blue copy for the other.
  ExpectColor(rb->drawMaterial().color(), Color::white());
  ExpectColor(ra->drawMaterial().color(), Color::blue());
  // A new shared material given later is copied again on the next ask.
  ra->sharedMaterial = shared;
  EXPECT_NE(ra->material(), shared.get());
}

}  // namespace
}  // namespace ra
