#include "platform/render/GpuResource.h"

#include <atomic>
#include <mutex>

namespace ra {

namespace {
std::atomic<std::uint64_t> g_nextSerial{1};
std::mutex g_releasedMutex;
std::vector<std::uint64_t>& Released() {
  static std::vector<std::uint64_t> list;
  return list;
}
}  // namespace

GpuResource::GpuResource() : serial_(g_nextSerial++) {}
GpuResource::GpuResource(const GpuResource&) : serial_(g_nextSerial++) {}
GpuResource& GpuResource::operator=(const GpuResource&) {
  MarkChanged();
  return *this;
}
GpuResource::~GpuResource() {
  std::lock_guard lock(g_releasedMutex);
  Released().push_back(serial_);
}

std::vector<std::uint64_t> GpuResource::TakeReleased() {
  std::lock_guard lock(g_releasedMutex);
  std::vector<std::uint64_t> out;
  out.swap(Released());
  return out;
}

}  // namespace ra
