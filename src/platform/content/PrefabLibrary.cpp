/*
 * Keeps one entry per template name and loads it at most once until the cache is cleared. Acquire
 * finds or creates the entry under the map lock, then reads and compiles it under the recursive
 * compile lock, which nested Acquire calls on the same thread pass through. The ready flag
 * publishes the result, and the stack of names being loaded lets Chain describe a cycle.
 */
#include "platform/content/PrefabLibrary.h"

#include <exception>

#include "platform/content/Content.h"
#include "platform/content/JsonFile.h"
#include "platform/engine/Strings.h"

namespace ra::content_detail {

PrefabLibrary& PrefabLibrary::Get() {
  static PrefabLibrary library;
  return library;
}

std::shared_ptr<PrefabEntry> PrefabLibrary::Acquire(std::string_view name,
                                                    LoadContext::ErrorList& errors,
                                                    const nlohmann::ordered_json* parsed) {
  std::shared_ptr<PrefabEntry> entry;
  {
    // Held only for the lookup: a nested Acquire needs this non-recursive lock again, and other
    // threads can fetch finished entries during a compile.
    std::lock_guard lock(mapMutex_);
    auto& slot = entries_[std::string(name)];
    if (!slot) {
      slot = std::make_shared<PrefabEntry>();
      slot->name = std::string(name);
    }
    entry = slot;
  }
  if (entry->ready.load(std::memory_order_acquire)) return entry;

  // After the wait, ready is tested again, because the previous holder may have loaded this very
  // entry.
  std::lock_guard compile(compileMutex_);
  // Only the thread holding the compile lock ever sets `loading`, so seeing it here means
  // this very thread is checking the template further up the stack.
  if (entry->ready.load(std::memory_order_acquire) || entry->loading) return entry;
  entry->loading = true;
  loading_.push_back(entry->name);

  const std::string relative = "prefabs/" + entry->name + ".json";
  const std::string shown = Content::DisplayName(relative);
  nlohmann::ordered_json read;
  const JsonFileStatus status = parsed ? JsonFileStatus::Ok : ReadJsonFile(relative, read, errors);
  const nlohmann::ordered_json& doc = parsed ? *parsed : read;
  switch (status) {
    case JsonFileStatus::Missing:
      entry->missing = true;
      break;
    case JsonFileStatus::Broken:
      break;
    case JsonFileStatus::Ok: {
      // "robots/Body1" gives "Body1". Without a slash, rfind returns npos, and npos + 1 wraps to
      // 0, so the whole name is kept.
      std::string leaf = entry->name.substr(entry->name.rfind('/') + 1);
      try {
        entry->tmpl = TemplateCompiler::CompilePrefab(doc, shown, leaf, errors);
      } catch (const std::exception& e) {
        // A codec that throws is a bug, but content must not take the game down with it.
        errors.push_back(shown + ": could not be read: " + e.what());
      }
      break;
    }
  }

  loading_.pop_back();
  entry->loading = false;
  // Comes last, so a thread that sees ready also sees missing and tmpl. A failed load becomes
  // ready too: it is not retried, and only the caller that loaded it receives its errors.
  entry->ready.store(true, std::memory_order_release);
  return entry;
}

std::string PrefabLibrary::Chain(std::string_view name) {
  std::lock_guard compile(compileMutex_);
  std::string out;
  bool from = false;
  // Names before the first match are left out: with X, A, B loading, asking for A gives "A -> B ->
  // A".
  for (const std::string& n : loading_) {
    from = from || n == name;
    if (!from) continue;
    out += n;
    out += " -> ";
  }
  out += name;
  return out;
}

void PrefabLibrary::Clear() {
  std::lock_guard lock(mapMutex_);
  entries_.clear();
}

std::optional<std::string> CheckContentName(std::string_view name, std::string_view what) {
  auto bad = [&](std::string_view why) {
    return std::string("bad ") + std::string(what) + " name " + LoadContext::Quote(name) + ": " +
           std::string(why);
  };
  if (name.empty()) return bad("it is empty");
  // Longer names only come from broken files, and a file system refuses them anyway.
  if (name.size() > kLongestContentName)
    return bad(Str("it is longer than ", kLongestContentName, " characters"));
  if (name.front() == '/' || name.find('\\') != name.npos)
    return bad("write a path relative to the content folder, with '/'");
  // Checks one step per round. "a//b" and "a/" both fail on an empty step, the latter because
  // nothing remains after its last slash.
  std::string_view rest = name;
  while (true) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return bad("no empty, \".\" or \"..\" steps");
    if (slash == rest.npos) break;
    rest.remove_prefix(slash + 1);
  }
  return std::nullopt;
}

std::string MissingPrefabMessage(std::string_view name) {
  return "no template named " + LoadContext::Quote(name) + " (" +
         Content::DisplayName("prefabs/" + std::string(name) + ".json") + " does not exist)";
}

}  // namespace ra::content_detail
