#pragma once
// NetworkStream: the values of one serialization of a view's observed components, in order.
// The owner writes (SendNext), the copy in the other game reads (ReceiveNext) in the same order.

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/network/NetworkClient.h"

namespace ra {

class NetworkStream {
 public:
  explicit NetworkStream(bool writing) : writing_(writing) {}
  NetworkStream(bool writing, std::vector<NetworkValue> values)
      : writing_(writing), values_(std::move(values)) {}

  bool isWriting() const { return writing_; }
  bool isReading() const { return !writing_; }

  // Copied, not moved: GCC 12 at -O3 takes the moved-from variant's string for uninitialised
  // (a false alarm) and the release build's warnings-as-errors stop.
  void SendNext(const NetworkValue& value) { values_.push_back(value); }
  // The next value, or nothing once the stream is used up (a short packet).
  std::optional<NetworkValue> ReceiveNext() {
    if (next_ >= values_.size()) return std::nullopt;
    return values_[next_++];
  }
  const std::vector<NetworkValue>& values() const { return values_; }

 private:
  bool writing_;
  std::vector<NetworkValue> values_;
  std::size_t next_ = 0;
};

// A component that a view observes: it writes its state when the view's owner serializes and
// reads it in the other game.
class NetworkObserved {
 public:
  virtual ~NetworkObserved() = default;
  virtual void OnSerializeView(NetworkStream& stream) = 0;
};

}  // namespace ra
