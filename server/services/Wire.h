#pragma once
// JSON in and out of routes: the request body as an object, checked fields, answers. Every
// refusal names the field and what it must be.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "Http.h"

namespace ra::services {

class Wire {
 public:
  // The body as a JSON object; 400 when it is not one. An empty body reads as {}.
  static nlohmann::json Object(const Request& request);
  // A text member of 1..maxLength bytes that is plain text (IsPlainText); 400 otherwise.
  static std::string Text(const nlohmann::json& object, std::string_view key,
                          std::size_t maxLength);
  // A query parameter of 1..maxLength bytes; 400 when missing.
  static std::string Query(const Request& request, std::string_view key, std::size_t maxLength);
  // An integer member within [min, max]; 400 otherwise.
  static long long Integer(const nlohmann::json& object, std::string_view key, long long min,
                           long long max);
  // A true/false member; `fallback` when absent, 400 when of another type.
  static bool Flag(const nlohmann::json& object, std::string_view key, bool fallback);
  // A text member read as is ("" when absent or not text), for secrets that Auth checks.
  static std::string Secret(const nlohmann::json& object, std::string_view key);
  // True when `text` is UTF-8 without control characters (C0, DEL, C1), direction overrides,
  // embeddings, isolates and marks, or zero-width characters: what other players are shown
  // must read as it is stored, not reorder or hide the text around it.
  static bool IsPlainText(std::string_view text);
  // True when `text` is 2 * bytes lower-case hex digits.
  static bool IsHex(std::string_view text, std::size_t bytes);
  static Response Json(const nlohmann::json& body, int status = 200);
  static Response Error(int status, std::string_view message);
};

}  // namespace ra::services
