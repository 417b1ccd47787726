#pragma once
// The time service: an outside service that answers an HTTP GET with the current date and
// time as plain text, "yyyy-MM-dd/HH:mm:ss". Its address and timeouts are build settings
// (config "timeService": "url", "connectTimeoutSeconds", "readTimeoutSeconds").

#include <memory>

#include "platform/engine/AsyncOperation.h"
#include "platform/services/HttpClient.h"

namespace ra {

class TimeService {
 public:
  // Starts one GET of the configured URL; the routine that awaits it keeps the frame loop free.
  static std::shared_ptr<Async<HttpResponse>> Request();
};

}  // namespace ra
