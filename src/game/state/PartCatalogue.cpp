/*
 * Reads the catalogue's JSON into three typed lists and gathers each problem with its place in the
 * document. Load checks the top level and calls ReadList once per list; ReadList matches a
 * record's keys against the field table in Kind<R>, whose rules decode the values through
 * FieldCodec. A list is cut at the first record that is no object or has the wrong index, so in
 * what is returned the index equals the position plus 1. ReportOutside serves the lookups made
 * later with saved numbers.
 */
#include "game/state/PartCatalogue.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/LoadContext.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Strings.h"

namespace ra::game {

namespace {

using nlohmann::json;

// std::function hides the member's type, so rules for numbers, flags and references fit into one
// vector per record kind.
template <class R>
struct FieldRule {
  const char* name;
  std::function<bool(const json&, R&, LoadContext&)> read;
};

// Captures the pointer to the member, not a record, so one rule can fill that field in record
// after record.
template <class R, class V>
FieldRule<R> F(const char* name, V R::*member) {
  return {name, [member](const json& j, R& r, LoadContext& ctx) {
            return FieldCodec<V>::Read(j, r.*member, ctx);
          }};
}

// Each record kind: its fields in declaration order, and the field that names its template.
template <class R>
struct Kind;

// Kind has no general definition, so ReadList for a record type without a specialization does not
// compile.
template <>
struct Kind<RobotBody> {
  static constexpr const char* list = "bodies";
  static constexpr const char* templateField = "BodyReference";
  static std::vector<FieldRule<RobotBody>> Fields() {
    using B = RobotBody;
    // A field added to the record needs a rule here too, or a catalogue that names it gets the
    // "unknown field" error. The order shows only in that message.
    return {F("index", &B::index),
            F("BodyHealth", &B::BodyHealth),
            F("BodyMass", &B::BodyMass),
            F("ThrowBackForce", &B::ThrowBackForce),
            F("price", &B::price),
            F("isNitrousBuiltIn", &B::isNitrousBuiltIn),
            F("isWeaponBuiltIn", &B::isWeaponBuiltIn),
            F("isNitrousAllowed", &B::isNitrousAllowed),
            F("isWeaponAllowed", &B::isWeaponAllowed),
            F("isDroppableItem", &B::isDroppableItem),
            F("isFreeItem", &B::isFreeItem),
            F("isSingleWeaponAllowed", &B::isSingleWeaponAllowed),
            F("BodyReference", &B::BodyReference)};
  }
};

template <>
struct Kind<RobotWeapons> {
  static constexpr const char* list = "weapons";
  static constexpr const char* templateField = "weaponPrefab";
  // The flag is spelled "isDropableItem" here and for wheels but "isDroppableItem" for bodies.
  // Keys are compared exactly, so the catalogue has to use each kind's own spelling.
  static std::vector<FieldRule<RobotWeapons>> Fields() {
    using W = RobotWeapons;
    return {F("isFreeItem", &W::isFreeItem),
            F("Health", &W::Health),
            F("DPS", &W::DPS),
            F("Damage", &W::Damage),
            F("isZRotation", &W::isZRotation),
            F("isXRotation", &W::isXRotation),
            F("isDropableItem", &W::isDropableItem),
            F("isFlameThrower", &W::isFlameThrower),
            F("isRocketShooter", &W::isRocketShooter),
            F("isRotationPossible", &W::isRotationPossible),
            F("isSingleWeapon", &W::isSingleWeapon),
            F("weaponPrefab", &W::weaponPrefab),
            F("rotationBit", &W::rotationBit),
            F("index", &W::index),
            F("price", &W::price)};
  }
};

template <>
struct Kind<RobotWheels> {
  // "wheels" stands for two things at different depths: the list at the top of the document, and
  // the template field inside each of its records.
  static constexpr const char* list = "wheels";
  static constexpr const char* templateField = "wheels";
  static std::vector<FieldRule<RobotWheels>> Fields() {
    using H = RobotWheels;
    return {F("index", &H::index),
            F("speed", &H::speed),
            F("friction", &H::friction),
            F("price", &H::price),
            F("isFreeItem", &H::isFreeItem),
            F("WheelHealth", &H::WheelHealth),
            F("WheelMass", &H::WheelMass),
            F("wheelFriction", &H::wheelFriction),
            F("wheelRadius", &H::wheelRadius),
            F("isDualWheels", &H::isDualWheels),
            F("isDropableItem", &H::isDropableItem),
            F("wheels", &H::wheels)};
  }
};

template <class R>
std::string FieldNames(const std::vector<FieldRule<R>>& rules) {
  std::string out;
  // The separator is put before each name but the first, giving "index, speed, friction" with no
  // comma at the end.
  for (const auto& r : rules) out += (out.empty() ? "" : ", ") + std::string(r.name);
  return out;
}

template <class R>
std::vector<R> ReadList(const json& doc, LoadContext& ctx) {
  std::vector<R> out;
  // Each PathScope adds a step to the place an error names and lasts until its block ends, so
  // errors in the list, record and field scopes below name their own depth.
  LoadContext::PathScope atList(ctx, Kind<R>::list);
  auto list = doc.find(Kind<R>::list);
  // A missing list gives an error and an empty result, and Load still goes on to read the other
  // lists.
  if (list == doc.end()) {
    ctx.Error("missing: add the list of records");
    return out;
  }
  if (!list->is_array()) {
    ctx.Expected("a list of records", *list);
    return out;
  }
  const auto rules = Kind<R>::Fields();
  for (std::size_t i = 0; i < list->size(); ++i) {
    LoadContext::PathScope atRecord(ctx, i);
    const json& record = (*list)[i];
    // In a list of 5, a bad record at i = 2 leaves 2 after it, so the message says "it and the 2
    // records after it"; at i = 3 it says "1 record".
    const std::size_t left = list->size() - i - 1;
    const std::string leftOut =
        Str("; it and the ", left, " record", left == 1 ? "" : "s", " after it are left out");
    if (!record.is_object()) {
      ctx.Error(Str("expected a record, got ", LoadContext::Describe(record), leftOut));
      break;
    }
    R r;
    // The loop follows the keys the record has, not the rules, so a field left out keeps its
    // default and gives no error of its own. Only the template and the index are checked for
    // below.
    for (const auto& [key, value] : record.items()) {
      LoadContext::PathScope atField(ctx, key);
      const FieldRule<R>* rule = nullptr;
      for (const auto& candidate : rules)
        if (key == candidate.name) rule = &candidate;
      // The reader's result is not used: a value that cannot be read does not by itself drop the
      // record.
      if (rule)
        rule->read(value, r, ctx);
      else
        ctx.Error(Str("unknown field; the fields are ", FieldNames(rules)));
    }
    // This is reported but the record stays in the list, so the ones after it keep their
    // positions.
    if (!record.contains(Kind<R>::templateField))
      ctx.Error(Str("names no template: add \"", Kind<R>::templateField, "\""));
    const int expected = static_cast<int>(i) + 1;
    // The record at i = 2 must have index 3. Leaving out a wrong one and going on would put index
    // 4 at position 2, and lookups by position and by index would no longer agree; hence the list
    // ends here.
    if (r.index != expected) {
      LoadContext::PathScope atIndex(ctx, "index");
      const std::string was = record.contains("index") ? Str("is ", r.index) : "is missing";
      ctx.Error(Str(was, " but the record at position ", i, " must have index ", expected,
                    " (index = position + 1)", leftOut));
      break;
    }
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace

PartCatalogue PartCatalogue::Load(std::string_view relativePath) {
  PartCatalogue catalogue;
  const auto doc = Content::ReadJson(relativePath);  // logs a missing or broken file itself
  // An unreadable file gives three empty lists, not a failure the caller has to handle.
  if (!doc) return catalogue;
  LoadContext::ErrorList errors;
  LoadContext ctx(Content::DisplayName(relativePath), LoadContext::Mode::Check, errors);
  if (!doc->is_object()) {
    ctx.Expected("{\"bodies\": [...], \"weapons\": [...], \"wheels\": [...]}", *doc);
  } else {
    // An unknown list is reported and otherwise ignored; the three known ones are still read.
    for (const auto& [key, value] : doc->items()) {
      if (key != "bodies" && key != "weapons" && key != "wheels") {
        LoadContext::PathScope at(ctx, key);
        ctx.Error("unknown list; the lists are bodies, weapons, wheels");
      }
    }
    catalogue.bodies = ReadList<RobotBody>(*doc, ctx);
    catalogue.weapons = ReadList<RobotWeapons>(*doc, ctx);
    catalogue.wheels = ReadList<RobotWheels>(*doc, ctx);
  }
  // Logged after all three lists are read, so one start shows the problems of the whole catalogue.
  for (const std::string& e : errors) Debug::LogError(e);
  return catalogue;
}

namespace catalogue_detail {

// The overload is chosen by the pointer's type alone and the pointer is never read, so a null of
// the right type is enough.
const char* KindOf(const RobotBody*) { return "body"; }
const char* KindOf(const RobotWeapons*) { return "weapon set"; }
const char* KindOf(const RobotWheels*) { return "wheel set"; }

// An empty list is an error because there is no first record to fall back on; otherwise a warning
// is enough.
void ReportOutside(std::string_view source, long long value, bool isIndex, const char* kind,
                   std::size_t count) {
  if (count == 0) {
    Debug::LogError(Str(source, " = ", value, ": the catalogue has no ", kind,
                        " at all; check the catalogue's errors logged at start"));
    return;
  }
  // With the source saved "myBody", value 9, isIndex false and 5 bodies, this reads: saved
  // "myBody" = 9: no body at position 9 (the catalogue has 5); using the first.
  Debug::LogWarning(Str(source, " = ", value, ": no ", kind,
                        isIndex ? " has index " : " at position ", value, " (the catalogue has ",
                        count, "); using the first"));
}

}  // namespace catalogue_detail

}  // namespace ra::game
