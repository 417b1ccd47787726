/*
 * Starts an HTTP GET with the address and timeouts asked from Config on each call, defaulting to 5
 * seconds to connect and 10 to read.
 */
#include "platform/services/TimeService.h"

#include "platform/services/Config.h"

namespace ra {

std::shared_ptr<Async<HttpResponse>> TimeService::Request() {
  HttpClient::Timeouts timeouts;
  timeouts.connectSeconds = Config::GetDouble("timeService.connectTimeoutSeconds", 5);
  timeouts.readSeconds = Config::GetDouble("timeService.readTimeoutSeconds", 10);
  return HttpClient::Get(Config::GetString("timeService.url", "http://127.0.0.1:8080/time"),
                         timeouts);
}

}  // namespace ra
