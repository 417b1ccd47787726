#pragma once
// What each canvas's last layout pass read and left, so a pass over an unchanged canvas can
// be skipped: the UI is laid out three times a frame (UiSystem), and in most frames nothing
// in most canvases changes.
//
// A canvas's elements keep their last nodes when both hold:
//   - everything the pass reads is as the last pass left it: the elements' RectTransforms
//     (rects included) and local Transforms, which children are active, the components of
//     every element and child (added, removed, enabled, going), and the fields of the layout
//     groups, layout elements, size fitters and texts;
//   - that last pass changed nothing, i.e. it ran on what it then left. A pass can move
//     what the next one reads (a fitted group measures children placed after it), so after
//     a change one more pass runs to see the layout has settled.
// Then a pass would give exactly what it gave last time. The canvas itself is placed on
// every pass (a camera canvas follows its camera; a world canvas its object), which is
// what its elements' pass starts from.
//
// The record names objects and components by id (an id is never given twice) and follows a
// pointer it kept only once that id has been found alive; main thread only, between passes.

#include <memory>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"

namespace ra {

class UiLayoutCache {
 public:
  UiLayoutCache();
  ~UiLayoutCache();

  // True when `frame` (its canvas just placed) can take the nodes of the canvas's last pass:
  // they are then copied into it. False: lay the canvas out and Remember it.
  bool Reuse(UiCanvasFrame& frame);
  void Remember(const UiCanvasFrame& frame);
  // Forgets canvases not laid out since the last call.
  void Sweep();

 private:
  struct Record;
  struct Entry {
    Ref<Canvas> canvas;
    std::unique_ptr<Record> record;
    std::vector<UiNode> nodes;
    bool settled = false;  // the last pass left what it read
    bool rerun = false;    // this pass runs on what the last one left
    bool seen = false;     // laid out or reused since the last Sweep
  };
  Entry* Find(const Canvas* canvas);
  // What the last pass left in `rect` besides its fields: where it put the Transform, and
  // whether it placed it at all.
  static void LaidOut(const RectTransform& rect, Vector3& written, bool& laidOut);

  std::vector<Entry> entries_;
};

}  // namespace ra
