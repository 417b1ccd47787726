/*
 * Reads files whole, and waits for a text by reading the file anew until it turns up.
 */
#include "support/ReadFile.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace ra::test {

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WaitForText(const std::filesystem::path& file, std::string_view text, int seconds) {
  // 2 seconds make 20 tries, 100 ms apart; 0 seconds returns false without reading the file.
  for (int i = 0; i < seconds * 10; ++i) {
    if (ReadFile(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

}  // namespace ra::test
