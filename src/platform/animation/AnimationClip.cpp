/*
 * Loads animation clips from JSON, keeps them in a cache by name, and works out a curve's value at
 * a given time. Load sends the file through Parse, which stops at the first problem, so a clip is
 * handed out whole or not at all. The samplers rely on what Parse enforces: at least one key per
 * curve, in time order.
 */
#include "platform/animation/AnimationClip.h"

#include <map>
#include <mutex>

#include "platform/content/Content.h"
#include "platform/content/FieldCodec.h"
#include "platform/engine/Debug.h"

namespace ra {

namespace {

// The std::less<> comparator lets Load search by string_view without building a string first.
std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> cache;
  return cache;
}

bool ReadVec(const nlohmann::json& j, Vector3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (auto& v : j)
    if (!FitsFloat(v)) return false;
  // out is written only once all three numbers have passed, so a failed read leaves it untouched.
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  return true;
}

// Parses a clip; on a problem returns the JSON path and the reason.
bool Parse(const nlohmann::json& j, AnimationClip& clip, std::string& where, std::string& why) {
  // These returns use the comma operator: where and why are assigned, then false is returned. An
  // empty path means the document root. The clip may be half filled by then, and Load drops it.
  // Absent optional members keep the clip's defaults.
  if (!j.is_object()) return where = "", why = "expected an object", false;
  if (j.contains("length")) {
    if (!FitsFloat(j["length"]) || j["length"].get<float>() < 0)
      return where = "/length", why = "expected a number of seconds, 0 or more", false;
    clip.length = j["length"].get<float>();
  }
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) return where = "/loop", why = "expected true or false", false;
    clip.loop = j["loop"].get<bool>();
  }
  if (j.contains("curves")) {
    if (!j["curves"].is_array()) return where = "/curves", why = "expected an array", false;
    for (std::size_t i = 0; i < j["curves"].size(); ++i) {
      const auto& cj = j["curves"][i];
      std::string at = "/curves/" + std::to_string(i);
      AnimationClip::Curve c;
      if (!cj.is_object()) return where = at, why = "expected an object", false;
      if (cj.contains("path")) {
        if (!cj["path"].is_string()) return where = at + "/path", why = "expected text", false;
        c.path = cj["path"].get<std::string>();
      }
      // A missing property reads as "", which matches none of the names and ends in the same error
      // as an unknown one.
      std::string prop = cj.value("property", "");
      if (prop == "position")
        c.property = AnimationClip::Property::Position;
      else if (prop == "rotation")
        c.property = AnimationClip::Property::Rotation;
      else if (prop == "scale")
        c.property = AnimationClip::Property::Scale;
      else
        return where = at + "/property", why = "expected \"position\", \"rotation\" or \"scale\"",
               false;
      // Sample takes the first and last key without checking, so a curve without keys must not get
      // through.
      if (!cj.contains("keys") || !cj["keys"].is_array() || cj["keys"].empty())
        return where = at + "/keys", why = "expected a non-empty array of [seconds, [x, y, z]]",
               false;
      for (std::size_t k = 0; k < cj["keys"].size(); ++k) {
        const auto& kj = cj["keys"][k];
        AnimationClip::Key key{};
        if (!kj.is_array() || kj.size() != 2 || !FitsFloat(kj[0]) || !ReadVec(kj[1], key.value))
          return where = at + "/keys/" + std::to_string(k), why = "expected [seconds, [x, y, z]]",
                 false;
        key.time = kj[0].get<float>();
        // Equal times are allowed, which lets a curve jump from one value to another at a single
        // moment.
        if (!c.keys.empty() && key.time < c.keys.back().time)
          return where = at + "/keys/" + std::to_string(k), why = "keys must be in time order",
                 false;
        c.keys.push_back(key);
      }
      clip.curves.push_back(std::move(c));
    }
  }
  if (j.contains("events")) {
    if (!j["events"].is_array()) return where = "/events", why = "expected an array", false;
    for (std::size_t i = 0; i < j["events"].size(); ++i) {
      const auto& ej = j["events"][i];
      // Presence is tested before each member is read, because indexing a const JSON object with a
      // missing key is undefined. Event times are neither ordered nor compared with the clip's
      // length.
      if (!ej.is_object() || !ej.contains("time") || !FitsFloat(ej["time"]) ||
          !ej.contains("method") || !ej["method"].is_string())
        return where = "/events/" + std::to_string(i),
               why = "expected {\"time\": seconds, \"method\": name}", false;
      clip.events.push_back({ej["time"].get<float>(), ej["method"].get<std::string>()});
    }
  }
  return true;
}

// Shared by both samplers: make turns a key's stored vector into the result type and lerp blends
// two such results. Times outside the keys hold the first or last value.
template <class T, class Lerp>
T Sample(const AnimationClip::Curve& c, float t, Lerp lerp, T (*make)(Vector3)) {
  const auto& k = c.keys;
  if (t <= k.front().time) return make(k.front().value);
  if (t >= k.back().time) return make(k.back().value);
  for (std::size_t i = 1; i < k.size(); ++i)
    if (t <= k[i].time) {
      // With keys at 1 and 3 seconds, t = 1.5 gives a span of 2 and u = 0.25. The first key at or
      // after t ends the search, so with keys at 0, 1, 1 and 2, t = 1 gives the second key's value
      // and any later time blends from the third.
      float span = k[i].time - k[i - 1].time;
      float u = span > 0 ? (t - k[i - 1].time) / span : 1.0f;
      return lerp(make(k[i - 1].value), make(k[i].value), u);
    }
  return make(k.back().value);
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view name) {
  auto& cache = Cache();
  // A null result is cached too, so a clip that is absent or badly formed is not read or logged
  // again until ClearCache.
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::string rel = "animations/" + std::string(name) + ".json";
  std::shared_ptr<const AnimationClip> result;
  if (auto j = Content::ReadJson(rel)) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::string(name);
    std::string where, why;
    if (Parse(*j, *clip, where, why))
      result = clip;
    else
      Debug::LogError(Content::DisplayName(rel) + ": " + where + ": " + why);
  }
  cache.emplace(std::string(name), result);
  return result;
}

// Clips already handed out stay alive through their shared pointers; the next Load of a name reads
// its file again.
void AnimationClip::ClearCache() { Cache().clear(); }

Vector3 AnimationClip::SampleVector(const Curve& c, float t) {
  return Sample<Vector3>(
      c, t, [](Vector3 a, Vector3 b, float u) { return Vector3::Lerp(a, b, u); },
      [](Vector3 v) { return v; });
}

// Rotation keys hold Euler angles, converted to quaternions before blending, so the path between
// two keys is one turn and not three angles blended separately. The curve must have at least one
// key.
Quaternion AnimationClip::SampleRotation(const Curve& c, float t) {
  return Sample<Quaternion>(
      c, t, [](Quaternion a, Quaternion b, float u) { return Quaternion::Slerp(a, b, u); },
      [](Vector3 e) { return Quaternion::Euler(e); });
}

}  // namespace ra
