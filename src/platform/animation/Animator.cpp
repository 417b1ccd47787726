/*
 * Plays keyframe clips on an object's transforms and calls component methods at the clip's event
 * times. Play resolves the curves to transforms once and poses them at time 0; Update then
 * advances the clock, applies the pose and fires the events passed, in that order. Bindings point
 * into the clip's own curves, so they are usable only while `playing_` keeps that clip alive.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <typeinfo>

#include "platform/content/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace ra {

int SendMessage(GameObject& g, std::string_view method) {
  int called = 0;
  // Copy: a called method may add or remove components.
  std::vector<Ref<Component>> targets(g.components().begin(), g.components().end());
  for (auto& ref : targets) {
    // A component destroyed by an earlier call reads as null here.
    Component* c = ref.get();
    if (!c) continue;
    const ComponentType* type = ComponentRegistry::Get().Find(typeid(*c));
    if (!type) continue;
    const auto* binder = type->FindMethod(method);
    if (!binder) continue;
    LoadContext::ErrorList errors;
    LoadContext ctx("message " + std::string(method) + " to '" + g.name + "'",
                    LoadContext::Mode::Build, errors);
    // A message carries no argument, hence the null. A binder that yields no callable has its
    // errors logged and is not counted.
    auto invoke = (*binder)(nullptr, ctx);
    for (auto& e : errors) Debug::LogError(e);
    if (invoke) {
      invoke(*c);
      ++called;
    }
  }
  return called;
}

void Animator::Start() {
  if (!defaultState.empty()) Play(defaultState);
}

void Animator::Remember(Transform* t) {
  // Only the first pose seen is kept: a later Play may begin in mid-animation and must not record
  // an animated pose as the rest pose.
  for (auto& r : rest_)
    if (r.target.get() == t) return;
  rest_.push_back({Ref<Transform>(t), t->localPosition(), t->localScale(), t->localRotation()});
}

void Animator::Play(const std::string& stateName) {
  auto it = std::find_if(states.begin(), states.end(),
                         [&](const State& s) { return s.name == stateName; });
  if (it == states.end()) {
    Debug::LogWarning("Animator on '" + name() + "' has no state \"" + stateName + "\"");
    return;
  }
  auto clip = AnimationClip::Load(it->clip);
  // Nothing has changed yet, so a failed load leaves the current state playing.
  if (!clip) return;  // Load logged why
  playing_ = clip;
  current_ = stateName;
  time_ = 0;
  bindings_.clear();
  for (const auto& curve : clip->curves) {
    Transform* target = curve.path.empty() ? transform() : transform()->Find(curve.path);
    if (!target) {
      Debug::LogWarning("Animator on '" + name() + "': clip \"" + clip->name +
                        "\" animates \"" + curve.path + "\", which this object does not have");
      continue;
    }
    Remember(target);
    bindings_.push_back({&curve, Ref<Transform>(target)});
  }
  Apply(0);
}

void Animator::StopPlayback() {
  playing_.reset();
  current_.clear();
  time_ = 0;
  bindings_.clear();
  // `rest_` gathers the parts of every clip played so far, so parts moved by an earlier state go
  // back too.
  for (auto& r : rest_)
    if (Transform* t = r.target.get()) {
      t->SetLocalPosition(r.position);
      t->SetLocalRotation(r.rotation);
      t->SetLocalScale(r.scale);
    }
}

void Animator::Apply(float t) {
  for (auto& b : bindings_) {
    Transform* target = b.target.get();
    if (!target) continue;
    switch (b.curve->property) {
      case AnimationClip::Property::Position:
        target->SetLocalPosition(AnimationClip::SampleVector(*b.curve, t));
        break;
      case AnimationClip::Property::Rotation:
        target->SetLocalRotation(AnimationClip::SampleRotation(*b.curve, t));
        break;
      case AnimationClip::Property::Scale:
        target->SetLocalScale(AnimationClip::SampleVector(*b.curve, t));
        break;
    }
  }
}

void Animator::FireEvents(float from, float to) {
  auto clip = playing_;  // an event may stop or restart playback
  // An event exactly at `to` fires now and not again next frame, when that time has become `from`.
  for (const auto& e : clip->events)
    if (e.time > from && e.time <= to) SendMessage(*gameObject(), e.method);
}

void Animator::Update() {
  if (!playing_) return;
  auto clip = playing_;
  float from = time_;
  float to = time_ + Time::deltaTime() * speed;
  if (clip->loop && clip->length > 0) {
    if (to >= clip->length) {
      // With length 0.6 and `to` at 0.7, events up to 0.6 fire here, then the clock wraps to 0.1
      // and those up to 0.1 fire below.
      FireEvents(from, clip->length);
      if (playing_ != clip) return;
      to = std::fmod(to, clip->length);
      from = -1e-6f;  // events at 0 fire on each new lap
    }
    time_ = to;
    Apply(time_);
    FireEvents(from, to);
    return;
  }
  time_ = std::min(to, clip->length);
  Apply(time_);
  FireEvents(from, time_);
  // An event may have switched clips, and the new one must not be ended here. `current_` and
  // `time_` stay, so currentState still names the finished state.
  if (playing_ == clip && time_ >= clip->length) {
    // Held at the last pose; the state counts as finished.
    playing_.reset();
    bindings_.clear();
  }
}

}  // namespace ra
