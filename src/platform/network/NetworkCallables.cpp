/*
 * Keeps the process-wide list of methods a remote call may run, and runs them. Dispatch checks the
 * name against the list, then looks for a component whose type was registered with it, and hands
 * the arguments to that entry's run function; each refusal logs an error and returns false.
 */
#include "platform/network/NetworkCallables.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Strings.h"
#include "platform/network/NetworkView.h"

namespace ra {

NetworkCallables& NetworkCallables::Get() {
  static NetworkCallables callables;
  return callables;
}

bool NetworkCallables::Allows(std::string_view method) const {
  for (const Entry& e : entries_)
    if (e.method == method) return true;
  return false;
}

bool NetworkCallables::Dispatch(GameObject& target, std::string_view method,
                                const std::vector<NetworkValue>& args,
                                std::string_view from) const {
  auto refuse = [&](std::string_view why) {
    const NetworkView* view = target.GetComponent<NetworkView>();
    Debug::LogError(Str("remote call \"", method, "\" from ", from, " on view ",
                        view ? view->viewID : 0, " ('", target.name, "') not run: ", why));
    return false;
  };
  if (!Allows(method))
    return refuse(
        "no such remote-callable method (the game allows its own with NetworkCallables::Add)");
  for (Component* c : target.components()) {
    for (const Entry& e : entries_) {
      if (e.method != method || !e.match(c)) continue;
      // Checked before run, which indexes args without a bounds check. The first matching
      // component decides: a refusal here or below does not try later ones.
      if (args.size() != e.arity)
        return refuse(Str("it takes ", e.arity, " arguments and ", args.size(), " arrived"));
      std::string why;
      if (!e.run(*c, args, why)) return refuse(why);
      return true;
    }
  }
  return refuse("no component of the object takes it");
}

std::string NetworkCallables::Mismatch(std::size_t index, const NetworkValue& value,
                                       std::string_view expected) {
  // Must follow the order of NetworkValue's alternatives, because value.index() picks the entry.
  static constexpr std::string_view kNames[] = {"bool", "int", "float", "string"};
  return Str("argument ", index + 1, " is a ", kNames[value.index()], ", not the ", expected,
             " the method takes");
}

}  // namespace ra
