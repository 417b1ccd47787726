// The device secret as a player's folder may hold it: plainly the same secret after an editor
// touched it (CRLF, a space, capitals) is the same account; anything else is kept, every damaged
// copy of it, and the player is told a new identity was made.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/engine/Application.h"
#include "platform/services/DeviceSecret.h"
#include "platform/services/api/ServicesApi.h"
#include "support/LogCapture.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"

namespace ra {
namespace {

namespace fs = std::filesystem;

// Each test writes the secret's file into a temporary data folder, calls DeviceSecret::Get() and
// compares the returned secret, the file's bytes, the notice and the log. The folder is built
// before the constructor's body points the data path at it, and file_ is derived from dir_, so it
// must stay declared after it. One test writes the file several times in one process, so it relies
// on Get() noticing each new content.
class DeviceSecretTest : public ::testing::Test {
 protected:
  DeviceSecretTest() { Application::SetDataPath(dir_.path()); }
  void Write(const std::string& text) {
    // Binary mode keeps "\r\n" byte for byte, and the temporary stream closes at the end of the
    // statement, so the text is in the file before Get() reads it.
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << text;
  }
  test::TempDir dir_{"ra-secret"};
  fs::path file_ = dir_.path() / std::string(api::kDeviceSecretFile);
  test::LogCapture log_;
};

const std::string kSecret = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

TEST_F(DeviceSecretTest, PlainlyTheSameSecretIsTheSameAccount) {
  std::string upper = kSecret;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& text :
       {kSecret + "\n", kSecret + "\r\n", " " + kSecret + " \n", kSecret, upper + "\n"}) {
    SCOPED_TRACE(text);
    Write(text);
    EXPECT_EQ(DeviceSecret::Get(), kSecret);
    EXPECT_EQ(test::ReadFile(file_), text) << "the file is left as it was";
    EXPECT_EQ(DeviceSecret::TakeNewIdentityNotice(), "");
  }
  EXPECT_FALSE(log_.HasErrors());
}

TEST_F(DeviceSecretTest, EveryDamagedCopyIsKeptAndThePlayerIsToldOfTheNewIdentity) {
  // One too short (40 digits), one that is no hex at all, one a digit too long (65).
  const std::vector<std::string> damaged = {kSecret.substr(0, 40) + "\n", "not a secret\n",
                                            kSecret + "0\n"};
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    // Replaces the secret made in the previous pass, so each pass starts from a damaged file.
    Write(damaged[i]);
    const std::string made = DeviceSecret::Get();
    EXPECT_EQ(made.size(), 64u);
    EXPECT_EQ(test::ReadFile(file_), made + "\n");
    // The names run .bad, .bad-2, .bad-3 for i = 0, 1, 2.
    const fs::path bad = file_.string() + (i == 0 ? ".bad" : ".bad-" + std::to_string(i + 1));
    EXPECT_TRUE(log_.Contains("kept as " + bad.string()));
    const std::string notice = DeviceSecret::TakeNewIdentityNotice();
    EXPECT_NE(notice.find("you play as a new player"), std::string::npos) << notice;
    EXPECT_NE(notice.find(bad.string()), std::string::npos) << notice;
    EXPECT_EQ(DeviceSecret::TakeNewIdentityNotice(), "") << "told once";
    EXPECT_EQ(DeviceSecret::Get(), made) << "the new secret holds from now on";
  }
  // Checked only after the last pass, so a later copy that overwrote an earlier one would show.
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    const fs::path bad = file_.string() + (i == 0 ? ".bad" : ".bad-" + std::to_string(i + 1));
    EXPECT_EQ(test::ReadFile(bad), damaged[i]) << bad;
  }
}

}  // namespace
}  // namespace ra
