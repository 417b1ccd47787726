/*
 * Finds component types, their fields and their methods by name, and turns JSON into templates and
 * lists of wired calls. Lookups are linear scans over vectors kept in registration order. Reading
 * a call list ties both halves together: it looks up the named type, asks that type for the
 * method's binder, and the binder decodes the argument into a function to run on a component.
 * Targets are requested from the load context only after every call has decoded, and its callbacks
 * then fill the list.
 */
#include "platform/content/ComponentRegistry.h"

#include <cassert>
#include <optional>

#include "platform/content/PrefabLibrary.h"

namespace ra {

// --- ComponentType -----------------------------------------------------------------------------

const ComponentType::FieldBinder* ComponentType::FindField(std::string_view field) const {
  // The pointer leads into the vector, so adding another field to this type can invalidate it.
  for (auto& [name, binder] : fields_)
    if (name == field) return &binder;
  return nullptr;
}

const ComponentType::MethodBinder* ComponentType::FindMethod(std::string_view method) const {
  for (auto& [name, binder] : methods_)
    if (name == method) return &binder;
  return nullptr;
}

std::string ComponentType::FieldList() const {
  std::string out;
  // A behaviour with fields value and radius gives "enabled, value, radius", because Add registers
  // enabled before it returns the type.
  for (auto& [name, binder] : fields_) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out.empty() ? "none" : out;
}

namespace {
template <class List, class Binder>
void Put(List& list, const char* name, Binder binder) {
  // Registering a name again replaces it, so a test can re-register a type it changed.
  for (auto& [n, b] : list)
    if (n == name) {
      // The entry keeps its place, so replacing does not change the registration order.
      b = std::move(binder);
      return;
    }
  list.emplace_back(name, std::move(binder));
}
}  // namespace

ComponentType& ComponentType::AddField(const char* name, FieldBinder binder) {
  Put(fields_, name, std::move(binder));
  return *this;
}

ComponentType& ComponentType::AddMethod(const char* name, MethodBinder binder) {
  Put(methods_, name, std::move(binder));
  return *this;
}

void ComponentType::AddAdopter(const char* name, Adopter adopter) {
  Put(adopters_, name, std::move(adopter));
}

void ComponentType::AdoptSceneReferences(Component& kept, const Component& fresh) const {
  // The adopters downcast with static_cast, so in builds without asserts a mismatched pair is
  // undefined behaviour.
  assert(typeid(kept) == *type_ && typeid(fresh) == *type_ &&
         "AdoptSceneReferences takes two components of the registered type");
  for (auto& [name, adopt] : adopters_) adopt(kept, fresh);
}

void AdoptSceneReferences(Component& kept, const Component& fresh) {
  assert(typeid(kept) == typeid(fresh) && "the kept copy and the new one are of one type");
  // typeid gives the most derived type, so a subclass of a registered component is found only if
  // it is registered itself.
  if (const ComponentType* type = ComponentRegistry::Get().Find(typeid(kept)))
    type->AdoptSceneReferences(kept, fresh);
}

// --- ComponentRegistry -------------------------------------------------------------------------

ComponentRegistry& ComponentRegistry::Get() {
  static ComponentRegistry registry;
  return registry;
}

ComponentType& ComponentRegistry::AddType(const std::string& name, const std::type_info& type,
                                          ComponentType::AddFn add, ComponentType::FindFn find) {
  for (auto& t : types_)
    if (t->name() == name) {
      assert(t->type() == type &&
             "this component type name is already registered for another C++ type: pick "
             "another name");
      // The type comes back with the fields it already has; the new add and find functions are
      // dropped.
      return *t;
    }
  // Held by pointer, so references returned for chained registration stay valid when the vector
  // grows.
  types_.push_back(std::unique_ptr<ComponentType>(new ComponentType(name, type, add, find)));
  return *types_.back();
}

const ComponentType* ComponentRegistry::Find(std::string_view typeName) const {
  for (auto& t : types_)
    if (t->name() == typeName) return t.get();
  return nullptr;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) const {
  for (auto& t : types_)
    if (t->type() == type) return t.get();
  return nullptr;
}

// --- Prefab and ActionList fields --------------------------------------------------------------

bool FieldCodec<Prefab>::Read(const nlohmann::json& j, Prefab& out, LoadContext& ctx) {
  out = Prefab{};
  if (j.is_null()) return true;
  const nlohmann::json* name = &j;
  if (j.is_object()) {
    auto it = j.find("prefab");
    if (it == j.end() || j.size() != 1)
      return ctx.Expected("a template: {\"prefab\": \"Name\"} or \"Name\"", j);
    name = &*it;
  }
  if (!name->is_string()) return ctx.Expected("a template: {\"prefab\": \"Name\"} or \"Name\"", j);
  out = ctx.LoadPrefab(name->get<std::string>());
  return !out.name().empty();
}

bool FieldCodec<ActionList>::Read(const nlohmann::json& j, ActionList& out, LoadContext& ctx) {
  out.RemoveAllListeners();
  if (!j.is_array()) return ctx.Expected("a list of calls", j);
  // Decoded in full before any reference is asked for, so a bad call drops the whole list
  // rather than leaving half of it wired.
  struct Call {
    std::string target;
    const ComponentType* type;
    ComponentType::Invoker invoke;
    // "component": "GameObject", "method": "SetActive": shows or hides the target object
    // itself, the one call on an object rather than a component (opening a screen).
    std::optional<bool> setActive;
  };
  std::vector<Call> calls;
  bool ok = true;
  for (std::size_t i = 0; i < j.size(); ++i) {
    LoadContext::PathScope at(ctx, i);
    const nlohmann::json& c = j[i];
    if (!c.is_object()) {
      ok = ctx.Expected("a call {\"target\", \"component\", \"method\", \"arg\"}", c);
      continue;
    }
    Call call{"", nullptr, {}, std::nullopt};
    const nlohmann::json* arg = nullptr;
    bool good = true;
    bool objectCall = false;
    for (auto& [key, value] : c.items()) {
      LoadContext::PathScope k(ctx, key);
      if (key == "target") {
        bool isNull = false;
        // Read first, then combined, so the path is still checked when an earlier key has failed.
        good = content_detail::ReadObjectPath(value, call.target, isNull, ctx) && good;
        if (isNull) good = ctx.Expected("an object path", value);
      } else if (key == "component") {
        if (!value.is_string()) {
          good = ctx.Expected("a component type name", value);
        } else if (value.get<std::string>() == "GameObject") {
          objectCall = true;
        } else if (!(call.type = ComponentRegistry::Get().Find(value.get<std::string>()))) {
          ctx.Error("unknown component type " + LoadContext::Describe(value));
          good = false;
        }
      } else if (key == "method") {
        if (!value.is_string()) good = ctx.Expected("a method name", value);
      } else if (key == "arg") {
        // Kept until the loop ends, because nlohmann::json sorts its keys and arg comes before the
        // component and method that decide how to decode it.
        arg = &value;
      } else {
        ctx.Error("unknown key " + LoadContext::Quote(key) +
                  " of a call; a call has target, component, method, arg");
        good = false;
      }
    }
    if (good && !call.type && !objectCall) {
      ctx.Error("the call names no \"component\"");
      good = false;
    }
    auto method = c.find("method");
    if (good && method == c.end()) {
      ctx.Error("the call names no \"method\"");
      good = false;
    }
    // A method that is not a string has already cleared good, so get_ref cannot throw here.
    if (good && objectCall) {
      if (method->get_ref<const std::string&>() != "SetActive") {
        LoadContext::PathScope m(ctx, "method");
        ctx.Error("GameObject has no method " + LoadContext::Quote(method->get<std::string>()) +
                  " that content may call; it has SetActive");
        good = false;
      } else if (!arg) {
        ctx.Error("GameObject.SetActive needs an argument: add \"arg\": true or false");
        good = false;
      } else if (!arg->is_boolean()) {
        LoadContext::PathScope a(ctx, "arg");
        good = ctx.Expected("true or false", *arg);
      } else {
        call.setActive = arg->get<bool>();
      }
    } else if (good) {
      const std::string& name = method->get_ref<const std::string&>();
      const ComponentType::MethodBinder* binder = call.type->FindMethod(name);
      if (!binder) {
        LoadContext::PathScope m(ctx, "method");
        ctx.Error(call.type->name() + " has no method " + LoadContext::Quote(name) +
                  " that content may call; register it with Method()");
        good = false;
      } else if (!(call.invoke = (*binder)(arg, ctx))) {
        // An empty invoker means the binder has already reported what is wrong with the argument.
        good = false;
      }
    }
    if (good)
      calls.push_back(std::move(call));
    else
      ok = false;
  }
  // With three calls of which the second is bad, the third is still checked, but no reference is
  // requested and the list stays empty.
  if (!ok) return false;
  for (Call& call : calls) {
    ActionList* list = &out;
    // Binding can come after this function has returned, so the call is copied and the list is
    // held by address. Field reads such a value again straight into the component's member, which
    // gives the callback a list that is still there.
    ctx.Reference(call.target, [list, call](GameObject& g, LoadContext& c) {
      // Tests whether the optional is set, not its value, so a call that hides the object is taken
      // here too.
      if (call.setActive) {
        list->AddCall(Ref<Object>(&g), [show = *call.setActive](Object& target) {
          static_cast<GameObject&>(target).SetActive(show);
        });
        return;
      }
      // Looked up once, at binding, because the object's components are not known while the JSON
      // is decoded.
      Component* comp = call.type->FindOn(g);
      if (!comp) {
        c.Error("'" + call.target + "' has no " + call.type->name() + " to call");
        return;
      }
      auto invoke = call.invoke;
      list->AddCall(Ref<Object>(comp),
                    [invoke](Object& target) { invoke(static_cast<Component&>(target)); });
    });
  }
  // True means the calls decoded; a target without the component is reported from the callback,
  // and only that call is left out.
  return true;
}

}  // namespace ra
