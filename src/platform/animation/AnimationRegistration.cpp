/*
 * Teaches the content registry to build Animator and LookAtConstraint from JSON. The two codecs
 * read single entries of the `states` and `sources` lists, and RegisterAnimationComponents ties
 * fields and callable methods to the keys that content uses. The codecs must be specialised before
 * the Field calls that need them for those element types.
 */
#include "platform/animation/AnimationRegistration.h"

#include "platform/animation/Animator.h"
#include "platform/animation/LookAtConstraint.h"
#include "platform/content/ComponentRegistry.h"

namespace ra {

// {"name": "hit", "clip": "hammer_hit"}
template <>
struct FieldCodec<Animator::State> {
  static bool Read(const nlohmann::json& j, Animator::State& out, LoadContext& ctx) {
    // Both strings are required, and `out` is written only once the whole check has passed.
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("clip") ||
        !j["clip"].is_string())
      return ctx.Expected("{\"name\": state, \"clip\": clip file}", j);
    out.name = j["name"].get<std::string>();
    out.clip = j["clip"].get<std::string>();
    return true;
  }
};

// {"source": "path/to/object", "weight": 1}
template <>
struct FieldCodec<ConstraintSource> {
  static bool Read(const nlohmann::json& j, ConstraintSource& out, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Expected("{\"source\": path, \"weight\": number}", j);
    bool ok = true;
    // Either key may be left out; `out` then keeps the value it came with.
    if (j.contains("source")) {
      LoadContext::PathScope at(ctx, "source");
      ok = FieldCodec<Ref<Transform>>::Read(j["source"], out.sourceTransform, ctx);
    }
    if (j.contains("weight")) {
      LoadContext::PathScope at(ctx, "weight");
      // The read stands before `&& ok` so that a bad weight is still reported when the source has
      // already failed.
      ok = FieldCodec<float>::Read(j["weight"], out.weight, ctx) && ok;
    }
    return ok;
  }
};

void RegisterAnimationComponents() {
  auto& r = ComponentRegistry::Get();
  r.Add<Animator>("Animator")
      .Field("states", &Animator::states)
      .Field("defaultState", &Animator::defaultState)
      .Field("speed", &Animator::speed)
      .Method("Play", &Animator::Play)
      .Method("StopPlayback", &Animator::StopPlayback);
  r.Add<LookAtConstraint>("LookAtConstraint")
      .Field("weight", &LookAtConstraint::weight)
      .Field("constraintActive", &LookAtConstraint::constraintActive)
      .Field("rotationOffset", &LookAtConstraint::rotationOffset)
      .Field("faceAway", &LookAtConstraint::faceAway)
      .Field("parallel", &LookAtConstraint::parallel)
      .Field("sources", &LookAtConstraint::sources);
}

}  // namespace ra
