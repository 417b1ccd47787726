#pragma once
// A sprite: a rectangle of a texture with a pivot, what UI images show. Content names sprites
// by file: "diamond" is content/sprites/diamond.png. Sprites are shared and immutable once
// made; to show another picture, give the image another sprite.

#include <memory>
#include <string>

#include "platform/engine/Vector.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture2D.h"

namespace ra {

class Sprite {
 public:
  // A sprite over `rect` (texture pixels) of `texture`; pivot in 0..1 of the rect.
  // border: left, bottom, right, top in pixels, kept at their size when a sliced image
  // stretches.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                        Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                        Vector4 border = {});
  // The whole of content/sprites/<name>.png (".png" may be given), each file decoded once.
  // Null with `error` set when the file is missing or not an image. Thread-safe.
  static std::shared_ptr<Sprite> Load(const std::string& name, std::string& error);

  std::string name;
  std::shared_ptr<Texture2D> texture;
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
  Vector4 border;

  // The rect in texture coordinates (0..1).
  Rect uvRect() const;
};

}  // namespace ra
