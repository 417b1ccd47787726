#pragma once
// Shaders, found by name. Each names the material properties it reads, with their defaults,
// so a material that never set a property still draws (and reads back) sensibly.
//
//   "Standard"   lit by the directional light: _MainTex (white), _Color (white)
//   "Unlit"      _MainTex, _Color, no lighting
//   "Store"      the shop's display shader: lit _MainTexture and _Color, drawn only where the
//                world height lies in [_BottomLimit, _TopLimit], so models scrolled out of a
//                shop list vanish at its edges
//   "Track"      "Standard" with the texture shifted by the vector UW_offset (x, y), for
//                crawler tracks whose texture scrolls
//   "Particles"  unlit, alpha-blended, tinted by vertex colours: _MainTex, _Color (trails and
//                particle effects that cover what is behind them: smoke, dust)
//   "Particles/Additive"  the same, added onto what is behind: glowing effects (fire, sparks,
//                flashes) that brighten the scene and never darken it, in any draw order
//   "Transparent"  "Standard" blended over what is behind by its alpha (_Color's times
//                _MainTex's): solid things made see-through, such as a wall faded while it
//                stands between the camera and the player's robot

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Vector.h"

namespace ra {

enum class ShaderPropertyType { Float, Color, Vector, Texture };
// How a shader's colour meets what is already drawn: replaces it (writing depth), is blended
// over it by alpha, or is added to it scaled by alpha.
enum class ShaderBlend { Opaque, Alpha, Additive };

struct ShaderProperty {
  std::string name;
  ShaderPropertyType type;
  Vector4 defaultValue;  // Float: x; Color: rgba; Vector: xyzw; Texture: white when unset
};

class Shader {
 public:
  // Null when no shader has that name.
  static const Shader* Find(std::string_view name);
  static std::string Names();  // "Standard, Unlit, ..." for messages

  const std::string& name() const { return name_; }
  const std::vector<ShaderProperty>& properties() const { return properties_; }
  const ShaderProperty* property(std::string_view name) const;
  // Blended (by alpha or added), drawn after opaque geometry, back to front, without writing
  // depth.
  bool transparent() const { return blend_ != ShaderBlend::Opaque; }
  ShaderBlend blend() const { return blend_; }
  bool cullBackFaces() const { return cull_; }
  const std::string& fragmentSource() const { return fragment_; }
  // Every shader shares one vertex stage (see Shader.cpp).
  static const std::string& vertexSource();
  // The UI pass's own program (ImGui draw lists, clipped per fragment): not a material shader.
  static const std::string& uiVertexSource();
  static const std::string& uiFragmentSource();

  Shader(std::string name, std::vector<ShaderProperty> properties, std::string fragment,
         ShaderBlend blend, bool cull);

 private:
  std::string name_;
  std::vector<ShaderProperty> properties_;
  std::string fragment_;
  ShaderBlend blend_;
  bool cull_;
};

}  // namespace ra
