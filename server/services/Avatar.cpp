/*
 * Draws a PNG in memory from nothing but the user id and a pixel size: the SHA-256 digits of the
 * id pick one ink colour and the inked cells, so no picture has to be stored. SizeFor turns a
 * request's picture type into a side length that Png accepts.
 */
#include "Avatar.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <cassert>
#include <vector>

#include "Secrets.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::services {

int Avatar::SizeFor(const Request& request) {
  const auto it = request.query.find(std::string(api::kPictureType));
  if (it == request.query.end() || it->second == "med" || it->second == "normal") return 100;
  if (it->second == "small") return 50;
  if (it->second == "large") return 200;
  throw HttpError(400, "picture type must be small, med, normal or large");
}

std::string Avatar::Png(std::string_view userId, int size) {
  assert(size >= 16 && size <= 512 && "avatars are 16 to 512 pixels square");
  const std::string hash = Secrets::Sha256Hex(userId);
  // The letter branch counts from 'a', so the hash must be lowercase hex: '7' gives 7 and 'c'
  // gives 12.
  auto nibble = [&](std::size_t i) {
    const char c = hash[i % hash.size()];
    return c <= '9' ? c - '0' : c - 'a' + 10;
  };
  // A digit is 0 to 15, so a channel runs from 40 to 220 and stays darker than the paper.
  const unsigned char ink[3] = {static_cast<unsigned char>(40 + nibble(0) * 12),
                                static_cast<unsigned char>(40 + nibble(1) * 12),
                                static_cast<unsigned char>(40 + nibble(2) * 12)};
  const unsigned char paper[3] = {236, 236, 236};
  // Cells of a 5 x 5 grid inside a one-cell margin (7 x 7); columns 3 and 4 mirror 1 and 0.
  bool on[5][5];
  // Hash digits 3 to 17 set 15 cells, inked when even; x = 2 mirrors onto itself.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 3; ++x)
      on[y][x] = on[y][4 - x] = nibble(3 + static_cast<std::size_t>(y * 3 + x)) % 2 == 0;

  std::vector<unsigned char> pixels(static_cast<std::size_t>(size * size * 3));
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      // At size 50, pixel 7 gives 49 / 50 - 1 = -1, the margin, and pixel 8 gives 0, the first
      // column.
      const int cx = px * 7 / size - 1, cy = py * 7 / size - 1;
      const bool inked = cx >= 0 && cx < 5 && cy >= 0 && cy < 5 && on[cy][cx];
      unsigned char* p = &pixels[static_cast<std::size_t>((py * size + px) * 3)];
      for (int c = 0; c < 3; ++c) p[c] = inked ? ink[c] : paper[c];
    }
  std::string png;
  stbi_write_png_to_func(
      [](void* out, void* data, int bytes) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(bytes));
      },
      &png, size, size, 3, pixels.data(), size * 3);
  return png;
}

}  // namespace ra::services
