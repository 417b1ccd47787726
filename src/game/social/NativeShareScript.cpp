/*
 * Builds a share message in body and Link, then opens a sheet in the game where the player copies
 * the text, saves the picture or cancels. ScreenshotShare writes the screen to a file in the cache
 * folder before opening the sheet; TextShare opens it without a picture. That file is the link
 * between the steps: OpenSheet loads its preview from it and SavePicture copies it. The sheet's
 * three actions end in Finish, which logs the result and hides the sheet.
 */
#include "game/social/NativeShareScript.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "game/seams/RoomSeam.h"
#include "game/seams/SocialSeam.h"
#include "game/social/ProfilePicture.h"
#include "game/social/RoomName.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture2D.h"
#include "platform/services/Config.h"

namespace ra::game {

namespace {

// $XDG_PICTURES_DIR, else ~/Pictures, else the data folder.
std::filesystem::path PicturesFolder() {
  // A variable that is set but empty counts as unset and falls through to the next choice.
  if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / "Pictures";
  return Application::persistentDataPath();
}

}  // namespace

std::filesystem::path NativeShareScript::ScreenshotPath() {
  return Application::temporaryCachePath() / kScreenshotFile;
}

std::string NativeShareScript::StoreUrl() {
  return Config::GetString("share.storeUrl", "https://robot-arena.example/download");
}

void NativeShareScript::shareScreenshotWithMessage() {
  body = "Join me in this amazing pvp robot fighting game. Download now : \n";
  Link = StoreUrl();
  StartCoroutine(ScreenshotShare());
}

void NativeShareScript::shareIDWithMessage(std::string message) {
  body = message + "\n " + SocialIds::playFabId;
  // OpenSheet and Copy append any Link that isn't empty, so one left by an earlier share has to
  // go.
  Link.clear();
  StartCoroutine(TextShare());
}

void NativeShareScript::ShareRoomID() {
  // An empty name means there is no room, and the share stops before any sheet opens.
  const std::string room = CurrentRoomName();
  if (room.empty()) {
    Debug::LogWarning("NativeShareScript: not in a room, so there is no room code to share");
    return;
  }
  // clang-format off
  body = "You can join my room by clicking on the join button in friends tab and entering this code \n" + room;
  // clang-format on
  StartCoroutine(ScreenshotShare());
}

Coroutine NativeShareScript::ScreenshotShare() {
  // The pixels can be read only once the frame is fully drawn. The sheet opens after the capture,
  // so it isn't in its own picture.
  co_await EndOfFrame{};
  const int w = Screen::width(), h = Screen::height();
  Texture2D shot(w, h, TextureFormat::RGB24);
  shot.ReadPixels({0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, 0);
  shot.Apply();
  const std::vector<std::uint8_t> png = shot.EncodeToPNG();
  std::error_code ec;
  // The error code isn't checked here: if the folder can't be made, opening the file fails and the
  // test of the stream below catches it.
  std::filesystem::create_directories(Application::temporaryCachePath(), ec);
  std::ofstream out(ScreenshotPath(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closing flushes the buffered bytes, so a write that fails only then, as on a full disk, still
  // shows in the test. It also completes the file before OpenSheet reads it.
  out.close();
  if (!out) {
    Debug::LogError("NativeShareScript: cannot write the screenshot " + ScreenshotPath().string() +
                    "; sharing without it");
    OpenSheet(false);
    co_return;
  }
  OpenSheet(true);
}

Coroutine NativeShareScript::TextShare() {
  co_await EndOfFrame{};
  OpenSheet(false);
}

void NativeShareScript::OpenSheet(bool withPicture) {
  if (sheetText) sheetText->text = Link.empty() ? body : body + "\n" + Link;
  if (sheetPicture) {
    std::string error;
    // A file that can't be loaded is treated like a share without a picture: the picture object is
    // hidden and the text still shows.
    auto picture = withPicture ? Texture2D::Load(ScreenshotPath(), error) : nullptr;
    sheetPicture->sprite = picture ? PictureSprite(picture) : nullptr;
    sheetPicture->gameObject()->SetActive(picture != nullptr);
  }
  if (shareSheet) shareSheet->SetActive(true);
}

void NativeShareScript::Copy() {
  Application::SetSystemCopyBuffer(Link.empty() ? body : body + "\n" + Link);
  Finish("Shared", "Copy");
  RoomSeam::Feedback("Copied to the clipboard");
}

void NativeShareScript::SavePicture() {
  const auto folder = PicturesFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The error code form reports failure without throwing. It also resets ec, so a folder that
  // couldn't be created shows up as a failed copy. A picture saved earlier under the same name is
  // replaced.
  std::filesystem::copy_file(ScreenshotPath(), folder / kScreenshotFile,
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    Debug::LogError("NativeShareScript: cannot save the picture to " + folder.string() + ": " +
                    ec.message());
    // The sheet closes on failure too, and the feedback line names the folder.
    Finish("NotShared", "Save picture");
    RoomSeam::Feedback("The picture could not be saved to " + folder.string());
    return;
  }
  Finish("Shared", "Save picture");
  RoomSeam::Feedback("Picture saved to " + (folder / kScreenshotFile).string());
}

void NativeShareScript::Cancel() { Finish("NotShared", ""); }

void NativeShareScript::Finish(const char* result, const char* target) {
  Debug::Log(std::string("Share result: ") + result + ", selected app: " + target);
  if (shareSheet) shareSheet->SetActive(false);
}

}  // namespace ra::game
