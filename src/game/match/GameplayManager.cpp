#include "game/match/GameplayManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>

#include "game/match/InputManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Strings.h"
#include "platform/services/Analytics.h"

namespace ra::game {

namespace {
// The balance is a 32-bit int in the saved progress; an add past its range stops at the end
// instead of wrapping to a negative balance.
int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

constexpr float kArmDestroyDelay = 0.01f;  // seconds the old arms outlive a new stroke
}  // namespace

// --- lifetime ------------------------------------------------------------------------------

void GameplayManager::Awake() {
  if (!instance)
    instance = this;
  else
    Destroy(gameObject());  // a copy from a reloaded scene; the first one lives on
  DontDestroyOnLoad(gameObject());
}

void GameplayManager::OnDestroy() {
  if (isTheInstance()) instance = nullptr;
}

// --- arenas --------------------------------------------------------------------------------

GameObject* GameplayManager::FindDeepChild(Transform* root, std::string_view name) {
  std::deque<Transform*> queue;
  if (root) queue.push_back(root);
  while (!queue.empty()) {
    Transform* t = queue.front();
    queue.pop_front();
    if (t->gameObject()->name == name) return t->gameObject();
    for (Transform* child : t->children()) queue.push_back(child);
  }
  return nullptr;
}

// --- stages and results --------------------------------------------------------------------

void GameplayManager::checkForStageClear() {
  Debug::Log("Stage Clearewd ");
  // Destroyed robots are deactivated by their controller, not removed from the list.
  const bool empty = std::none_of(GeneratedAI.begin(), GeneratedAI.end(),
                                  [](const Ref<GameObject>& r) { return r && r->activeSelf(); });
  LevelManager* levels = LevelManager::instance.get();
  const int stage = levels ? levels->myCurrentStage : 1;
  Debug::Log(Str("Stage", stage, " info ", currentLevelInfo.NoOfStages));
  if (!empty) return;
  if (stage == currentLevelInfo.NoOfStages) {
    isLevelCleared = true;
    Debug::Log("Level Cleared");
    if (levels) levels->ClearLevel();
    return;
  }
  if (OnStageCleared.hasHandlers()) OnStageCleared.Raise();
  isGameStarted = false;
  isStageCleared = true;
}

void GameplayManager::GameOver() {
  if (joyStickCanvas) joyStickCanvas->SetActive(false);
  // isGameStarted stays set: LevelManager::isLevelFailed holds every robot still.
  if (LevelManager* levels = LevelManager::instance.get()) levels->LevelFaield();
  if (OnGameEnded.hasHandlers()) OnGameEnded.Raise();
}

void GameplayManager::LoseMultiPlayer() {
  isMPGameLost = true;
  if (OnMultiplayerLose.hasHandlers()) OnMultiplayerLose.Raise();
  if (OnGameEnded.hasHandlers()) OnGameEnded.Raise();
}

void GameplayManager::WinMultiplayer() {
  isMPGameWon = true;
  isGameStarted = false;
  if (OnMultiplayerWin.hasHandlers()) OnMultiplayerWin.Raise();
  if (OnGameEnded.hasHandlers()) OnGameEnded.Raise();
}

// --- labels --------------------------------------------------------------------------------

void GameplayManager::SetMyLevel(int /*level*/) {}

// --- diamonds ------------------------------------------------------------------------------

void GameplayManager::AddDiamonds(int amount) {
  PlayerPrefs::SetInt("Diamonds", SaturatingAdd(PlayerPrefs::GetInt("Diamonds"), amount));
  totalDiamondsCaughtThisRound = SaturatingAdd(totalDiamondsCaughtThisRound, amount);
  if (amount > 0)
    Analytics::NewResourceEvent(Analytics::ResourceFlowType::Source, "Diamonds",
                                static_cast<float>(amount), "Gem", "");
  else if (amount < 0)
    Analytics::NewResourceEvent(Analytics::ResourceFlowType::Sink, "Diamonds",
                                static_cast<float>(-static_cast<long long>(amount)), "Gem", "");
}

void GameplayManager::ProduceDiamonds(Vector3 point) {
  // Multiplayer bursts are networked objects that only the room's master client creates; the
  // room client makes them, not this single-player path.
  if (myGameType != GameType::SINGLEPLAYER) return;
  // The bound is drawn anew at every test: after j diamonds (j = 3..7) the burst ends with
  // probability (j - 2) / 5.
  for (int i = 0; i < Random::Range(3, 8); ++i) {
    const float u = Random::Range(-1.5f, 1.5f);
    const float v = Random::Range(-1.5f, 1.5f);
    if (!Instantiate(diamondPrefab, {point.x + u, point.y, point.z + v}, Quaternion::identity()))
      return;  // no template (already logged): one message, not seven
  }
}

// --- arms ----------------------------------------------------------------------------------

void GameplayManager::DestroyArms() {
  for (auto* parts : {&leftArmParts, &rightArmParts}) {
    for (const Ref<GameObject>& part : *parts) Destroy(part, kArmDestroyDelay);
    parts->clear();
  }
  Destroy(leftArm, kArmDestroyDelay);
  Destroy(RightArm, kArmDestroyDelay);
}

void GameplayManager::CreateArms() {
  DestroyArms();
  leftArm = GameObject::Create("leftArm");
  RightArm = GameObject::Create("RightArm");
  InputManager* input = InputManager::instance.get();
  static const std::vector<Vector2> kNoStroke;
  const std::vector<Vector2>& p = input ? input->MovementPoints : kNoStroke;
  const std::size_t n = p.size();

  // Segment i is turned about z so that its local y points back along the stroke, from the
  // following point towards the preceding one. A one-point stroke (a tap) has no direction:
  // its single segment stays unturned.
  auto turnOf = [&p, n](std::size_t i) -> float {
    if (n < 2) return 0.0f;
    const Vector2 d = i == 0 ? p[0] - p[1] : (i + 1 < n ? p[i - 1] - p[i + 1] : p[i - 1] - p[i]);
    return std::atan2(d.y, d.x) * 57.29578f - 90.0f;
  };
  auto build = [&](GameObject* arm, std::vector<Ref<GameObject>>& parts) {
    for (std::size_t i = 0; i < n; ++i) {
      GameObject* segment =
          Instantiate(armPart, Vector3{p[i].x, p[i].y, 0}, Quaternion::identity());
      if (!segment) return;  // no template (already logged)
      segment->transform()->SetRotation(Quaternion::Euler(0, 0, turnOf(i)));
      segment->transform()->SetParent(arm->transform(), true);
      parts.push_back(segment);
    }
  };
  build(leftArm.get(), leftArmParts);
  build(RightArm.get(), rightArmParts);

  // The segments sit around the roots' origin, so scaling the roots shrinks the drawing about
  // the stroke's first point, which then lands on each shoulder's pose marker.
  const Vector3 scale{ArmsXYScale, ArmsXYScale, ArmsZScale};
  leftArm->transform()->SetLocalScale(scale);
  RightArm->transform()->SetLocalScale(scale);
  auto hang = [](GameObject* arm, Transform* shoulder, const char* which) {
    if (!shoulder || shoulder->childCount() == 0) {
      Debug::LogError(Str("GameplayManager.CreateArms: the ", which,
                          " shoulder is not set or has no pose marker child; the arm stays at "
                          "the world origin. Set it in the scene with a first child."));
      return;
    }
    Transform* pose = shoulder->GetChild(0);
    arm->transform()->SetParent(shoulder, true);
    arm->transform()->SetLocalRotation(pose->localRotation());
    arm->transform()->SetLocalPosition(pose->localPosition());
  };
  hang(RightArm.get(), RightShoulder.get(), "right");
  hang(leftArm.get(), leftShoulder.get(), "left");
}

}  // namespace ra::game
