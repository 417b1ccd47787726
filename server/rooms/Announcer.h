#pragma once
// Announcer: keeps this room server in the services' room directory. Every
// api::kRoomAnnounceSeconds a thread of its own posts the server's id, public address,
// capacity and load with the operator key; the directory forgets a server that stops, so a
// server that dies or loses the services drops out by itself and new matches go elsewhere.
// A failed announcement is logged when the state changes (not every time) and tried again at
// the next beat; nothing here ever blocks the rooms' thread.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace ra::rooms {

struct AnnounceSettings {
  std::string servicesUrl;  // http://host:port of the services (their balancer)
  std::string operatorKey;
  std::string serverId;
  std::string host;  // the address players reach this server at
  int port = 0;
  int capacity = 0;  // players
};

class Announcer {
 public:
  // `load` is read on the announcer's thread: it must be safe to call from there.
  Announcer(AnnounceSettings settings, std::function<int()> load);
  ~Announcer();
  Announcer(const Announcer&) = delete;
  Announcer& operator=(const Announcer&) = delete;

 private:
  void Run();
  // One announcement; the reason it failed, or "".
  std::string AnnounceOnce();

  AnnounceSettings settings_;
  std::function<int()> load_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace ra::rooms
