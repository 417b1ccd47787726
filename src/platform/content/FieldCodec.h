#pragma once
// FieldCodec<T>: how a JSON value becomes a field of type T.
//
//   static bool Read(const nlohmann::json& j, T& out, LoadContext& ctx);
//
// Read returns false after reporting the problem through ctx (ctx.Expected / ctx.Error); `out`
// may then hold anything and the field is left at its default. See LoadContext.h for when Read
// runs and what it may touch (checking may happen on a loading thread: keep Read pure).
//
// Built in: bool, int, float, double, std::string, Vector2/3/4 ([x, y(, z, w)]), Quaternion
// (Euler degrees [x, y, z]), Color ([r, g, b(, a)] in 0..1 or "#rrggbb(aa)"), enums (the
// number, or a name given to RegisterEnum<E>), std::vector<T> (an array), Ref<GameObject>,
// Ref<Transform> and Ref<C> for any component C (an object path, see LoadContext::Reference;
// null for none). Prefab and ActionList codecs are declared in ComponentRegistry.h.
//
// Other modules add codecs for their own types by specialising FieldCodec in namespace ra,
// e.g. `template <> struct FieldCodec<MaterialName> { static bool Read(...); };`.

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/content/LoadContext.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector.h"

namespace ra {

template <class T, class Enable = void>
struct FieldCodec;  // no codec for this type: specialise FieldCodec<T> or use a Setter

template <>
struct FieldCodec<bool> {
  static bool Read(const nlohmann::json& j, bool& out, LoadContext& ctx);
};
template <>
struct FieldCodec<int> {
  static bool Read(const nlohmann::json& j, int& out, LoadContext& ctx);
};
// A JSON number a float can hold. JSON allows up to 1.8e308; a float turns anything past
// 3.4e38 into infinity, which then spreads through physics with no message at all.
bool FitsFloat(const nlohmann::json& j);

template <>
struct FieldCodec<float> {
  static bool Read(const nlohmann::json& j, float& out, LoadContext& ctx);
};
template <>
struct FieldCodec<double> {
  static bool Read(const nlohmann::json& j, double& out, LoadContext& ctx);
};
template <>
struct FieldCodec<std::string> {
  static bool Read(const nlohmann::json& j, std::string& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vector2> {
  static bool Read(const nlohmann::json& j, Vector2& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vector3> {
  static bool Read(const nlohmann::json& j, Vector3& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vector4> {
  static bool Read(const nlohmann::json& j, Vector4& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Quaternion> {
  static bool Read(const nlohmann::json& j, Quaternion& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Color> {
  static bool Read(const nlohmann::json& j, Color& out, LoadContext& ctx);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
    if (!j.is_array()) return ctx.Expected("an array", j);
    // Sized first and never resized after: references bind into the elements later.
    out.clear();
    out.resize(j.size());
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
      LoadContext::PathScope at(ctx, i);
      ok = FieldCodec<T>::Read(j[i], out[i], ctx) && ok;
    }
    return ok;
  }
};

// --- enums ------------------------------------------------------------------------------------

namespace content_detail {
struct EnumNames {
  std::vector<std::pair<std::string, int>> names;
  const int* Find(std::string_view name) const;
  std::string List() const;  // "PLAYER, CPU" for messages
};
template <class E>
EnumNames& EnumNamesOf() {
  static EnumNames table;
  return table;
}
bool ReadEnum(const nlohmann::json& j, int& out, const EnumNames& names, LoadContext& ctx);
}  // namespace content_detail

// Names an enum's values for content files. Call during start-up, before content loads.
template <class E>
void RegisterEnum(std::initializer_list<std::pair<const char*, int>> names) {
  static_assert(std::is_enum_v<E>, "RegisterEnum takes an enum type");
  auto& table = content_detail::EnumNamesOf<E>().names;
  table.clear();
  for (auto& [name, value] : names) table.emplace_back(name, value);
}

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Read(const nlohmann::json& j, E& out, LoadContext& ctx) {
    int v = 0;
    if (!content_detail::ReadEnum(j, v, content_detail::EnumNamesOf<E>(), ctx)) return false;
    out = static_cast<E>(v);
    return true;
  }
};

// --- references -------------------------------------------------------------------------------

namespace content_detail {
// The registered name of a component type, or its C++ name when unregistered; for messages.
std::string ComponentTypeName(const std::type_info& type);
// Reads an object path (a string, or null for none). False after an error.
bool ReadObjectPath(const nlohmann::json& j, std::string& path, bool& isNull, LoadContext& ctx);
}  // namespace content_detail

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static bool Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
    std::string path;
    bool isNull = false;
    if (!content_detail::ReadObjectPath(j, path, isNull, ctx)) return false;
    out.reset();
    if (isNull) return true;
    Ref<T>* target = &out;
    ctx.Reference(path, [target, path](GameObject& g, LoadContext& c) {
      if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
        *target = Ref<T>(&g);
      } else if constexpr (std::is_same_v<T, Transform>) {
        *target = Ref<T>(g.transform());
      } else {
        static_assert(std::is_base_of_v<Component, T>, "Ref fields name objects or components");
        if (T* comp = g.GetComponent<T>()) {
          *target = Ref<T>(comp);
        } else {
          c.Error("'" + path + "' has no " + content_detail::ComponentTypeName(typeid(T)));
        }
      }
    });
    return true;
  }
};

}  // namespace ra
