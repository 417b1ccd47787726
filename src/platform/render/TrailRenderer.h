#pragma once
// A trail behind a moving object: the positions the object passed through in the last `time`
// seconds of game time, drawn as a ribbon facing the camera. Width and colour run from
// start (at the object) to end (the oldest point).
//
// While disabled it records nothing and draws nothing; Clear() forgets the recorded points,
// so a trail moved and enabled again starts where it is.

#include <vector>

#include "platform/engine/Color.h"
#include "platform/render/Renderer.h"

namespace ra {

class TrailRenderer : public Renderer {
 public:
  float time = 5.0f;  // seconds a point lives
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  float minVertexDistance = 0.1f;  // a new point once the object moved this far
  bool emitting = true;

  void Clear() { points_.clear(); }
  // Recorded points, oldest first; the object's current position is drawn after them.
  int positionCount() const { return static_cast<int>(points_.size()); }
  Vector3 GetPosition(int index) const { return points_[static_cast<std::size_t>(index)].position; }

  void Advance(float dt) override;
  bool isEffect() const override { return true; }
  const Mesh* MeshFor(const RenderView& view, Matrix4x4& model) override;

 protected:
  const Material& defaultMaterial() const override;

 private:
  struct Point {
    Vector3 position;
    float born;  // game time
  };
  std::vector<Point> points_;
  Vector3 head_;
  float now_ = 0;
  Mesh mesh_;
};

}  // namespace ra
