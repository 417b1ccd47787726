/*
 * Makes JSON requests to the game's services through HttpClient and reads fields out of the
 * answers. Configured supplies the base URL and timeouts, Exchange does one blocking request and
 * folds transport failures and non-2xx statuses into one error text, and Call hands that same
 * exchange to Run. The field readers share Member: a missing or null field yields an empty value,
 * while one of the wrong kind throws std::runtime_error.
 */
#include "platform/services/ServiceHttp.h"

#include <stdexcept>

#include "platform/engine/Strings.h"
#include "platform/services/Config.h"
#include "platform/services/api/ServicesApi.h"

namespace ra {

ServiceHttp::Endpoint ServiceHttp::Configured() {
  Endpoint endpoint;
  // Exchange joins base and path by plain concatenation, so trailing slashes are cut here to avoid
  // a double one.
  endpoint.baseUrl = Config::GetString("services.url", "http://127.0.0.1:8080");
  while (endpoint.baseUrl.ends_with('/')) endpoint.baseUrl.pop_back();
  endpoint.timeouts.connectSeconds = Config::GetDouble("services.connectTimeoutSeconds", 5);
  endpoint.timeouts.readSeconds = Config::GetDouble("services.readTimeoutSeconds", 10);
  endpoint.timeouts.totalSeconds = Config::GetDouble("services.requestTimeoutSeconds", 15);
  return endpoint;
}

ServiceReply ServiceHttp::Exchange(const Endpoint& endpoint, const std::string& method,
                                   const std::string& pathAndQuery, const std::string& bearer,
                                   const nlohmann::json& body) {
  HttpRequest request;
  request.method = method;
  request.url = endpoint.baseUrl + pathAndQuery;
  if (!bearer.empty())
    request.headers.emplace_back(std::string(api::kAuthorizationHeader),
                                 Str(api::kBearerPrefix, bearer));
  // HttpClient::Exchange sends the body and its content type for POST only; with another method
  // they are dropped.
  if (!body.is_null()) {
    request.body = body.dump();
    request.contentType = "application/json";
  } else if (method == "POST") {
    request.contentType = "application/json";
  }
  const HttpResponse response = HttpClient::Exchange(request, endpoint.timeouts);
  ServiceReply reply;
  reply.status = response.status;
  reply.body = response.body;
  // Text that is not JSON, an empty body included, becomes null instead of throwing. On a 2xx
  // status that leaves the error empty, and the field readers then see every field as absent.
  reply.json = nlohmann::json::parse(response.body, nullptr, /*allow_exceptions=*/false);
  if (reply.json.is_discarded()) reply.json = nullptr;
  // Checked before the status: a request that got no answer has status 0, which the next branch
  // would report as a refusal.
  if (!response.error.empty()) {
    reply.error = response.error;
  } else if (response.status < 200 || response.status > 299) {
    // The services explain a refusal in {"error": ...}; anything else gets the status alone.
    if (reply.json.is_object() && reply.json.contains(api::kError) &&
        reply.json[api::kError].is_string())
      reply.reason = reply.json[api::kError];
    // The query is left out of the message: "/a?b=1" is reported as "/a".
    reply.error = Str(method, " ", pathAndQuery.substr(0, pathAndQuery.find('?')), ": ",
                      response.status, reply.reason.empty() ? "" : Str(" ", reply.reason));
  }
  return reply;
}

std::shared_ptr<Async<ServiceReply>> ServiceHttp::Call(const std::string& method,
                                                       const std::string& pathAndQuery,
                                                       const std::string& bearer,
                                                       const nlohmann::json& body) {
  // The settings are read when the call is made and travel with the job, so a later change does
  // not affect it.
  return Run<ServiceReply>([endpoint = Configured(), method, pathAndQuery, bearer, body] {
    return Exchange(endpoint, method, pathAndQuery, bearer, body);
  });
}

std::string ServiceHttp::Escape(std::string_view value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because isalnum must not get a negative value and the shift must give an index from
  // 0 to 15. A space (0x20) becomes "%20", and a UTF-8 character is escaped byte by byte.
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 15]);
    }
  }
  return out;
}

// The result refers into the given object or to a shared null, so the object must outlive it.
const nlohmann::json& ServiceHttp::Member(const nlohmann::json& object, std::string_view key) {
  static const nlohmann::json kAbsent;
  if (object.is_null()) return kAbsent;
  if (!object.is_object())
    throw std::runtime_error(Str("the answer holding \"", key, "\" is no JSON object"));
  const auto it = object.find(key);
  return it == object.end() ? kAbsent : *it;
}

std::string ServiceHttp::Text(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json& field = Member(object, key);
  if (field.is_null()) return "";
  if (!field.is_string()) throw std::runtime_error(Str("\"", key, "\" is not text"));
  return field.get<std::string>();
}

bool ServiceHttp::Flag(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json& field = Member(object, key);
  if (field.is_null()) return false;
  if (!field.is_boolean()) throw std::runtime_error(Str("\"", key, "\" is not true or false"));
  return field.get<bool>();
}

// An absent field gives 0 even when 0 lies outside min to max. A number written as 5.0 is refused,
// since it parses as floating point.
long long ServiceHttp::IntegerIn(const nlohmann::json& object, std::string_view key, long long min,
                                 long long max) {
  const nlohmann::json& field = Member(object, key);
  if (field.is_null()) return 0;
  // An unsigned above the largest long long would wrap on the signed read.
  if (!field.is_number_integer() ||
      (field.is_number_unsigned() &&
       field.get<unsigned long long>() > static_cast<unsigned long long>(max)) ||
      field.get<long long>() < min || field.get<long long>() > max)
    throw std::runtime_error(Str("\"", key, "\" is not a whole number from ", min, " to ", max));
  return field.get<long long>();
}

// Absent gives a shared empty array, so callers can loop without a check; the elements' own types
// are not checked.
const nlohmann::json& ServiceHttp::List(const nlohmann::json& object, std::string_view key) {
  static const nlohmann::json kNone = nlohmann::json::array();
  const nlohmann::json& field = Member(object, key);
  if (field.is_null()) return kNone;
  if (!field.is_array()) throw std::runtime_error(Str("\"", key, "\" is not a list"));
  return field;
}

}  // namespace ra
