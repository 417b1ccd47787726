#pragma once
// The game's named materials, defined in content/materials.json:
//
//   { "arena_floor": { "shader": "Standard", "_Color": [0.3, 0.3, 0.35],
//                      "_MainTex": "textures/floor.png" },
//     "track":       { "shader": "Track", "_MainTex": "textures/track.png",
//                      "UW_offset": [0, 0, 0, 0] } }
//
// "shader" defaults to "Standard". Every other key sets a property: a number sets a float,
// a string a texture (a PNG or JPEG path under content/), an array or "#rrggbb" a colour or,
// for properties the shader declares as vectors, a vector.
//
// Find returns one shared Material per name and content folder. Thread-safe: content checks
// resolve materials on the scene-loading thread.

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Material.h"

namespace ra {

class MaterialLibrary {
 public:
  // Null with `error` set (naming content/materials.json and the entry) when the name is not
  // defined or its definition is broken.
  static std::shared_ptr<Material> Find(std::string_view name, std::string& error);
  // True when content/materials.json defines `name` (nothing is built).
  static bool Defines(std::string_view name);
};

}  // namespace ra
