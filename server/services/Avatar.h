#pragma once
// Profile pictures for the social-network stand-in: a PNG avatar drawn from the user id, the
// same picture for the same id every time (a mirrored 5 x 5 pattern in a colour of its own on a
// light background).

#include <string>
#include <string_view>

#include "Http.h"

namespace ra::services {

class Avatar {
 public:
  // `size` in pixels, square; 16..512.
  static std::string Png(std::string_view userId, int size);
  // The size a request's "type" asks for, as the social network's picture types: small 50,
  // med and normal (and none) 100, large 200. Throws HttpError 400 for another type.
  static int SizeFor(const Request& request);
};

}  // namespace ra::services
