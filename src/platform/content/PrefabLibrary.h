#pragma once
// Internal: the cache of templates by name. A template is read and checked the first time any
// thread asks for it; scene loading asks from its worker thread, so the cache is locked. One
// thread checks at a time (a recursive lock, because checking a template loads the templates
// it names); templates already checked are handed out without waiting.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/content/LoadContext.h"
#include "platform/content/Template.h"

namespace ra::content_detail {

struct PrefabEntry {
  std::string name;
  // Set once the load has finished (successfully or not); `missing` and `tmpl` are written
  // before it and never after.
  std::atomic<bool> ready{false};
  bool missing = false;
  std::shared_ptr<const Template> tmpl;  // null when missing or broken
  bool loading = false;                  // under the compile lock
};

class PrefabLibrary {
 public:
  static PrefabLibrary& Get();

  // The entry for `name`, loaded unless it is being loaded further up this thread's stack
  // (then it is returned not ready). Errors inside the template go to `errors`.
  // `parsed` is the template's file already read (a scene load read it to find what it names).
  std::shared_ptr<PrefabEntry> Acquire(std::string_view name, LoadContext::ErrorList& errors,
                                       const nlohmann::ordered_json* parsed = nullptr);
  // "A -> B -> A" for the templates being loaded on this thread, ending with `name`.
  std::string Chain(std::string_view name);
  // Forgets every template (content moved). Handles already given out keep theirs.
  void Clear();

 private:
  std::mutex mapMutex_;
  std::unordered_map<std::string, std::shared_ptr<PrefabEntry>> entries_;
  std::recursive_mutex compileMutex_;
  std::vector<std::string> loading_;  // under compileMutex_
};

inline constexpr std::size_t kLongestContentName = 200;
// Null when `name` is a safe relative name ("robots/Body1": no "..", no leading '/', at most
// kLongestContentName characters); else the reason, for an error message. `what` is "template" or
// "scene".
std::optional<std::string> CheckContentName(std::string_view name, std::string_view what);
// `no template named "X" (content/prefabs/X.json does not exist)`.
std::string MissingPrefabMessage(std::string_view name);

}  // namespace ra::content_detail
