/*
 * Turns request bodies and query parameters into checked values, and results into JSON responses.
 * Object parses the body, and Text, Integer, Flag and Secret then pick single members out of what
 * it returned. Apart from Secret, these readers throw HttpError with status 400 on the first value
 * that breaks a rule, so a caller that gets a value back need not check its type again. No state
 * is kept between calls.
 */
#include "Wire.h"

#include "platform/services/api/ServicesApi.h"

namespace ra::services {

nlohmann::json Wire::Object(const Request& request) {
  if (request.body.empty()) return nlohmann::json::object();
  nlohmann::json body;
  try {
    body = nlohmann::json::parse(request.body);
  } catch (const nlohmann::json::exception& e) {
    // The library's text names the place and the token ("number overflow parsing '1e309'");
    // its "[json.exception...] " prefix is for programmers.
    std::string why = e.what();
    // The prefix ends at the first "] ", so "[json.exception.parse_error.101] parse error" becomes
    // "parse error"; text without such a prefix is kept whole.
    if (const auto end = why.find("] "); why.starts_with("[json.") && end != std::string::npos)
      why.erase(0, end + 2);
    throw HttpError(400, "the request body is not valid JSON: " + why);
  }
  if (!body.is_object()) throw HttpError(400, "the request body must be a JSON object");
  return body;
}

bool Wire::IsPlainText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte such as 0x80 matches no case and gets 0.
    std::size_t length = c < 0x80         ? 1
                         : (c >> 5) == 6  ? 2
                         : (c >> 4) == 14 ? 3
                         : (c >> 3) == 30 ? 4
                                          : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The mask keeps the lead byte's payload bits, 0x1f for length 2. For C3 A9 that leaves 3, and
    // the loop makes (3 << 6) | 0x29 = 0xE9.
    char32_t code = length == 1 ? c : c & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2) return false;
      code = (code << 6) | (next & 0x3f);
    }
    // Overlong forms, surrogates and values past Unicode are no UTF-8.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the least value 0x80 for two bytes, and is refused.
    if (code < kLeast[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
      return false;
    const bool control = code < 0x20 || (code >= 0x7f && code <= 0x9f);
    const bool invisible = code == 0x061c || code == 0x180e || (code >= 0x200b && code <= 0x200f) ||
                           (code >= 0x202a && code <= 0x202e) ||
                           (code >= 0x2060 && code <= 0x2069) || code == 0xfeff;
    if (control || invisible) return false;
    i += length;
  }
  return true;
}

std::string Wire::Text(const nlohmann::json& object, std::string_view key, std::size_t maxLength) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string())
    throw HttpError(400, "\"" + std::string(key) + "\" must be given as text");
  std::string text = it->get<std::string>();
  if (text.empty() || text.size() > maxLength)
    throw HttpError(
        400, "\"" + std::string(key) + "\" must hold 1 to " + std::to_string(maxLength) + " bytes");
  if (!IsPlainText(text))
    throw HttpError(400, "\"" + std::string(key) +
                             "\" must be UTF-8 text without control, direction or invisible "
                             "characters");
  return text;
}

std::string Wire::Query(const Request& request, std::string_view key, std::size_t maxLength) {
  const auto it = request.query.find(std::string(key));
  if (it == request.query.end() || it->second.empty() || it->second.size() > maxLength)
    throw HttpError(400, "the query must give \"" + std::string(key) + "\" (1 to " +
                             std::to_string(maxLength) + " bytes)");
  return it->second;
}

long long Wire::Integer(const nlohmann::json& object, std::string_view key, long long min,
                        long long max) {
  const auto it = object.find(key);
  // The parser stores non-negative integers as unsigned, so the upper bound is compared unsigned
  // first: 18446744073709551615 would read as -1 through get<long long>. A float such as 1.0 is
  // refused too.
  if (it == object.end() || !it->is_number_integer() ||
      (it->is_number_unsigned() &&
       it->get<unsigned long long>() > static_cast<unsigned long long>(max)) ||
      it->get<long long>() < min || it->get<long long>() > max)
    throw HttpError(400, "\"" + std::string(key) + "\" must be a whole number from " +
                             std::to_string(min) + " to " + std::to_string(max));
  return it->get<long long>();
}

bool Wire::Flag(const nlohmann::json& object, std::string_view key, bool fallback) {
  const auto it = object.find(key);
  // Only an absent member takes the fallback; an explicit null is present but not boolean, so it
  // gets the 400.
  if (it == object.end()) return fallback;
  if (!it->is_boolean()) throw HttpError(400, "\"" + std::string(key) + "\" must be true or false");
  return it->get<bool>();
}

std::string Wire::Secret(const nlohmann::json& object, std::string_view key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

bool Wire::IsHex(std::string_view text, std::size_t bytes) {
  if (text.size() != bytes * 2) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

Response Wire::Json(const nlohmann::json& body, int status) {
  Response response;
  response.status = status;
  // With replace, invalid UTF-8 in a string becomes U+FFFD; the default handler would make dump
  // throw.
  response.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return response;
}

Response Wire::Error(int status, std::string_view message) {
  return Json({{api::kError, message}}, status);
}

}  // namespace ra::services
