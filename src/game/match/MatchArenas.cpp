/*
 * Builds the arenas of a level or of one online round and tracks which one is playing. Build fills
 * basis_ with one copy per stage and Enter later moves current_ along that list, while BuildRound
 * replaces the list with a single arena. The door references are derived from current_, so
 * FindDoors follows each change of it. Gates and spawn points are then looked up in current_
 * alone.
 */
#include "game/match/MatchArenas.h"

#include <cstddef>

#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "game/behaviours/BaseScript.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Strings.h"
#include "platform/physics/Collider.h"

namespace ra::game {

namespace {
// The collider that is on only for the current stage's arena: on the arena's first child.
void SetStageCollider(GameObject* arena, bool enabled) {
  // Tolerates a null arena, since Instantiate may have given none and current_ may be empty.
  if (!arena || arena->transform()->childCount() == 0) return;
  if (Collider* c = arena->transform()->GetChild(0)->gameObject()->GetComponent<Collider>())
    c->SetEnabled(enabled);
}
}  // namespace

void MatchArenas::FindDoors() {
  Transform* arena = current_ ? current_->transform() : nullptr;
  leftWall_ = FindDeepChild(arena, "leftdoor");
  rightWall_ = FindDeepChild(arena, "rightdoor");
}

// The old list is cleared here without destroying its arenas, so DestroyAll has to come first if
// any remain.
void MatchArenas::Build() {
  const auto& templates = match_.basePrefab;
  if (templates.empty()) {
    Debug::LogError(
        "GameplayManager.MakeStage: basePrefab is empty; set the arena templates "
        "in the scene");
    return;
  }
  const Prefab& arena = templates[static_cast<std::size_t>(
      Random::gameplay().Range(0, static_cast<int>(templates.size())))];
  GameObject* first = Instantiate(arena);
  if (first) first->transform()->SetRotation(Quaternion::identity());
  current_ = first;
  FindDoors();
  basis_.clear();
  basis_.push_back(first);
  // One coin flip sets the side for the whole row: with three stages and the negative side, the
  // copies stand at origin.x minus one spacing and minus two.
  const float direction = Random::gameplay().Range(0, 2) == 0 ? GameplayManager::kStageSpacing
                                                              : -GameplayManager::kStageSpacing;
  LevelManager* levels = LevelManager::instance.get();
  const int stages = levels ? levels->getStagesForLevel(levels->myCurrentLevel) : 1;
  const Vector3 origin = first ? first->transform()->position() : Vector3::zero();
  for (int i = 1; i < stages; ++i) {
    Debug::Log("Sawpnming");
    GameObject* copy = Instantiate(arena, origin + Vector3(direction * static_cast<float>(i), 0, 0),
                                   Quaternion::identity());
    SetStageCollider(copy, false);
    // Added even when null, so that entry i stays stage i + 1; Enter refuses a null entry.
    basis_.push_back(copy);
  }
}

// Only picks an index and builds nothing. With no templates it gives 0, which BuildRound then
// rejects because 0 is not below the size 0.
std::size_t MatchArenas::DrawRound() const {
  const int count = static_cast<int>(match_.basePrefab.size());
  return static_cast<std::size_t>(count > 0 ? Random::gameplay().Range(0, count) : 0);
}

// The old arenas go before the index is checked, so a bad index leaves the list empty.
void MatchArenas::BuildRound(std::size_t index) {
  DestroyAll();
  if (index >= match_.basePrefab.size()) {
    Debug::LogError(Str("GameplayManager: no arena template ", index, " (basePrefab holds ",
                        match_.basePrefab.size(), "); the round has no arena"));
    return;
  }
  GameObject* arena = Instantiate(match_.basePrefab[index]);
  if (arena) arena->transform()->SetRotation(Quaternion::identity());
  current_ = arena;
  basis_ = {arena};
  FindDoors();
}

// The match is exact and the first of equal names wins. Check for -1 before using the result as an
// index: as a std::size_t it becomes a huge value, which BuildRound refuses.
int MatchArenas::TemplateNamed(const std::string& name) const {
  for (std::size_t i = 0; i < match_.basePrefab.size(); ++i)
    if (match_.basePrefab[i].name() == name) return static_cast<int>(i);
  return -1;
}

void MatchArenas::LogRoundArena() const {
  Debug::Log("Round arena: " + (current_ ? current_->name : std::string()));
}

void MatchArenas::DestroyAll() {
  for (const Ref<GameObject>& arena : basis_) Destroy(arena);
  basis_.clear();
}

bool MatchArenas::Enter(int stage) {
  const auto& basis = basis_;
  // The lower bound is tested before stage - 1 is used as an index. A refusal leaves the playing
  // arena, its collider and its doors as they were.
  if (stage < 1 || stage > static_cast<int>(basis.size()) || !basis[stage - 1]) {
    Debug::LogError(Str("GameplayManager.StartNextStage: stage ", stage, " has no arena (the ",
                        "level has ", basis.size(), "); the stage is not started"));
    return false;
  }
  // Off before on matters when the playing stage is entered again: both calls then hit the same
  // collider, and the reverse order would leave it off.
  SetStageCollider(current_.get(), false);
  current_ = basis[static_cast<std::size_t>(stage - 1)];
  SetStageCollider(current_.get(), true);
  FindDoors();
  return true;
}

void MatchArenas::OpenGates() {
  GameObject* arena = current_.get();
  if (auto* gates = arena ? arena->GetComponent<BaseScript>() : nullptr) {
    gates->openTheDoor(BaseScript::DOOR::LEFT);
    gates->openTheDoor(BaseScript::DOOR::RIGHT);
  }
}

// Without a playing arena this returns null and logs nothing; the error is kept for an arena that
// lacks the child.
Transform* MatchArenas::SpawnPoint(const std::string& name) const {
  GameObject* arena = current_.get();
  Transform* t = arena ? arena->transform()->Find(name) : nullptr;
  if (!t && arena)
    Debug::LogError(Str("GameplayManager: arena '", arena->name, "' has no child \"", name,
                        "\"; the robot starts at the arena's origin. Add it to the template."));
  return t;
}

}  // namespace ra::game
