#include "support/ReadFile.h"

#include <fstream>
#include <iterator>

namespace ra::test {

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace ra::test
