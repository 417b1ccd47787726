/*
 * Keeps paused_ and the game's time scale in step: Pause sets both, Resume clears both, and
 * OnDisable clears a pause left standing. A close coming from the box's own Panel arrives through
 * Closed, which notes the frame and then resumes.
 */
#include "game/shell/PausePanel.h"

#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "game/shell/SettingsPanel.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Panel.h"

namespace ra::game {

void PausePanel::Start() {
  if (Panel* panel = box ? box->GetComponent<Panel>() : nullptr)
    panel->onClose.AddListener([this] { Closed(); });
  if (box) box->SetActive(false);
}

// The robot must exist too, so a match in its fighting phase cannot be paused before
// GeneratedRobot is set.
bool PausePanel::Pausable() {
  const GameplayManager* match = GameplayManager::instance.get();
  return match && match->SinglePlayer() && match->results.phase() == MatchPhase::Fighting &&
         match->GeneratedRobot;
}

void PausePanel::Update() {
  if (pauseButton) {
    const bool shown = !paused_ && Pausable();
    if (pauseButton->activeSelf() != shown) pauseButton->SetActive(shown);
  }
  if (!paused_ && Input::GetKeyDown(KeyCode::Escape) && closedInFrame_ != Time::frameCount() &&
      Pausable())
    Pause();
}

void PausePanel::OnDisable() {
  // A pause never outlives its panel (a scene loaded again): time runs.
  if (paused_) Time::SetTimeScale(1);
  paused_ = false;
}

void PausePanel::Pause() {
  if (paused_ || !Pausable()) return;
  paused_ = true;
  Time::SetTimeScale(0);
  if (box) box->SetActive(true);
}

void PausePanel::Resume() {
  // Comes before the paused_ test, so an open box is hidden even when no pause is on.
  if (box && box->activeSelf()) box->SetActive(false);
  if (!paused_) return;
  paused_ = false;
  Time::SetTimeScale(1);
}

void PausePanel::Closed() {
  closedInFrame_ = Time::frameCount();
  Resume();
}

void PausePanel::Retry() {
  // Resumes first, so the level is reloaded with time running.
  Resume();
  if (LevelManager* levels = LevelManager::instance.get()) levels->ReloadThisLevel();
}

void PausePanel::Settings() {
  if (SettingsPanel* s = settings.get()) s->Open();
}

void PausePanel::Menu() {
  Resume();
  SceneManager::LoadScene(SceneManager::GetActiveScene().name);
}

}  // namespace ra::game
