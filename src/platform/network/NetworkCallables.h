#pragma once
// NetworkCallables: the methods another player's game may run here, and nothing else.
//
// A remote call names its method as text, and that text comes off the network. It must never
// reach the content's method table, which also lists developer hooks that scene wiring may
// call (a health cheat, for one). So the game allows each remote-callable method here, once, at
// start-up, with the member function it runs; the argument types come from the member's own
// signature, and a received call is run only when its arguments match them.
//
//   NetworkCallables::Get().Add("RemoveHealthOnNetwork", &RobotController::RemoveHealthOnNetwork);
//
// Parameter types: bool, int, float, std::string (by value or const&). A float parameter takes
// an int value too (the sender's game may have written a whole number); nothing else converts.
//
// Filled on the main thread before the first connection and read-only after, like the content's
// component registry.

#include <cassert>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/ComponentCast.h"
#include "platform/engine/GameObject.h"
#include "platform/network/NetworkClient.h"

namespace ra {

class NetworkCallables {
 public:
  static NetworkCallables& Get();

  // Allows `method` on components of type C.
  template <class C, class... A>
  NetworkCallables& Add(const char* method, void (C::*fn)(A...));

  // Runs `method` on the first component of `target` whose type allowed it, with `args`
  // converted to the declared types. An unknown method, a target without such a component, or
  // arguments of the wrong count or type: nothing runs, an error names the method, the view
  // and `from` (the peer that sent it), and the answer is false.
  bool Dispatch(GameObject& target, std::string_view method, const std::vector<NetworkValue>& args,
                std::string_view from) const;
  bool Allows(std::string_view method) const;

 private:
  struct Entry {
    std::string method;
    const std::type_info* type;
    std::size_t arity;
    // The component as the registered type, or null when it is another type.
    Component* (*match)(Component*);
    // Runs the member; on an argument that does not fit, writes why to `why` and runs nothing.
    std::function<bool(Component&, const std::vector<NetworkValue>&, std::string& why)> run;
  };

  template <class T>
  static constexpr bool kCallable = std::is_same_v<T, bool> || std::is_same_v<T, int> ||
                                    std::is_same_v<T, float> || std::is_same_v<T, std::string>;

  template <class T>
  static bool Convert(const NetworkValue& value, T& out) {
    if (const T* same = std::get_if<T>(&value)) {
      out = *same;
      return true;
    }
    if constexpr (std::is_same_v<T, float>) {
      if (const int* whole = std::get_if<int>(&value)) {
        out = static_cast<float>(*whole);
        return true;
      }
    }
    return false;
  }

  static std::string Mismatch(std::size_t index, const NetworkValue& value,
                              std::string_view expected);
  template <class T>
  static std::string_view TypeName() {
    if constexpr (std::is_same_v<T, bool>) return "bool";
    if constexpr (std::is_same_v<T, int>) return "int";
    if constexpr (std::is_same_v<T, float>) return "float";
    if constexpr (std::is_same_v<T, std::string>) return "string";
  }

  std::vector<Entry> entries_;
};

template <class C, class... A>
NetworkCallables& NetworkCallables::Add(const char* method, void (C::*fn)(A...)) {
  static_assert((kCallable<std::remove_cvref_t<A>> && ...),
                "a remote-callable method takes only bool, int, float or std::string");
  for ([[maybe_unused]] const Entry& e : entries_)
    assert(!(e.method == method && *e.type == typeid(C)) &&
           "this method is already allowed on this component type: register it once");
  entries_.push_back(
      Entry{method, &typeid(C), sizeof...(A),
            [](Component* c) -> Component* { return ComponentCast<C>(c); },
            [fn](Component& c, const std::vector<NetworkValue>& args, std::string& why) {
              std::tuple<std::remove_cvref_t<A>...> values;
              std::size_t i = 0;
              auto take = [&](auto& v) {
                using T = std::remove_cvref_t<decltype(v)>;
                if (!why.empty()) return;
                if (!Convert(args[i], v)) why = Mismatch(i, args[i], TypeName<T>());
                ++i;
              };
              std::apply([&](auto&... v) { (take(v), ...); }, values);
              if (!why.empty()) return false;
              std::apply([&](auto&... v) { (ComponentCast<C>(&c)->*fn)(v...); }, values);
              return true;
            }});
  return *this;
}

}  // namespace ra
