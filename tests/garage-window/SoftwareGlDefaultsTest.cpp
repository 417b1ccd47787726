// The player's graphics defaults on a software GL window (the test's Xvfb has no graphics
// card): a player who never chose a resolution scale gets the lower software one, and one who
// chose any scale keeps it.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "game/shell/PlayerSettings.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "render/WindowFixture.h"

namespace ra::game::test {
namespace {

class SoftwareGlDefaultsTest : public ra::test::WindowFixture {
 protected:
  ~SoftwareGlDefaultsTest() override { RenderSystem::SetResolutionScale(1); }
};

TEST_F(SoftwareGlDefaultsTest, AnUnchosenResolutionScaleIsTheSoftwareOneAndAChosenOneHolds) {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  ASSERT_TRUE(Window::softwareRenderer()) << "GL_RENDERER " << (renderer ? renderer : "none");
  struct Case {
    int saved;  // 0: nothing saved
    int scale;
  };
  for (const Case c : {Case{0, PlayerSettings::kSoftwareResolutionScale}, Case{100, 100},
                       Case{75, 75}, Case{50, 50}}) {
    PlayerPrefs::DeleteKey("Settings.ResolutionScale");
    if (c.saved) PlayerPrefs::SetInt("Settings.ResolutionScale", c.saved);
    const PlayerSettings s = PlayerSettings::Load();
    EXPECT_EQ(s.resolutionScale, c.scale) << "saved " << c.saved;
    s.Apply();
    EXPECT_FLOAT_EQ(RenderSystem::resolutionScale(), static_cast<float>(c.scale) / 100)
        << "saved " << c.saved;
  }
  EXPECT_LT(PlayerSettings::kSoftwareResolutionScale, 100);
}

}  // namespace
}  // namespace ra::game::test
