#pragma once
// The directional light: it shines along its transform's forward. The first active one
// lights the scene; without one, lit shaders see only the ambient light.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"

namespace ra {

enum class LightType { Directional };

class Light : public Behaviour {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.0f;
};

// Scene-wide lighting settings.
class RenderSettings {
 public:
  static Color ambientLight();
  static void SetAmbientLight(Color c);
};

}  // namespace ra
