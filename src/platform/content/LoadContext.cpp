#include "platform/content/LoadContext.h"

#include "platform/content/Content.h"
#include "platform/content/Prefab.h"
#include "platform/content/PrefabLibrary.h"

namespace ra {

LoadContext::LoadContext(std::string file, Mode mode, ErrorList& errors)
    : file_(std::move(file)), mode_(mode), errors_(errors) {}

const std::filesystem::path& LoadContext::contentRoot() { return Content::root(); }

LoadContext::PathScope::PathScope(LoadContext& ctx, std::string_view key)
    : ctx_(ctx), length_(ctx.path_.size()) {
  // JSON pointer escaping, so a key with '/' or '~' still names one step.
  ctx.path_ += '/';
  for (char c : key) {
    if (c == '~')
      ctx.path_ += "~0";
    else if (c == '/')
      ctx.path_ += "~1";
    else
      ctx.path_ += c;
  }
}

LoadContext::PathScope::PathScope(LoadContext& ctx, std::size_t index)
    : ctx_(ctx), length_(ctx.path_.size()) {
  ctx.path_ += '/';
  ctx.path_ += std::to_string(index);
}

void LoadContext::Error(std::string_view message) {
  std::string line = file_;
  line += ": ";
  if (!path_.empty()) {
    line += path_;
    line += ": ";
  }
  line += message;
  errors_.push_back(std::move(line));
}

bool LoadContext::Expected(std::string_view what, const nlohmann::json& got) {
  std::string message = "expected ";
  message += what;
  message += ", got ";
  message += Describe(got);
  Error(message);
  return false;
}

std::string LoadContext::Describe(const nlohmann::json& value) {
  constexpr std::size_t kLongest = 40;
  std::string text = value.dump();
  if (text.size() > kLongest) text = text.substr(0, kLongest - 3) + "...";
  return text;
}

void LoadContext::Reference(std::string objectPath, Bind bind) {
  ++deferred_;
  references_.push_back(
      {std::move(objectPath), path_, checking() ? Bind{} : std::move(bind), owner_});
}

void LoadContext::AfterReferences(std::function<void()> fn) {
  ++deferred_;
  if (!checking()) after_.push_back(std::move(fn));
}

Prefab LoadContext::LoadPrefab(std::string_view name) {
  if (auto bad = content_detail::CheckContentName(name, "template")) {
    Error(*bad);
    return {};
  }
  auto entry = content_detail::PrefabLibrary::Get().Acquire(name, errors_);
  if (entry->ready.load(std::memory_order_acquire) && entry->missing) {
    Error(content_detail::MissingPrefabMessage(name));
    return {};
  }
  return Prefab(entry);
}

}  // namespace ra
