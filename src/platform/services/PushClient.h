#pragma once
// The push-messaging client: a device token from the push service, then one server-sent-event
// stream for it, read on a thread of its own and reconnected after a drop (a randomised wait
// that grows while attempts fail and honours a Retry-After: ReconnectBackoff; each wait is
// logged on the main thread). A reconnect sends the id of the last event read, which tells the
// service that everything up to it arrived; the rest comes again, so a push may come twice but is
// never lost to a dropped connection. Across runs the game keeps the id of the last push it handled
// and opens the next run's stream with it; without it every push never acknowledged comes again.
// Messages wait in a queue that the game empties on the main thread once a frame, so they are
// handled during the frame like every other service result.
// A token the service refuses (401: it no longer knows it) is not tried again: the stream stops
// and reads as refused until the game connects with another token.
// Bounded against a broken or hostile host: an event longer than 64 KiB (a line that never
// ends) drops the connection, which is opened again, and the error naming the host is logged
// on the main thread; Connect and Disconnect never wait for the reader thread, and when the
// engine goes (the stream is its ServicesSystem's) it gets 0.3 s to end.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AsyncOperation.h"

namespace ra {

class PushClient {
 public:
  struct Message {
    std::string id;  // the event's id: a stream opened with it acknowledges this push and older
    bool hasNotification = false;
    std::string title;
    std::string body;
    std::map<std::string, std::string> data;
  };
  struct TokenResult {
    std::string error;  // empty on success
    std::string token;
  };

  static std::shared_ptr<Async<TokenResult>> RequestToken();
  // Opens the stream for `token`, replacing an open one; `lastEventId` (a Message::id handled in
  // an earlier run, or empty) acknowledges the pushes up to it. Main thread.
  static void Connect(const std::string& token, const std::string& lastEventId = "");
  // Closes the stream; its thread ends on its own, never waited for. Main thread.
  static void Disconnect();
  // True while the stream is open (its answer header came).
  static bool connected();
  // True once the service refused the stream's token; the stream has stopped. Main thread.
  static bool refused();
  // The messages received since the last call, oldest first; logs what went wrong with the
  // stream meanwhile. Main thread.
  static std::vector<Message> TakeMessages();
};

}  // namespace ra
