#pragma once
// MatchArenas: the level's arenas and which one is playing. One arena template is drawn for a
// level and every stage gets a copy of it, kStageSpacing apart along x; only the current
// stage's arena has its stage collider on. Works on the match manager's arena fields
// (basePrefab, Basis, currentbase, leftWall, rightWall), which other components read.

#include <cstddef>
#include <string>

namespace ra {
class GameObject;
class Transform;
}  // namespace ra

namespace ra::game {

class GameplayManager;

class MatchArenas {
 public:
  explicit MatchArenas(GameplayManager& match) : match_(match) {}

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
};

}  // namespace ra::game
