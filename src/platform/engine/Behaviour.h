#pragma once
// Behaviour: a component with an enabled flag, per-frame and per-step callbacks, delayed
// calls (Invoke) and routines (StartCoroutine). Game components derive from it.
//
// Override the callbacks you need, publicly; the engine calls Update, FixedUpdate and
// LateUpdate only for types that declare them, so an empty behaviour costs nothing a frame.

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/MemberKey.h"

namespace ra {

class Collider;
struct Collision;

class Behaviour : public Component {
 public:
  bool enabled() const override { return enabled_; }
  void SetEnabled(bool enabled);

  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}

  // Physics contacts, delivered after each physics step.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerStay(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}

  virtual void OnApplicationFocus(bool) {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationQuit() {}

  // Calls `method` after `seconds` of game time (and then every `repeatRate` seconds).
  // Keyed by the member function: CancelInvoke(&T::M) cancels every pending call of M.
  template <class T>
  void Invoke(void (T::*method)(), float seconds) {
    Schedule(MemberKey::Of(method), Bind(method), seconds, -1.0f);
  }
  template <class T>
  void InvokeRepeating(void (T::*method)(), float seconds, float repeatRate) {
    Schedule(MemberKey::Of(method), Bind(method), seconds, repeatRate);
  }
  template <class T>
  void CancelInvoke(void (T::*method)()) {
    Cancel(&Self(), MemberKey::Of(method));
  }
  void CancelInvoke() { Cancel(&Self(), std::nullopt); }
  template <class T>
  bool IsInvoking(void (T::*method)()) const {
    return Pending(MemberKey::Of(method));
  }
  bool IsInvoking() const { return Pending(std::nullopt); }

  // Runs the routine at once up to its first wait. Logs an error and returns an empty id when
  // the behaviour is not active and enabled (a routine there would never be resumed).
  RoutineId StartCoroutine(Coroutine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Bit set of the frame callbacks a type declares, and of the contact messages it handles
  // (any of the three trigger ones, any of the three collision ones); computed where the type
  // is known.
  enum Callback : std::uint8_t {
    kUpdate = 1,
    kFixedUpdate = 2,
    kLateUpdate = 4,
    kTriggers = 8,
    kCollisions = 16
  };
  template <class T>
  static constexpr std::uint8_t CallbacksOf() {
    using Frame = void (Behaviour::*)();
    using Trigger = void (Behaviour::*)(Collider*);
    using Contact = void (Behaviour::*)(const Collision&);
    std::uint8_t c = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), Frame>) c |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Frame>) c |= kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Frame>) c |= kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), Trigger> ||
                  !std::is_same_v<decltype(&T::OnTriggerStay), Trigger> ||
                  !std::is_same_v<decltype(&T::OnTriggerExit), Trigger>)
      c |= kTriggers;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), Contact> ||
                  !std::is_same_v<decltype(&T::OnCollisionStay), Contact> ||
                  !std::is_same_v<decltype(&T::OnCollisionExit), Contact>)
      c |= kCollisions;
    return c;
  }
  bool Handles(Callback callback) const { return callbacks_ & callback; }

 private:
  friend class Engine;
  friend class GameObject;

  Behaviour& Self() { return *this; }
  template <class T>
  std::function<void()> Bind(void (T::*method)()) {
    static_assert(std::is_base_of_v<Behaviour, T>, "Invoke a method of this behaviour");
    T* self = static_cast<T*>(this);
    return [self, method] { (self->*method)(); };
  }
  void Schedule(MemberKey key, std::function<void()> fn, float seconds, float repeatRate);
  void Cancel(Behaviour* owner, std::optional<MemberKey> key);
  bool Pending(std::optional<MemberKey> key) const;

  bool enabled_ = true;
  std::uint8_t callbacks_ = 0;
  int listIndex_[3] = {-1, -1, -1};  // position in the engine's update/fixed/late lists
};

}  // namespace ra
