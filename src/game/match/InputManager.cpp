/*
 * Turns a finger drag inside the drawing box into closely spaced points and hands them on to be
 * built into arms. Each frame first settles whether the box shows, then handles press, drag and
 * release in that order, with initialPos, MovementPoints and the two input flags carrying the
 * stroke between frames. The gaps are filled before CreateArms runs, because MatchArms makes one
 * segment per point.
 */
#include "game/match/InputManager.h"

#include <cstddef>

#include "game/match/GameplayManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Strings.h"
#include "platform/input/Input.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Graphic.h"

namespace ra::game {

void InputManager::OnEnable() { instance = this; }

// Without UICAM the raw screen position is used, and unless both corners are set nothing is
// limited. World y grows upward, so bottomRight gives the lower bound and topLeft the upper.
Vector2 InputManager::ClampedPointer() const {
  const Vector3 screen = Input::mousePosition();
  const Vector3 p = UICAM ? UICAM->ScreenToWorldPoint(screen) : screen;
  if (!topLeft || !bottomRight) return {p.x, p.y};
  const Vector3 tl = topLeft->position(), br = bottomRight->position();
  return {Mathf::Clamp(p.x, tl.x, br.x), Mathf::Clamp(p.y, br.y, tl.y)};
}

void InputManager::MoveTrail(Vector2 p) const {
  if (!trailParent) return;
  Transform* t = trailParent->transform();
  t->SetPosition({p.x, p.y, t->position().z});
}

void InputManager::SetTrail(bool on) const {
  if (!trailParent) return;
  if (TrailRenderer* trail = trailParent->GetComponent<TrailRenderer>()) {
    // Wipes the old line, so that the jump to the next stroke's start is not drawn as part of it.
    if (!on) trail->Clear();
    trail->SetEnabled(on);
  }
}

void InputManager::ShowBox(bool shown) {
  if (shown == boxShown_) return;
  boxShown_ = shown;
  for (Graphic* g : gameObject()->GetComponentsInChildren<Graphic>(true)) g->SetEnabled(shown);
}

void InputManager::Update() {
  // The box belongs to a match: over the menus it would cover their buttons and draw arms for
  // no robot. A match has the player's robot from its start until it is left.
  const GameplayManager* match = GameplayManager::instance.get();
  ShowBox(match && match->GeneratedRobot);
  if (!isEnabled || !boxShown_) return;
  if (!inputStarted && Input::GetMouseButtonDown(0)) {
    if (!DrawingArea || !DrawingArea->MouseInside) return;
    MovementPoints.clear();
    inputStarted = isInputting = true;
    const Vector2 p = ClampedPointer();
    MoveTrail(p);
    SetTrail(true);
    initialPos = p;
    // The origin goes in at once: back() below needs a point to measure from, and a tap still
    // yields one point.
    MovementPoints.push_back({0, 0});
  }
  if (!isInputting) return;
  if (Input::GetMouseButton(0)) {
    const Vector2 p = ClampedPointer();
    const Vector2 r = p - initialPos;
    if (Vector2::Distance(r, MovementPoints.back()) > kRecordSpacing) {
      MoveTrail(p);
      MovementPoints.push_back(r);
    }
  }
  if (Input::GetMouseButtonUp(0)) {
    MoveTrail(ClampedPointer());
    SetTrail(false);
    isInputting = inputStarted = false;
    AddNumbersToEmptyPlaces();
    if (GameplayManager::instance) GameplayManager::instance->CreateArms();
  }
}

// Each pass halves the long gaps: 0.5 becomes 0.25, then 0.125, which is within 0.14, so the next
// pass finds nothing and returns.
void InputManager::AddNumbersToEmptyPlaces() {
  for (;;) {
    indeces.clear();
    for (std::size_t k = 0; k + 1 < MovementPoints.size(); ++k) {
      const float d = Vector2::Distance(MovementPoints[k], MovementPoints[k + 1]);
      if (d > kMaxGap)
        // Where the midpoint lands once this pass's earlier midpoints are in.
        indeces.push_back(static_cast<int>(k + 1 + indeces.size()));
      else
        Debug::Log(Str("Distance between ", d));
    }
    if (indeces.empty()) return;
    // Positions ascend and already count the earlier inserts: for A, B, C with both gaps long they
    // are 1 and 3, giving A, m, B, n, C.
    for (int j : indeces) {
      const Vector2 a = MovementPoints[j - 1], b = MovementPoints[j];
      MovementPoints.insert(MovementPoints.begin() + j, (a + b) * 0.5f);
    }
  }
}

}  // namespace ra::game
