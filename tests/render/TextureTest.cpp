/*
 * Checks texture encoding, decoding and sprite loading with small images built in memory. They are
 * encoded to PNG, some are then damaged, and they come back through LoadImage, Texture2D::Load or
 * Sprite::Load. Failures are judged by the null or false result and by the wording of the error,
 * so rewording a loader message breaks these tests too.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/content/Content.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "support/TempDir.h"

namespace ra {
namespace {

// The stream is a temporary, so it is flushed and closed when the statement ends and the file can
// be read as soon as this returns.
void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

TEST(TextureTest, PngRoundTripKeepsPixelsAndWhichRowIsTop) {
  for (TextureFormat format : {TextureFormat::RGBA32, TextureFormat::RGB24}) {
    Texture2D t(3, 2, format);
    t.SetPixel(0, 0, Color::red());   // bottom-left
    t.SetPixel(2, 1, Color::blue());  // top-right
    t.SetPixel(1, 1, {0, 1, 0, 0.5f});
    const auto png = t.EncodeToPNG();
    // An image file lists its top row first: the first pixel is the top-left one.
    Texture2D back(1, 1);
    std::string error;
    ASSERT_TRUE(back.LoadImage(png, &error)) << error;
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.height(), 2);
    EXPECT_EQ(back.GetPixel(0, 0), Color::red());
    EXPECT_EQ(back.GetPixel(2, 1), Color::blue());
    // RGB24 stores no alpha, so it reads back as 1. In RGBA32, 0.5 * 255 = 127.5 is stored as 128.
    EXPECT_EQ(back.GetPixel(1, 1).a, format == TextureFormat::RGB24 ? 1.0f : 128 / 255.0f);
  }
}

TEST(TextureTest, BrokenImagesAreRejectedAndNamed) {
  test::TempDir dir;
  Texture2D good(2, 2);
  auto png = good.EncodeToPNG();
  auto truncated = png;
  truncated.resize(png.size() / 2);
  auto corrupt = png;
  // Eight signature bytes, eight of chunk length and type and four of width put offset 20 at the
  // top byte of the big-endian height: 2 becomes 0xFF000002.
  corrupt[20] ^= 0xff;  // inside the header chunk: its size no longer reads right
  struct Case {
    const char* file;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"text.png", {'h', 'e', 'l', 'l', 'o'}},
      {"empty.png", {}},
      {"truncated.png", truncated},
      {"corrupt.png", corrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteBytes(dir.path() / c.file, c.bytes);
    std::string error;
    EXPECT_EQ(Texture2D::Load(dir.path() / c.file, error), nullptr);
    // Only the start of the message is fixed; the reason after the colon may differ from case to
    // case.
    EXPECT_NE(error.find(std::string("cannot read ") + (dir.path() / c.file).string() + ": "),
              std::string::npos)
        << error;
    // A failed decode leaves the texture as it was.
    Texture2D kept(4, 4);
    EXPECT_FALSE(kept.LoadImage(c.bytes));
    EXPECT_EQ(kept.width(), 4);
  }
  std::string error;
  EXPECT_EQ(Texture2D::Load(dir.path() / "absent.png", error), nullptr);
  EXPECT_NE(error.find("absent.png: no such file"), std::string::npos) << error;
}

TEST(SpriteTest, LoadsFromTheSpritesFolderOnce) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "sprites");
  Texture2D t(4, 2);
  WriteBytes(dir.path() / "sprites" / "diamond.png", t.EncodeToPNG());
  WriteBytes(dir.path() / "sprites" / "broken.png", {'x'});
  // The root is global state, and the sprite names below are looked up in its "sprites" folder.
  Content::SetRoot(dir.path());
  std::string error;
  auto a = Sprite::Load("diamond", error);
  ASSERT_NE(a, nullptr) << error;
  EXPECT_EQ(a->name, "diamond");
  EXPECT_EQ(a->rect, Rect(0, 0, 4, 2));
  // The name works with or without its extension, and both spellings must reach the same texture.
  auto b = Sprite::Load("diamond.png", error);
  ASSERT_NE(b, nullptr) << error;
  EXPECT_EQ(b->texture, a->texture);  // the file is decoded once

  EXPECT_EQ(Sprite::Load("broken", error), nullptr);
  EXPECT_NE(error.find("sprites/broken.png: not a PNG"), std::string::npos) << error;
  EXPECT_EQ(Sprite::Load("missing", error), nullptr);
  EXPECT_NE(error.find("sprites/missing.png: no such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace ra
