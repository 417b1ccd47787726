#pragma once
// The component registry: names each component type that content files may use, its fields,
// and the methods that scene wiring (a button's click actions) may call.
//
//   ComponentRegistry::Get().Add<Diamond>("Diamond")
//       .Field("value", &Diamond::value)              // a public member, via FieldCodec<V>
//       .Setter("radius", &Diamond::SetRadius)        // a setter taking V or const V&
//       .Method("Collect", &Diamond::Collect)         // void(), callable from an ActionList
//       .Method("AddValue", &Diamond::AddValue);      // void(A), argument via FieldCodec<A>
//
// Register from an explicit function that start-up (and your tests) call, before any content
// loads: a static initialiser in a static library is dropped by the linker when nothing else
// in its file is referenced. Registration is not thread-safe; loading only reads the registry.
// Adding a type again under the same name returns the first registration (tests re-register
// freely); the same name for a different C++ type is a programmer error and asserts.
//
// A field's value is decoded once when its file is checked and copied into each new
// component, unless decoding asked for references (see LoadContext.h); then the field is
// decoded again into each new component and its references bound into the new tree.
//
// A component kept across scene loads (a manager marked DontDestroyOnLoad) outlives the
// objects its references were wired to. When its scene is loaded again, the new scene's copy
// of it wakes wired to the new objects; AdoptSceneReferences hands those references to the
// kept copy before the new one goes (see below).

#include <cassert>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/content/LoadContext.h"
#include "platform/content/Prefab.h"
#include "platform/engine/ActionList.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace ra {

namespace content_detail {
// Field types that hold references to objects of a scene: Ref<GameObject>, Ref<Transform>,
// Ref<component> and lists of them. Into: whether any of them lies in `top` or below it.
template <class V>
struct SceneReference : std::false_type {};
template <class T>
struct SceneReference<Ref<T>> : std::true_type {
  static bool Into(const Ref<T>& ref, const GameObject& top) {
    const T* target = ref.get();
    if (!target) return false;
    const GameObject* g;
    if constexpr (std::is_base_of_v<GameObject, T>)
      g = target;
    else
      g = target->gameObject();
    for (const Transform* t = g->transform(); t; t = t->parent())
      if (t->gameObject() == &top) return true;
    return false;
  }
};
template <class T>
struct SceneReference<std::vector<T>> : SceneReference<T> {
  static bool Into(const std::vector<T>& list, const GameObject& top) {
    for (const T& ref : list)
      if (SceneReference<T>::Into(ref, top)) return true;
    return false;
  }
};
}  // namespace content_detail

class ComponentType {
 public:
  // Sets one decoded field on a new component.
  using Applier = std::function<void(Component&, LoadContext&)>;
  // Decodes a field's value while its file is checked; empty after an error (reported). The
  // json outlives every Applier made from it.
  using FieldBinder = std::function<Applier(const nlohmann::json&, LoadContext&)>;
  // Calls a wired method on a component of this type.
  using Invoker = std::function<void(Component&)>;
  // Decodes a wired call's argument (null when the wiring gives none); empty after an error.
  using MethodBinder = std::function<Invoker(const nlohmann::json* arg, LoadContext&)>;

  const std::string& name() const { return name_; }
  const std::type_info& type() const { return *type_; }
  // Adds a new component of this type (it wakes only if the object is active and not held).
  Component* AddTo(GameObject& g) const { return add_(g); }
  // The first component of this type on g, or null.
  Component* FindOn(const GameObject& g) const { return find_(g); }
  const FieldBinder* FindField(std::string_view field) const;
  const MethodBinder* FindMethod(std::string_view method) const;
  // Field names in registration order, for "unknown field" messages.
  std::string FieldList() const;
  // Copies every reference field (a Field of Ref or list-of-Ref type) from `fresh` to `kept`,
  // both of this type, except those that refer into `fresh`'s own object or below it: that
  // object goes, and `kept` keeps its own references into its own object instead.
  void AdoptSceneReferences(Component& kept, const Component& fresh) const;

  template <class C, class V>
  ComponentType& Field(const char* name, V C::*member) {
    static_assert(std::is_base_of_v<Component, C>, "Field takes a member of a component");
    static_assert(std::is_default_constructible_v<V> && std::is_copy_assignable_v<V>,
                  "a content field must be default-constructible and copyable; use a Setter");
    using Reference = content_detail::SceneReference<V>;
    if constexpr (Reference::value)
      AddAdopter(name, [member](Component& kept, const Component& fresh) {
        const V& value = As<C>(fresh).*member;
        if (!Reference::Into(value, *fresh.gameObject())) As<C>(kept).*member = value;
      });
    return AddField(name, [member](const nlohmann::json& j, LoadContext& ctx) -> Applier {
      const std::size_t before = ctx.deferredCount();
      V value{};
      if (!FieldCodec<V>::Read(j, value, ctx)) return {};
      if (ctx.deferredCount() == before)
        return [member, value](Component& c, LoadContext&) { As<C>(c).*member = value; };
      const nlohmann::json* source = &j;
      return [member, source](Component& c, LoadContext& build) {
        FieldCodec<V>::Read(*source, As<C>(c).*member, build);
      };
    });
  }

  template <class C, class V>
  ComponentType& Setter(const char* name, void (C::*setter)(V)) {
    static_assert(std::is_base_of_v<Component, C>, "Setter takes a method of a component");
    using T = std::remove_cvref_t<V>;
    return AddField(name, [setter](const nlohmann::json& j, LoadContext& ctx) -> Applier {
      const std::size_t before = ctx.deferredCount();
      T value{};
      if (!FieldCodec<T>::Read(j, value, ctx)) return {};
      if (ctx.deferredCount() == before)
        return [setter, value](Component& c, LoadContext&) { (As<C>(c).*setter)(value); };
      // A value with references reaches the setter only once they are bound.
      const nlohmann::json* source = &j;
      return [setter, source](Component& c, LoadContext& build) {
        auto v = std::make_shared<T>();
        if (!FieldCodec<T>::Read(*source, *v, build)) return;
        C* self = &As<C>(c);
        build.AfterReferences([self, setter, v] { (self->*setter)(*v); });
      };
    });
  }

  template <class C>
  ComponentType& Method(const char* name, void (C::*method)()) {
    static_assert(std::is_base_of_v<Component, C>, "Method takes a method of a component");
    return AddMethod(
        name,
        [method, what = Qualified(name)](const nlohmann::json* arg, LoadContext& ctx) -> Invoker {
          if (arg && !arg->is_null()) {
            ctx.Error(what + " takes no argument; remove \"arg\"");
            return {};
          }
          return [method](Component& c) { (As<C>(c).*method)(); };
        });
  }

  template <class C, class A>
  ComponentType& Method(const char* name, void (C::*method)(A)) {
    static_assert(std::is_base_of_v<Component, C>, "Method takes a method of a component");
    using T = std::remove_cvref_t<A>;
    return AddMethod(
        name,
        [method, what = Qualified(name)](const nlohmann::json* arg, LoadContext& ctx) -> Invoker {
          if (!arg) {
            ctx.Error(what + " needs an argument: add \"arg\"");
            return {};
          }
          auto value = std::make_shared<T>();
          LoadContext::PathScope at(ctx, "arg");
          if (!FieldCodec<T>::Read(*arg, *value, ctx)) return {};
          return [method, value](Component& c) { (As<C>(c).*method)(*value); };
        });
  }

 private:
  friend class ComponentRegistry;
  using AddFn = Component* (*)(GameObject&);
  using FindFn = Component* (*)(const GameObject&);

  ComponentType(std::string name, const std::type_info& type, AddFn add, FindFn find)
      : name_(std::move(name)), type_(&type), add_(add), find_(find) {}
  ComponentType& AddField(const char* name, FieldBinder binder);
  ComponentType& AddMethod(const char* name, MethodBinder binder);
  using Adopter = std::function<void(Component& kept, const Component& fresh)>;
  void AddAdopter(const char* name, Adopter adopter);
  std::string Qualified(const char* member) const { return name_ + "." + member; }
  // The component as the class that declares the member; registering a member of an unrelated
  // class is caught here in debug builds.
  template <class C>
  static C& As(Component& c) {
    assert(dynamic_cast<C*>(&c) &&
           "a registered field or method belongs to another class than the component type");
    return static_cast<C&>(c);
  }
  template <class C>
  static const C& As(const Component& c) {
    assert(dynamic_cast<const C*>(&c) &&
           "a registered field belongs to another class than the component type");
    return static_cast<const C&>(c);
  }

  std::string name_;
  const std::type_info* type_;
  AddFn add_;
  FindFn find_;
  std::vector<std::pair<std::string, FieldBinder>> fields_;
  std::vector<std::pair<std::string, MethodBinder>> methods_;
  std::vector<std::pair<std::string, Adopter>> adopters_;  // the reference fields
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Get();

  template <class T>
  ComponentType& Add(const std::string& typeName) {
    static_assert(std::is_base_of_v<Component, T>, "the registry takes component types");
    static_assert(!std::is_same_v<T, Transform>,
                  "Transform is every object's own; content sets it with \"transform\"");
    static_assert(std::is_default_constructible_v<T>, "content builds components default-made");
    ComponentType& type = AddType(
        typeName, typeid(T), [](GameObject& g) -> Component* { return g.AddComponent<T>(); },
        [](const GameObject& g) -> Component* { return g.GetComponent<T>(); });
    // Every behaviour can start disabled: {"type": "X", "enabled": false}.
    if constexpr (std::is_base_of_v<Behaviour, T>)
      if (!type.FindField("enabled")) type.Setter("enabled", &Behaviour::SetEnabled);
    return type;
  }
  const ComponentType* Find(std::string_view typeName) const;
  const ComponentType* Find(const std::type_info& type) const;

 private:
  ComponentType& AddType(const std::string& name, const std::type_info& type,
                         ComponentType::AddFn add, ComponentType::FindFn find);
  std::vector<std::unique_ptr<ComponentType>> types_;
};

// The rule of a manager that survives scene loads, for the new scene's copy `fresh` that is
// about to remove itself in favour of the first copy `kept`: `kept` takes over every
// reference field the new scene wired (ComponentType::AdoptSceneReferences), so it works on
// the new scene's objects while its run state lives on. Values, templates and Setter fields
// are not touched: they are settings both copies read from the same file, and the kept copy's
// may have moved on at run time. A type the registry does not know has nothing to adopt.
void AdoptSceneReferences(Component& kept, const Component& fresh);

// A template: {"prefab": "Name"} or "Name" (content/prefabs/Name.json); null for none.
template <>
struct FieldCodec<Prefab> {
  static bool Read(const nlohmann::json& j, Prefab& out, LoadContext& ctx);
};

// Wired calls, run in order when the list fires:
//   [ {"target": "Canvas/Popup", "component": "FriendPopup", "method": "Close"},
//     {"target": "", "component": "Shop", "method": "Buy", "arg": 3} ]
// "target" is an object path (default "": the root), "component" a registered type on that
// object, "method" one of its registered methods, "arg" its argument if it takes one.
// "component": "GameObject" with "method": "SetActive" and "arg": true or false shows or hides
// the target object itself (a button that opens one screen and hides another).
template <>
struct FieldCodec<ActionList> {
  static bool Read(const nlohmann::json& j, ActionList& out, LoadContext& ctx);
};

}  // namespace ra
