#pragma once
// An axis-aligned rectangle: x, y is the minimum corner (bottom-left with y up).

#include "platform/engine/Mathf.h"
#include "platform/engine/Vector.h"

namespace ra {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static Rect MinMax(Vector2 min, Vector2 max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  // Edges count as inside.
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
  // The overlap; zero-sized when the two do not meet.
  Rect Intersect(const Rect& o) const {
    Vector2 lo{Mathf::Max(x, o.x), Mathf::Max(y, o.y)};
    Vector2 hi{Mathf::Min(xMax(), o.xMax()), Mathf::Min(yMax(), o.yMax())};
    if (hi.x < lo.x) hi.x = lo.x;
    if (hi.y < lo.y) hi.y = lo.y;
    return MinMax(lo, hi);
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace ra
