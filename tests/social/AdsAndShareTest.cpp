// The interstitial every fourth game end with the services' test unit, and the three shares:
// their texts, the link, the screenshot file and the sheet's choices.

#include <gtest/gtest.h>

#include "game/seams/MatchEvents.h"
#include "game/seams/SocialSeam.h"
#include "game/social/GoogleMobileAdsScript.h"
#include "game/social/NativeShareScript.h"
#include "platform/engine/Application.h"
#include "social/SocialFixture.h"
#include "support/AnalyticsEvents.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"

namespace ra::game::test {
namespace {

// Both tests build the component under test with its scene fields filled in by the Make callback,
// then drive it through its public calls and read the outcome from the screen objects, the static
// counter, the log and the files it writes. The ad test waits for a load before it raises game
// ends, since only a loaded interstitial can be shown. The share test gives each share two frames
// to fill its body and link before it checks them.
class AdsAndShareTest : public SocialFixture {};

TEST_F(AdsAndShareTest, TheFourthGameEndShowsTheLoadedInterstitialAndReportsTheLiveUnit) {
  ASSERT_NE(port(), 0);
  // The counter is static and outlives a component, so a count left by earlier code would shift
  // which end shows the ad.
  GoogleMobileAdsScript::GameOverCount = 0;
  GameObject* screen = GameObject::Create("Interstitial");
  auto* ads = Make<GoogleMobileAdsScript>("Ads", [&](GoogleMobileAdsScript& a) {
    a.interstitialIDAndroid = "live-unit";
    a.interstitialIDAndroid_t = "test-unit";
    a.interstitialScreen = screen;
    a.interstitialImage = screen->AddComponent<Image>();
  });
  screen->SetActive(false);
  ASSERT_TRUE(FramesUntil([&] { return ads->IsLoaded(); }));
  for (int end = 1; end <= 3; ++end) {
    MatchEvents::OnGameEnded.Raise();
    EXPECT_FALSE(screen->activeSelf()) << end;
  }
  MatchEvents::OnGameEnded.Raise();
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_EQ(GoogleMobileAdsScript::GameOverCount, 0);
  EXPECT_TRUE(ads->interstitialImage->sprite);
  const auto shown = ra::test::AnalyticsEvents("ad");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]["action"], "Show");
  // Both unit ids are set and differ, so this proves that the analytics event carries the live
  // one.
  EXPECT_EQ(shown[0]["placement"], "live-unit");
  ads->CloseInterstitial();
  EXPECT_FALSE(screen->activeSelf());
  // Shown, it is used up: the next fourth end finds none loaded, asks again and keeps counting.
  for (int end = 1; end <= 4; ++end) MatchEvents::OnGameEnded.Raise();
  EXPECT_FALSE(screen->activeSelf());
  // The count goes back to 0 only when an ad is shown. With none loaded it stays at 4, so the very
  // next end, the fifth, shows the newly loaded ad instead of waiting for four more.
  EXPECT_EQ(GoogleMobileAdsScript::GameOverCount, 4);
  ASSERT_TRUE(FramesUntil([&] { return ads->IsLoaded(); }));
  MatchEvents::OnGameEnded.Raise();
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_TRUE(log_.Contains("GameOver Count is 5"));
}

TEST_F(AdsAndShareTest, TheSharesCarryTheirTextsLinksAndA24BitScreenshot) {
  SocialIds::playFabId = "0123456789ABCDEF";
  GameObject* sheet = GameObject::Create("Sheet");
  auto* share = Make<NativeShareScript>("Share", [&](NativeShareScript& s) {
    s.Link = "scene-link";
    s.shareSheet = sheet;
    s.sheetText = sheet->AddComponent<Text>();
  });
  sheet->SetActive(false);

  share->shareIDWithMessage("Add me");
  Frames(2);
  EXPECT_EQ(share->body, "Add me\n 0123456789ABCDEF");
  // A text share clears the link that the scene had set.
  EXPECT_EQ(share->Link, "");
  EXPECT_TRUE(sheet->activeSelf());
  share->Copy();
  EXPECT_EQ(Application::systemCopyBuffer(), "Add me\n 0123456789ABCDEF");
  EXPECT_TRUE(log_.Contains("Share result: Shared, selected app: Copy"));
  EXPECT_TRUE(log_.Contains("Copied to the clipboard")) << "the sheet closes; the line says why";
  EXPECT_FALSE(sheet->activeSelf());

  share->shareScreenshotWithMessage();
  Frames(2);
  EXPECT_EQ(share->body, "Join me in this amazing pvp robot fighting game. Download now : \n");
  EXPECT_EQ(share->Link, NativeShareScript::StoreUrl());
  const std::string bytes = ra::test::ReadFile(NativeShareScript::ScreenshotPath());
  // The checks below read up to index 25. In a PNG, an 8-byte signature, 4 bytes of chunk length,
  // 4 of chunk type, 4 of width and 4 of height put the bit depth at offset 24 and the colour type
  // at 25.
  ASSERT_GT(bytes.size(), 26u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_EQ(bytes[24], 8);  // bits per channel
  EXPECT_EQ(bytes[25], 2);  // colour type 2: RGB, no alpha
  // Saving the picture says where it went.
  ra::test::TempDir pictures("ra-pictures");
  // The variable belongs to the whole process, so it is set only around the save.
  setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
  share->SavePicture();
  unsetenv("XDG_PICTURES_DIR");
  const auto saved = pictures.path() / NativeShareScript::kScreenshotFile;
  EXPECT_EQ(ra::test::ReadFile(saved), bytes);
  EXPECT_TRUE(log_.Contains("Picture saved to " + saved.string()));

  share->shareScreenshotWithMessage();
  Frames(2);
  share->Cancel();
  EXPECT_TRUE(log_.Contains("Share result: NotShared, selected app: "));
}

}  // namespace
}  // namespace ra::game::test
