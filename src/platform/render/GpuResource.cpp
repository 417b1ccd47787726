#include "platform/render/GpuResource.h"

#include <atomic>
#include <mutex>

namespace ra {

namespace {
std::atomic<std::uint64_t> g_nextSerial{1};
std::mutex g_releasedMutex;
// Never destroyed: resources held by other statics (the shared primitives, the texture
// cache) die at exit after any ordinary static would be gone, and still report here.
std::vector<std::uint64_t>& Released() {
  static auto* list = new std::vector<std::uint64_t>;
  return *list;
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
