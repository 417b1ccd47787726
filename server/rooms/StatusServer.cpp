/*
 * Serves two read-only texts over HTTP: the metrics, swapped in under a mutex by Publish, and the
 * instance id. Start binds on the caller's thread, then hands listening to a background thread
 * that the destructor ends.
 */
#include "StatusServer.h"

#include <httplib.h>

namespace ra::rooms {

StatusServer::StatusServer(std::string instanceId)
    : instanceId_(std::move(instanceId)), http_(std::make_unique<httplib::Server>()) {
  http_->set_read_timeout(2, 0);
  http_->set_write_timeout(2, 0);
  http_->set_keep_alive_timeout(2);
  http_->set_payload_max_length(0);
  http_->Get("/metrics", [this](const httplib::Request&, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    response.set_content(metrics_, "text/plain; version=0.0.4");
    // The services' operator page reads it from its own origin; the figures are public.
    response.set_header("Access-Control-Allow-Origin", "*");
  });
  http_->Get("/instance", [this](const httplib::Request&, httplib::Response& response) {
    // No lock here: the id is set in the constructor and not written again.
    response.set_content(instanceId_, "text/plain");
  });
}

StatusServer::~StatusServer() {
  // Joinable only once Start has succeeded; join waits for listen_after_bind to return, so stop
  // comes first.
  if (thread_.joinable()) {
    http_->stop();
    thread_.join();
  }
}

bool StatusServer::Start(const std::string& address, std::uint16_t port, std::string& error) {
  // Both binds reduce to one int: the port, or -1 on failure. A taken 8080 gives -1.
  const int bound = port == 0 ? http_->bind_to_any_port(address)
                              : (http_->bind_to_port(address, port) ? port : -1);
  if (bound <= 0) {
    error = "cannot open the status port " + address + ":" + std::to_string(port) +
            " (in use? pick another with --status-port)";
    return false;
  }
  port_ = static_cast<std::uint16_t>(bound);
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  return true;
}

void StatusServer::Publish(std::string metrics) {
  std::lock_guard lock(mutex_);
  metrics_ = std::move(metrics);
}

}  // namespace ra::rooms
