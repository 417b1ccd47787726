#pragma once
// NativeShareScript: the three shares (an invitation with a screenshot and the store link, the
// player's own backend id, the code of the room the player is in with a screenshot) and the
// in-game share sheet that offers them: the picture, the text and the link, and the choices
// "Copy" (text and link to the system clipboard), "Save picture" (to the user's pictures folder)
// and "Cancel". The screenshot is "shared img.png" in the cache folder, a 24-bit RGB PNG of the
// whole screen, written anew by every screenshot share. The sheet's result is logged; a copy
// or a saved picture (or one that could not be saved, and where) is said on the menus' feedback
// line, since the sheet closes on the press.

#include <filesystem>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ra::game {

class NativeShareScript : public Behaviour {
 public:
  static constexpr const char* kScreenshotFile = "shared img.png";

  std::string body;  // the text of the next share
  std::string Link;  // its URL: the scene's value until a share sets it
  // --- the share sheet ---
  Ref<GameObject> shareSheet;
  Ref<Image> sheetPicture;
  Ref<Text> sheetText;

  void shareScreenshotWithMessage();
  void shareIDWithMessage(std::string message);
  void ShareRoomID();

  // The sheet's choices.
  void Copy();
  void SavePicture();
  void Cancel();

  static std::filesystem::path ScreenshotPath();
  // The store page of the game (config "share.storeUrl").
  static std::string StoreUrl();

 private:
  Coroutine ScreenshotShare();
  Coroutine TextShare();
  void OpenSheet(bool withPicture);
  void Finish(const char* result, const char* target);
};

}  // namespace ra::game
