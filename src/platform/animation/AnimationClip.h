#pragma once
// AnimationClip: transform keyframes for parts of an object, and events that call a method of
// the animated object's components at a moment of the clip. Clips are content files,
// content/animations/<name>.json:
//
//   { "length": 0.6, "loop": false,
//     "curves": [ {"path": "WL", "property": "rotation", "keys": [[0, [0,0,0]], [0.3, [0,0,-70]]]} ],
//     "events": [ {"time": 0.6, "method": "AllowHittingAgain"} ] }
//
// "path" names a descendant of the animated object ("" for itself); "property" is
// "position", "rotation" (Euler degrees) or "scale", all local. Keys are [seconds, [x,y,z]]
// in time order and are interpolated linearly (rotations by slerp, so keep neighbouring
// rotation keys less than 180 degrees apart).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector.h"

namespace ra {

class AnimationClip {
 public:
  enum class Property { Position, Rotation, Scale };
  struct Key {
    float time;
    Vector3 value;
  };
  struct Curve {
    std::string path;
    Property property = Property::Position;
    std::vector<Key> keys;
  };
  struct ClipEvent {
    float time;
    std::string method;
  };

  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<Curve> curves;
  std::vector<ClipEvent> events;

  // Loads and caches content/animations/<name>.json; null (and an error naming the file and
  // the JSON path) when it is missing or malformed.
  static std::shared_ptr<const AnimationClip> Load(std::string_view name);
  // Forgets cached clips (the content folder changed).
  static void ClearCache();

  static Vector3 SampleVector(const Curve& c, float t);
  static Quaternion SampleRotation(const Curve& c, float t);
};

}  // namespace ra
