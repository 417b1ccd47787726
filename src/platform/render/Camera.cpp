/*
 * Finds the cameras to draw with and converts points between world, viewport and screen space. The
 * lookups start from the list of live cameras, which the constructor and destructor maintain.
 * Screen conversions go through viewport ones, and matrices are rebuilt from the Transform and
 * public settings on each call, so nothing needs refreshing after a change.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/LiveInstances.h"
#include "platform/engine/WalkOrder.h"
#include "platform/render/Screen.h"

namespace ra {

Camera::Camera() { LiveInstances<Camera>::Add(this); }
Camera::~Camera() { LiveInstances<Camera>::Remove(this); }

Camera* Camera::main() {
  std::vector<Camera*> tagged = LiveInstances<Camera>::Live();
  std::erase_if(tagged, [](const Camera* c) { return !c->CompareTag("MainCamera"); });
  SortInWalkOrder(tagged);
  return tagged.empty() ? nullptr : tagged.front();
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out = LiveInstances<Camera>::Live();
  SortInWalkOrder(out);
  // The sort must be stable: cameras of equal depth keep the walk order set just before.
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const {
  // Cast before dividing: 1920 / 1080 in integers would be 1.
  return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one());
}
Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().inverse(); }

Matrix4x4 Camera::projectionMatrix() const {
  return orthographic ? Matrix4x4::Ortho(orthographicSize, aspect(), nearClipPlane, farClipPlane)
                      : Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  const Vector3 ndc = projectionMatrix().MultiplyPoint(view);
  // Maps -1..1 to 0..1, so the view's centre lands on 0.5. z is the view-space distance, not clip
  // depth, which is what ViewportToWorldPoint needs to go back.
  return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  // Half extents of the view at distance z, then back to world space.
  const float z = viewport.z;
  // Perspective widens with distance: 60 degrees at z = 10 gives about 5.77. At z = 0 every point
  // falls on the camera itself.
  float halfH = orthographic ? orthographicSize : z * std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  const float halfW = halfH * aspect();
  const Vector3 view{(viewport.x * 2 - 1) * halfW, (viewport.y * 2 - 1) * halfH, z};
  return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint({screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z});
}

Vector3 Camera::ScreenDirection(Vector3 screen) const {
  if (orthographic) return transform()->forward();
  // Any positive distance gives the same direction; zero would give the camera's own position and
  // no direction to normalise.
  screen.z = 1.0f;
  return (ScreenToWorldPoint(screen) - transform()->position()).normalized();
}

}  // namespace ra
