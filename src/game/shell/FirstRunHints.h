#pragma once
// FirstRunHints: four short hints a new player meets once each, at the moment they matter:
//   Steer     when a game starts: how the robot is steered
//   DrawArms  after it: what the drawing box is for
//   Diamonds  at the first diamond caught: where diamonds come from and how they are collected
//   Garage    at the first cleared level: what diamonds buy
// One shows at a time, in `box`, for kShowSeconds or until its OK (Next); SKIP (SkipAll) ends
// them all. A hint counts as seen once it has been shown, and the saved progress keeps that
// ("HintsSeen"), so no hint comes back on a later run. The box lies clear of the joystick, the
// drawing box and the result panel's buttons, and takes no pointer but on its two buttons.

#include <deque>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace ra {
class Text;
}

namespace ra::game {

class FirstRunHints : public Behaviour {
 public:
  enum class Hint { Steer = 0, DrawArms = 1, Diamonds = 2, Garage = 3 };
  static constexpr int kHintCount = 4;
  static constexpr float kShowSeconds = 7;
  // What each hint says, in Hint order.
  static const char* Words(Hint hint);

  Ref<GameObject> box;  // hidden between hints
  Ref<Text> message;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // The OK button: this hint goes, the next waiting one shows.
  void Next();
  // The SKIP button: every hint counts as seen, and none shows any more.
  void SkipAll();

  // The hint showing, or -1.
  int showing() const { return showing_; }

 private:
  // Queues a hint not seen yet; it shows when none is showing.
  void Offer(Hint hint);
  void ShowNextWaiting();
  void GameStarted();
  void DiamondsChanged(int amount);
  void LevelCleared();

  std::deque<Hint> waiting_;
  int showing_ = -1;
  float shownFor_ = 0;  // seconds, unscaled: a paused game does not hurry a hint away
};

}  // namespace ra::game
