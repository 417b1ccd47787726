#pragma once
// TrackController: on the mesh of a crawler track below a showcase vehicle. Every physics step
// the track's texture scrolls with the vehicle's speed and, as a track turning the vehicle on
// the spot does, with its steering: the offset goes to the material's vector "UW_offset"
// (the "Track" shader adds it to the texture coordinates). The renderer's own material is
// changed, so two tracks of one vehicle scroll apart.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Vector.h"

namespace ra::game {

class TrackController : public Behaviour {
 public:
  static constexpr float ScroolCoefficient = 1.5f;

  float TrackSpeed = 1;
  Vector2 uvRate{1, 0};   // the texture offset
  float scaleFactor = 1;  // the track's x scale: its length
  float parentSpeed = 0;
  float turnside = 1;
  float turnAction = 0;  // not read
  int scaleInt = 1;      // -1 when the x scale is negative
  int scaleIntZ = 1;     // -1 when the z scale is negative

  void Start() override;
  void FixedUpdate() override;
};

}  // namespace ra::game
