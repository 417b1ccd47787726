/*
 * Turns request bodies and query parameters into checked values, and builds JSON answers. Object
 * parses the body, and the field readers then take members from its result, throwing HttpError 400
 * at the first one that does not fit. Secret differs by returning "" instead of throwing.
 */
#include "Wire.h"

#include "platform/services/api/ServicesApi.h"

namespace ra::services {

nlohmann::json Wire::Object(const Request& request) {
  if (request.body.empty()) return nlohmann::json::object();
  // Without exceptions, a syntax error gives a discarded value that is not an object, so it ends
  // in the same 400 as an array or a number.
  nlohmann::json body = nlohmann::json::parse(request.body, nullptr, /*allow_exceptions=*/false);
  if (!body.is_object()) throw HttpError(400, "the request body must be a JSON object");
  return body;
}

std::string Wire::Text(const nlohmann::json& object, std::string_view key, std::size_t maxLength) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string())
    throw HttpError(400, "\"" + std::string(key) + "\" must be given as text");
  std::string text = it->get<std::string>();
  if (text.empty() || text.size() > maxLength)
    throw HttpError(
        400, "\"" + std::string(key) + "\" must hold 1 to " + std::to_string(maxLength) + " bytes");
  // The char is unsigned so that UTF-8 bytes from 0x80 up do not turn negative and count as
  // control characters.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f)
      throw HttpError(400, "\"" + std::string(key) + "\" must not hold control characters");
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
  // The unsigned test comes first because a number above the signed range would wrap:
  // 18446744073709551615 would read as -1. A value written as 1.0 is stored as floating point and
  // refused.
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
  // Only a missing member takes the fallback; an explicit null is refused below.
  if (it == object.end()) return fallback;
  if (!it->is_boolean()) throw HttpError(400, "\"" + std::string(key) + "\" must be true or false");
  return it->get<bool>();
}

std::string Wire::Secret(const nlohmann::json& object, std::string_view key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// For 2 bytes, "0aff" passes while "0AFF" and "aff" do not.
bool Wire::IsHex(std::string_view text, std::size_t bytes) {
  if (text.size() != bytes * 2) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

Response Wire::Json(const nlohmann::json& body, int status) {
  Response response;
  response.status = status;
  // Invalid UTF-8 is replaced, since dump would otherwise throw while the answer is being built.
  response.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return response;
}

Response Wire::Error(int status, std::string_view message) {
  return Json({{api::kError, message}}, status);
}

}  // namespace ra::services
