#include "game/match/SeeThroughWalls.h"

#include <algorithm>
#include <array>
#include <utility>

#include "game/match/GameplayManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Shader.h"

namespace ra::game {

namespace {

// Where the lines end on the player's robot, in metres from its position (about the body's
// middle, 0.6 m over the floor): a little below the middle, a body's half-width to each side of
// the picture, and its roof.
constexpr float kLow = -0.2f, kHalfWidth = 0.8f, kRoof = 0.45f;

// The walls of `arena`: objects tagged "wall", each with the meshes below it.
void CollectWalls(Transform* t, std::vector<Transform*>& walls) {
  if (t->gameObject()->CompareTag("wall")) {
    walls.push_back(t);
    return;
  }
  for (Transform* child : t->children()) CollectWalls(child, walls);
}

}  // namespace

bool SeeThroughWalls::Crosses(const MeshRenderer& renderer, Vector3 from, Vector3 to) {
  const auto* filter = renderer.GetComponent<MeshFilter>();
  if (!filter || !filter->mesh) return false;
  // In the mesh's own space the line stays a line and the mesh's bounds a box.
  const Vector3 a = renderer.transform()->InverseTransformPoint(from);
  const Vector3 b = renderer.transform()->InverseTransformPoint(to);
  const Vector3 lo = filter->mesh->bounds().min(), hi = filter->mesh->bounds().max();
  const std::array<float, 3> start{a.x, a.y, a.z}, end{b.x, b.y, b.z}, min{lo.x, lo.y, lo.z},
      max{hi.x, hi.y, hi.z};
  // An end inside the box is the robot's edge pressed against the wall, not hidden by it.
  bool inside = true;
  for (int i = 0; i < 3; ++i) inside = inside && end[i] >= min[i] && end[i] <= max[i];
  if (inside) return false;
  float enter = 0, leave = 1;
  for (int i = 0; i < 3; ++i) {
    const float d = end[i] - start[i];
    if (d == 0) {
      if (start[i] < min[i] || start[i] > max[i]) return false;
      continue;
    }
    float t0 = (min[i] - start[i]) / d, t1 = (max[i] - start[i]) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

void SeeThroughWalls::Hide(MeshRenderer* renderer) {
  for (Faded& f : faded_)
    if (f.renderer.get() == renderer) {
      f.hiding = true;
      return;
    }
  static const Shader* const seeThrough = Shader::Find("Transparent");
  Faded f;
  f.renderer = renderer;
  f.own = renderer->sharedMaterial;
  f.seeThrough = std::make_shared<Material>(renderer->drawMaterial());
  f.seeThrough->shader = seeThrough;
  f.color = f.seeThrough->color();
  f.hiding = true;
  renderer->sharedMaterial = f.seeThrough;
  faded_.push_back(std::move(f));
}

void SeeThroughWalls::LateUpdate() {
  for (Faded& f : faded_) f.hiding = false;
  GameplayManager* match = GameplayManager::instance.get();
  GameObject* robot = match ? match->GeneratedRobot.get() : nullptr;
  if (robot && robot->activeInHierarchy() && match->currentbase) {
    const Vector3 eye = transform()->position();
    const Vector3 at = robot->transform()->position();
    const Vector3 side = transform()->right() * kHalfWidth, low = Vector3::up() * kLow;
    const Vector3 ends[] = {at + low, at + low - side, at + low + side, at + Vector3::up() * kRoof};
    std::vector<Transform*> walls;
    CollectWalls(match->currentbase->transform(), walls);
    for (Transform* wall : walls) {
      const std::vector<MeshRenderer*> pieces =
          wall->gameObject()->GetComponentsInChildren<MeshRenderer>();
      const bool hides = std::any_of(pieces.begin(), pieces.end(), [&](MeshRenderer* piece) {
        return std::any_of(std::begin(ends), std::end(ends),
                           [&](Vector3 end) { return Crosses(*piece, eye, end); });
      });
      if (hides)
        for (MeshRenderer* piece : pieces) Hide(piece);
    }
  }

  const float step = (1 - kSeeThroughOpacity) * Time::deltaTime() / kFadeSeconds;
  std::erase_if(faded_, [&](Faded& f) {
    MeshRenderer* r = f.renderer.get();
    // Gone with its arena, or given another material since: nothing of ours to put back.
    if (!r || r->sharedMaterial != f.seeThrough) return true;
    f.opacity = f.hiding ? std::max(kSeeThroughOpacity, f.opacity - step)
                         : std::min(1.0f, f.opacity + step);
    if (!f.hiding && f.opacity >= 1) {
      r->sharedMaterial = f.own;
      return true;
    }
    f.seeThrough->SetColor({f.color.r, f.color.g, f.color.b, f.color.a * f.opacity});
    return false;
  });
}

void SeeThroughWalls::OnDisable() {
  for (Faded& f : faded_)
    if (MeshRenderer* r = f.renderer.get(); r && r->sharedMaterial == f.seeThrough)
      r->sharedMaterial = f.own;
  faded_.clear();
}

}  // namespace ra::game
