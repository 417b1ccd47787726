// Wavefront OBJ reading for Mesh::LoadObj / ParseObj. Supported: v, vt, vn and f with
// v, v/vt, v//vn and v/vt/vn corners, negative (relative) indices, polygons of any size.
// Everything else (materials, groups, smoothing) is ignored.

#include <charconv>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <tuple>

#include "platform/render/Mesh.h"

namespace ra {

namespace {

bool ParseFloats(std::string_view rest, float* out, int count) {
  for (int i = 0; i < count; ++i) {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    auto r = std::from_chars(rest.data(), rest.data() + rest.size(), out[i]);
    if (r.ec != std::errc()) return false;
    rest.remove_prefix(static_cast<std::size_t>(r.ptr - rest.data()));
  }
  return true;
}

// One "a/b/c" corner; 0 means absent. Indices are resolved against the current counts.
bool ParseCorner(std::string_view token, const int counts[3], int out[3]) {
  out[0] = out[1] = out[2] = 0;  // a corner that stops early ("7", "7/2") has no more parts
  for (int k = 0; k < 3; ++k) {
    std::size_t slash = token.find('/');
    std::string_view part = token.substr(0, slash);
    if (!part.empty()) {
      int v = 0;
      auto r = std::from_chars(part.data(), part.data() + part.size(), v);
      if (r.ec != std::errc() || r.ptr != part.data() + part.size() || v == 0) return false;
      if (v < 0) v = counts[k] + v + 1;
      if (v < 1 || v > counts[k]) return false;
      out[k] = v;
    } else if (k == 0) {
      return false;  // a corner needs its position
    }
    if (slash == std::string_view::npos) break;
    token.remove_prefix(slash + 1);
  }
  return true;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::ParseObj(std::string_view text, const std::string& source,
                                     std::string& error) {
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  std::vector<Vector3> outPos, outNrm;
  std::vector<Vector2> outUv;
  std::vector<std::uint32_t> tris;
  std::map<std::tuple<int, int, int>, std::uint32_t> corners;
  bool anyNormals = false;

  int lineNo = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    auto fail = [&](const std::string& what) {
      error = source + ":" + std::to_string(lineNo) + ": " + what;
      return nullptr;
    };
    const std::size_t space = line.find_first_of(" \t");
    const std::string_view tag = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space);
    if (tag == "v" || tag == "vn") {
      float f[3];
      if (!ParseFloats(rest, f, 3))
        return fail("expected three numbers after '" + std::string(tag) + "'");
      // Right-handed file, left-handed engine: mirror x.
      (tag == "v" ? positions : normals).push_back({-f[0], f[1], f[2]});
    } else if (tag == "vt") {
      float f[2];
      if (!ParseFloats(rest, f, 2)) return fail("expected two numbers after 'vt'");
      uvs.push_back({f[0], f[1]});
    } else if (tag == "f") {
      const int counts[3] = {static_cast<int>(positions.size()), static_cast<int>(uvs.size()),
                             static_cast<int>(normals.size())};
      std::vector<std::uint32_t> face;
      std::istringstream tokens{std::string(rest)};
      std::string token;
      while (tokens >> token) {
        int idx[3];
        if (!ParseCorner(token, counts, idx))
          return fail("bad face corner '" + token + "' (indices must name earlier v/vt/vn)");
        auto key = std::make_tuple(idx[0], idx[1], idx[2]);
        auto it = corners.find(key);
        if (it == corners.end()) {
          outPos.push_back(positions[static_cast<std::size_t>(idx[0] - 1)]);
          outUv.push_back(idx[1] ? uvs[static_cast<std::size_t>(idx[1] - 1)] : Vector2{});
          outNrm.push_back(idx[2] ? normals[static_cast<std::size_t>(idx[2] - 1)] : Vector3{});
          anyNormals = anyNormals || idx[2] != 0;
          it = corners.emplace(key, static_cast<std::uint32_t>(outPos.size() - 1)).first;
        }
        face.push_back(it->second);
      }
      if (face.size() < 3) return fail("a face needs at least three corners");
      // Fan the polygon, each triangle wound back: mirroring x changes the coordinates'
      // handedness, not which way a face looks, so a face the file winds counter-clockwise
      // seen from its front still runs counter-clockwise from there, and the engine's fronts
      // are clockwise. Kept as the file ran, every model would show its inside.
      for (std::size_t i = 1; i + 1 < face.size(); ++i)
        tris.insert(tris.end(), {face[0], face[i + 1], face[i]});
    }
    if (end == text.size()) break;
  }
  if (tris.empty()) {
    error = source + ": no faces";
    return nullptr;
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = source;
  mesh->SetVertices(std::move(outPos));
  mesh->SetUVs(std::move(outUv));
  mesh->SetTriangles(std::move(tris));
  if (anyNormals)
    mesh->SetNormals(std::move(outNrm));
  else
    mesh->RecalculateNormals();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::LoadObj(const std::filesystem::path& file, std::string& error) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<Mesh>> cache;
  const std::filesystem::path key = file.lexically_normal();
  std::lock_guard lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::ifstream in(key, std::ios::binary);
  if (!in) {
    error = "cannot read " + key.string() + ": no such file";
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto mesh = ParseObj(text.str(), key.string(), error);
  if (mesh) cache.emplace(key, mesh);
  return mesh;
}

}  // namespace ra
