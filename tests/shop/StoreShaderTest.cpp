// The store shader switch on a shop model's meshes: texture and colour carried over under the
// store shader's names, the band set; a UI picture and a shader name that names none leave the
// material as it was.

#include <gtest/gtest.h>

#include <memory>

#include "game/GameFixture.h"
#include "game/shop/ChangeShaderToStoreShader.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace ra::game {
namespace {

using StoreShaderTest = test::GameFixture;

TEST_F(StoreShaderTest, AModelsMaterialMovesToTheStoreShaderWithItsTextureColourAndBand) {
  struct Case {
    const char* object;
    const char* shaderName;
    bool switched;
    bool error;
  };
  for (const Case& c : {Case{"Hull", "Store", true, false}, Case{"Image", "Store", false, false},
                        Case{"Hull", "Glass", false, true}}) {
    SCOPED_TRACE(testing::Message() << c.object << " " << c.shaderName);
    log_.Clear();
    auto texture = std::make_shared<Texture2D>(2, 2);
    auto shared = std::make_shared<Material>(Shader::Find("Standard"));
    shared->SetMainTexture(texture);
    shared->SetColor(Color(0.2f, 0.4f, 0.6f, 1));
    MeshRenderer* renderer = nullptr;
    auto* store = Make<ChangeShaderToStoreShader>(c.object, [&](ChangeShaderToStoreShader& s) {
      renderer = s.gameObject()->AddComponent<MeshRenderer>();
      renderer->sharedMaterial = shared;
      s.storeShaderName = c.shaderName;
    });
    Frames(1);
    const Material& drawn = renderer->drawMaterial();
    EXPECT_EQ(drawn.shader == Shader::Find("Store"), c.switched);
    EXPECT_EQ(shared->shader, Shader::Find("Standard")) << "the shared material is not touched";
    if (c.switched) {
      EXPECT_EQ(drawn.GetTexture("_MainTexture"), texture);
      EXPECT_EQ(drawn.GetColor("_Color"), Color(0.2f, 0.4f, 0.6f, 1));
      EXPECT_EQ(drawn.GetFloat("_TopLimit"), 2);
      EXPECT_EQ(drawn.GetFloat("_BottomLimit"), -4.41f);
    }
    EXPECT_EQ(store->enabled(), std::string(c.object) != "Image");
    EXPECT_EQ(log_.HasErrors(), c.error);
    if (c.error) {
      EXPECT_TRUE(log_.Contains("\"Glass\"")) << "the error names the shader";
    }
    Destroy(store->gameObject());
    Frames(1);
  }
}

}  // namespace
}  // namespace ra::game
