#pragma once
// A camera: draws the layers in its culling mask, in order of depth (lower first), into the
// whole screen. Perspective (fieldOfView, vertical, degrees) or orthographic
// (orthographicSize: half the view's height in world units). Looks along its transform's
// forward (+z), with up its transform's up; the transform's scale is ignored.
//
// Screen points are pixels from the bottom-left corner with z the distance in front of the
// camera (world units along its forward).

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Vector.h"

namespace ra {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Behaviour {
 public:
  Camera();
  ~Camera() override;

  float fieldOfView = 60.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  int cullingMask = -1;  // bit i draws layer i
  float depth = 0.0f;

  // The first active, enabled camera tagged "MainCamera" in hierarchy order, or null.
  // Both lookups cost O(cameras): every camera is listed from construction to deletion, so
  // neither walks the scene.
  static Camera* main();
  // Active, enabled cameras in drawing order (depth, then hierarchy order).
  static std::vector<Camera*> allCameras();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // Viewport points run 0..1 over the screen.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  // The world direction from the camera through a screen point (normalised); for an
  // orthographic camera, its forward.
  Vector3 ScreenDirection(Vector3 screen) const;
  bool DrawsLayer(int layer) const {
    return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1);
  }
};

}  // namespace ra
