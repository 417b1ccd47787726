/*
 * Fakes a saved game and starts fights on it through process-wide state: the data path, the open
 * PlayerPrefs, the log sink and the two match singletons. Prefs are opened before the game boots,
 * fights begin after it, and closing comes last.
 */
#include "FightStage.h"

#include <unistd.h>

#include "game/match/GameplayManager.h"
#include "game/match/InputManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"

namespace ra::bench {

std::filesystem::path OpenFightPrefs(const std::string& bench) {
  const auto data =
      std::filesystem::temp_directory_path() / ("ra-" + bench + "-" + std::to_string(::getpid()));
  // Process ids get reused, so a folder left by a run that never closed may already be here.
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  Application::SetDataPath(data);
  PlayerPrefs::Open(data / "prefs.sqlite");
  PlayerPrefs::SetInt("isFirstTime", 1);
  PlayerPrefs::SetInt("CurrentLevel", 60);
  for (const char* key : {"BodySelected", "WeaponSelected", "WheelSelected"})
    PlayerPrefs::SetInt(key, 1);
  Debug::SetSink([](LogType, std::string_view) {});
  return data;
}

void CloseFightPrefs(const std::filesystem::path& data) {
  // The database is closed before the folder holding its file goes.
  PlayerPrefs::Close();
  std::filesystem::remove_all(data);
}

bool BeginFight(Engine& engine, float dt, int armPoints, int diamonds) {
  game::GameplayManager* match = game::GameplayManager::instance.get();
  game::InputManager* box = game::InputManager::instance.get();
  if (!match || !box) return false;
  match->StartGame();
  box->MovementPoints.clear();
  // The points lie on a straight, gently rising line: 100 of them end at (9.9, 1.98).
  for (int i = 0; i < armPoints; ++i)
    box->MovementPoints.push_back({0.1f * static_cast<float>(i), 0.02f * static_cast<float>(i)});
  match->CreateArms();
  const Vector3 middle = match->currentbase->transform()->position() + Vector3{0, 2, 0};
  // Rows of ten, one unit apart: 50 diamonds span x -5 to 4 and z -2 to 2 around the middle.
  for (int i = 0; i < diamonds; ++i)
    Instantiate(match->diamondPrefab,
                middle + Vector3{static_cast<float>(i % 10) - 5, 0, static_cast<float>(i / 10) - 2},
                Quaternion::identity());
  engine.Frame(dt);
  return match->GeneratedAI.size() == 5 &&
         match->leftArmParts.size() == static_cast<std::size_t>(armPoints);
}

}  // namespace ra::bench
