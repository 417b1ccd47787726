#pragma once
// Identity of a CPU-side resource (mesh, texture) for the GPU backend. Each resource gets a
// serial number that is never reused and a version that grows with every change of its
// data; the backend keeps its GPU copy by serial and uploads again when the version moved.
// When a resource dies its serial goes on a release list that the backend drains on the main
// thread, so resources may be created and destroyed on any thread (content checks decode
// images on the scene-loading thread) without touching GPU state there.

#include <cstdint>
#include <vector>

namespace ra {

class GpuResource {
 public:
  GpuResource();
  GpuResource(const GpuResource& other);             // a copy is a new resource
  GpuResource& operator=(const GpuResource& other);  // keeps its serial, takes a new version
  ~GpuResource();

  std::uint64_t serial() const { return serial_; }
  std::uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }

  // Serials released since the last call (backend only).
  static std::vector<std::uint64_t> TakeReleased();

 private:
  std::uint64_t serial_;
  std::uint64_t version_ = 1;
};

}  // namespace ra
