#pragma once
// A canvas: the root of a tree of UI elements and how it reaches the screen.
//
//   ScreenSpaceOverlay  drawn over everything, filling the screen
//   ScreenSpaceCamera   filling the view of `worldCamera` at `planeDistance` in front of
//                       it, drawn by that camera (with its 3D, in its depth order); its
//                       elements' world positions are in that camera's world
//   WorldSpace          a plane in the world (health bars), sized by its RectTransform and
//                       placed by its Transform, drawn by cameras whose mask has its layer
//
// Only a canvas without a canvas above it is a root; a canvas inside another adds nothing.
// Screen canvases are drawn in order of sortingOrder, then hierarchy order, later on top;
// inside a canvas later siblings draw over earlier ones and take the pointer first.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/render/Camera.h"

namespace ra {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Behaviour {
 public:
  Canvas();
  ~Canvas() override;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;  // ScreenSpaceCamera: the camera; WorldSpace: the pointer's camera
  float planeDistance = 100.0f;
  int sortingOrder = 0;

  // Screen pixels per canvas unit (screen canvases), as of the last layout.
  float scaleFactor() const { return scale_; }
  bool isRootCanvas() const;
  // The running engine's active, enabled root canvases in scene walk order: on each branch,
  // the first object with a canvas, when that object's first canvas is enabled. O(canvases):
  // every canvas is listed from construction to deletion, so this does not walk the scene.
  static std::vector<Canvas*> rootCanvases();
  // Runs the UI layout now, so rects and positions reflect changes made this frame.
  static void ForceUpdateCanvases();

  void Awake() override;

 private:
  friend class UiLayout;
  float scale_ = 1.0f;
};

}  // namespace ra
