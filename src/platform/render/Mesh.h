#pragma once
// Triangle mesh data: positions, normals, texture coordinates, optional vertex colours and
// triangles (three indices each, clockwise seen from the front, as the left-handed engine
// draws them). Setters mark the mesh changed so the GPU copy is refreshed at next use.
//
// Primitive meshes (shared, made once): "cube" (1x1x1), "sphere" (diameter 1), "cylinder"
// (diameter 1, height 2), "capsule" (diameter 1, height 2), "plane" (10x10 in x-z, facing
// +y), "quad" (1x1 in x-y, facing -z, towards a default camera) and "wedge" (a 1x1x1 ramp
// rising from -z to +z), all centred on the origin. OBJ files load through LoadObj.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Vector.h"
#include "platform/render/GpuResource.h"

namespace ra {

struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
};

class Mesh {
 public:
  std::string name;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<std::uint32_t>& triangles() const { return triangles_; }
  const Bounds& bounds() const { return bounds_; }

  void SetVertices(std::vector<Vector3> v);
  void SetNormals(std::vector<Vector3> n);
  void SetUVs(std::vector<Vector2> uv);
  void SetColors(std::vector<Color> c);
  void SetTriangles(std::vector<std::uint32_t> t);
  void Clear();
  // Flat-shaded normals from the triangles (each vertex takes its last triangle's normal).
  void RecalculateNormals();
  void RecalculateBounds();

  const GpuResource& gpu() const { return gpu_; }

  // The arrays the GPU draws from: one interleaved vertex per position (missing normals,
  // coordinates and colours read as zero, zero and white) and the triangles whose indices
  // lie inside the vertex list. Built on first use after a change and kept; thread-safe, so
  // a background scene load prepares them and the main thread only copies them to the GPU.
  struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
  };
  struct GpuData {
    std::uint64_t version = 0;  // gpu().version() it was built from
    std::vector<GpuVertex> vertices;
    std::vector<std::uint32_t> indices;
  };
  std::shared_ptr<const GpuData> gpuData() const;

  // A shared primitive by name, or null for an unknown name.
  static std::shared_ptr<Mesh> Primitive(std::string_view name);
  static const char* PrimitiveNames();  // "cube, sphere, ..." for messages
  // Reads a Wavefront OBJ file (v, vt, vn, f; polygons are fanned into triangles). OBJ files
  // are right-handed, so x is mirrored to fit the left-handed engine. Null with `error`
  // naming the file and line on failure. Each file is read once and shared; thread-safe.
  static std::shared_ptr<Mesh> LoadObj(const std::filesystem::path& file, std::string& error);
  // Parses OBJ text; `source` names it in errors.
  static std::shared_ptr<Mesh> ParseObj(std::string_view text, const std::string& source,
                                        std::string& error);

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<std::uint32_t> triangles_;
  Bounds bounds_;
  GpuResource gpu_;
  mutable std::shared_ptr<const GpuData> gpuData_;  // under a lock shared by all meshes
};

}  // namespace ra
