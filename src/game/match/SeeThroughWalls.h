#pragma once
// SeeThroughWalls: keeps the player's robot in sight. On the game camera, after the cameras
// have moved each frame, it looks along lines from the camera to the robot (its middle, both
// sides and its top) and fades every wall of the current arena (an object tagged "wall", with
// the pieces below it such as its cap) whose drawn mesh stands across one of them: the wall
// draws see-through ("Transparent" at kSeeThroughOpacity of its alpha) over kFadeSeconds, and
// back to its own material as gradually once nothing of the robot is behind it.
//
// It tests the meshes as drawn, not the colliders: a wall drawn lower than its collider hides
// only what its mesh covers.

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace ra::game {

class SeeThroughWalls : public Behaviour {
 public:
  static constexpr float kSeeThroughOpacity = 0.3f;  // share of the wall's own alpha
  static constexpr float kFadeSeconds = 0.2f;        // opaque to see-through, and back

  void LateUpdate() override;
  // Every faded wall draws with its own material again at once.
  void OnDisable() override;

 private:
  struct Faded {
    Ref<MeshRenderer> renderer;
    std::shared_ptr<Material> own;         // what it drew with before it was faded
    std::shared_ptr<Material> seeThrough;  // what it draws with while faded
    Color color;                           // its own colour, alpha included
    float opacity = 1;                     // kSeeThroughOpacity .. 1
    bool hiding = false;                   // stands before the robot this frame
  };
  // Whether the mesh of `renderer` crosses the line from `from` to `to`.
  static bool Crosses(const MeshRenderer& renderer, Vector3 from, Vector3 to);
  void Hide(MeshRenderer* renderer);

  std::vector<Faded> faded_;
};

}  // namespace ra::game
