#pragma once
// MatchArenas: the level's arenas and which one is playing. One arena template is drawn for a
// level and every stage gets a copy of it, kStageSpacing apart along x; only the current
// stage's arena has its stage collider on. Owns the arenas and which one plays; the match
// manager shows them under their names (Basis, currentbase, leftWall, rightWall) and gives the
// templates (basePrefab).

#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace ra {
class Transform;
}  // namespace ra

namespace ra::game {

class GameplayManager;

class MatchArenas {
 public:
  explicit MatchArenas(GameplayManager& match) : match_(match) {}
  MatchArenas(const MatchArenas&) = delete;
  MatchArenas& operator=(const MatchArenas&) = delete;

  // The level's arenas in stage order ([0] is stage 1), the playing one and its two ends.
  const std::vector<Ref<GameObject>>& basis() const { return basis_; }
  const Ref<GameObject>& current() const { return current_; }
  const Ref<GameObject>& leftWall() const { return leftWall_; }    // its "leftdoor"
  const Ref<GameObject>& rightWall() const { return rightWall_; }  // its "rightdoor"

  // The current level's arenas; the first one plays. Logged and nothing built without templates.
  void Build();
  // An online round's one arena, in place of the level's: template `index` of basePrefab at
  // the template's own pose, so that both games build it in the same place. The master client
  // draws it (DrawRound) and the other game builds the one it names.
  void BuildRound(std::size_t index);
  std::size_t DrawRound() const;
  // The basePrefab entry named `name` (Prefab::name, "arenas/Arena2"); -1 when there is none.
  int TemplateNamed(const std::string& name) const;
  // "Round arena: " and the playing arena's name, in the log, as a round starts.
  void LogRoundArena() const;
  void DestroyAll();
  // Makes stage `stage` (1-based) the playing arena; false (logged) when the level has none.
  bool Enter(int stage);
  // The playing arena's gates sink open (its BaseScript); a stage starts.
  void OpenGates();
  // A direct child of the playing arena by name; null (logged) when the template lacks it.
  Transform* SpawnPoint(const std::string& name) const;

 private:
  void FindDoors();

  GameplayManager& match_;
  std::vector<Ref<GameObject>> basis_;
  Ref<GameObject> current_;
  Ref<GameObject> leftWall_;
  Ref<GameObject> rightWall_;
};

}  // namespace ra::game
