#pragma once
// The rule of a manager kept across scene loads. The main scene holds one copy of each; the
// first to wake becomes the manager's `instance` and lives on (DontDestroyOnLoad). Every later
// load of that scene brings another copy: it hands the references the new scene wired to the
// kept one (AdoptSceneReferences) and the calls the new scene wired to it (ActionList::
// Redirect), so the kept copy's run state carries on with the new scene's buttons and labels,
// and destroys itself; it is gone once the scene is loaded, before the scene's Start calls.
//
//   void GameplayManager::Awake() {
//     if (KeepFirstCopy(instance, *this)) MatchSeam::Publish(*this, *this);
//     else instance->EnterReloadedScene();
//   }
//   void GameplayManager::OnDestroy() {
//     if (ReleaseKeptCopy(instance, *this)) MatchSeam::Withdraw(*this);
//   }

#include "platform/content/ComponentRegistry.h"
#include "platform/engine/ActionList.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"

namespace ra::game {

// True when `self` is the kept copy. A reloaded scene's copy goes as soon as its scene is
// loaded, before anything of the scene starts, so it never runs Start; its OnEnable and
// OnDisable (as it wakes and goes) still run, and ask this before doing the manager's work.
template <class T>
bool IsKeptCopy(const Ref<T>& instance, const T& self) {
  return instance.get() == &self;
}

// From Awake: true when `self` is the kept copy (it just became `instance`); false for a
// reloaded scene's copy, which has handed its references over and is going. Either copy may
// go on with the rest of its Awake; the caller decides what the going one still does.
template <class T>
bool KeepFirstCopy(Ref<T>& instance, T& self) {
  if (!instance) {
    instance = &self;
  } else {
    AdoptSceneReferences(*instance, self);
    // The new scene's buttons and panels name this copy in their calls.
    ActionList::Redirect(self, *instance);
    Destroy(self.gameObject());
  }
  DontDestroyOnLoad(self.gameObject());
  return IsKeptCopy(instance, self);
}

// From OnDestroy: true when `self` was the kept copy, which `instance` no longer names; the
// caller then withdraws what it published. A going copy's OnDestroy leaves `instance` alone.
// A panel whose newest copy takes `instance` in Awake releases it the same way, so a copy
// destroyed after a newer one woke does not empty the newer one's `instance`.
template <class T>
bool ReleaseKeptCopy(Ref<T>& instance, const T& self) {
  if (!IsKeptCopy(instance, self)) return false;
  instance = nullptr;
  return true;
}

}  // namespace ra::game
