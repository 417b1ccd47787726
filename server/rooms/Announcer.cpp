/*
 * Posts this server's entry to the services over HTTP from a background thread. Run loops over
 * AnnounceOnce, which returns each outcome as text, empty for success, and prints only when that
 * text changes. The destructor sets stop_, wakes the loop and joins.
 */
#include "Announcer.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/services/api/ServicesApi.h"

namespace ra::rooms {

// thread_ is declared last, so every member Run uses is built before it starts.
Announcer::Announcer(AnnounceSettings settings, std::function<int()> load)
    : settings_(std::move(settings)), load_(std::move(load)), thread_([this] { Run(); }) {}

Announcer::~Announcer() {
  {
    // Without the lock, the change could fall between the loop's check and its sleep, and the
    // notify would be missed.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Announcer::Run() {
  // Matches no outcome, so a first success, the empty string, is printed too.
  std::string lastProblem = "not announced yet";
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // Unlocked while posting, so the destructor can set stop_ meanwhile; its join still waits for
    // the request.
    lock.unlock();
    const std::string problem = AnnounceOnce();
    if (problem != lastProblem) {
      if (problem.empty())
        std::printf("robot-arena-rooms: in the room directory of %s as %s (%s:%d)\n",
                    settings_.servicesUrl.c_str(), settings_.serverId.c_str(),
                    settings_.host.c_str(), settings_.port);
      else
        std::printf("robot-arena-rooms: announcing to %s failed: %s; trying every %d s\n",
                    settings_.servicesUrl.c_str(), problem.c_str(), api::kRoomAnnounceSeconds);
      std::fflush(stdout);
      lastProblem = problem;
    }
    lock.lock();
    wake_.wait_for(lock, std::chrono::seconds(api::kRoomAnnounceSeconds), [this] { return stop_; });
  }
}

std::string Announcer::AnnounceOnce() {
  httplib::Client client(settings_.servicesUrl);
  if (!client.is_valid()) return "the services URL is not http://host:port";
  // Within two beats, so a dead services process costs an announcement or two, not the entry.
  client.set_connection_timeout(0, 500'000);
  client.set_read_timeout(1, 500'000);
  client.set_bearer_token_auth(settings_.operatorKey);
  const nlohmann::json body = {{api::kServerId, settings_.serverId},
                               {api::kHost, settings_.host},
                               {api::kPort, settings_.port},
                               {api::kCapacity, settings_.capacity},
                               {api::kLoad, load_()}};
  const auto result =
      client.Post(std::string(api::kRoomAnnouncePath), body.dump(), "application/json");
  // Empty when no HTTP response came, as after a timeout; the status can be read only past this
  // check.
  if (!result) return "no answer (" + httplib::to_string(result.error()) + ")";
  if (result->status != 200)
    return "answered " + std::to_string(result->status) + " " + result->body.substr(0, 200);
  return "";
}

}  // namespace ra::rooms
