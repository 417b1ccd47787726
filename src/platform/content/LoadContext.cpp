#include "platform/content/LoadContext.h"

#include "platform/content/Content.h"
#include "platform/content/Prefab.h"
#include "platform/content/PrefabLibrary.h"
#include "platform/engine/Strings.h"

namespace ra {

LoadContext::LoadContext(std::string file, Mode mode, ErrorList& errors)
    : file_(std::move(file)), mode_(mode), errors_(errors) {}

const std::filesystem::path& LoadContext::contentRoot() { return Content::root(); }

LoadContext::PathScope::PathScope(LoadContext& ctx, std::string_view key)
    : ctx_(ctx), length_(ctx.path_.size()) {
  // JSON pointer escaping, so a key with '/' or '~' still names one step. A key too long to
  // read in a message is cut; the path stays good enough to find the place.
  constexpr std::size_t kLongestKey = 40;
  const bool cut = key.size() > kLongestKey;
  if (cut) key = key.substr(0, kLongestKey - 3);
  ctx.path_ += '/';
  for (char c : key) {
    if (c == '~')
      ctx.path_ += "~0";
    else if (c == '/')
      ctx.path_ += "~1";
    else
      ctx.path_ += c;
  }
  if (cut) ctx.path_ += "...";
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

namespace {

// Messages show at most this much of a value or a name from a file.
constexpr std::size_t kLongest = 40;

// Appends `value` as compact JSON, stopping once `out` holds more than kLongest characters.
// Every level adds at least one character, so the recursion ends within kLongest levels
// however deep the value nests.
void DescribeInto(const nlohmann::json& value, std::string& out) {
  if (out.size() > kLongest) return;
  if (value.is_array() || value.is_object()) {
    const bool array = value.is_array();
    out += array ? '[' : '{';
    bool first = true;
    for (auto it = value.begin(); it != value.end() && out.size() <= kLongest; ++it) {
      if (!first) out += ',';
      first = false;
      if (!array) {
        DescribeInto(it.key(), out);
        out += ':';
      }
      DescribeInto(*it, out);
    }
    out += array ? ']' : '}';
  } else if (value.is_string()) {
    // Escapes only the part that can show.
    const std::string& text = value.get_ref<const std::string&>();
    out += nlohmann::json(text.substr(0, kLongest + 1))
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } else {
    out += value.dump();
  }
}

std::string Shortened(std::string text) {
  if (text.size() > kLongest) text = text.substr(0, kLongest - 3) + "...";
  return text;
}

}  // namespace

std::string LoadContext::Describe(const nlohmann::json& value) {
  std::string text;
  DescribeInto(value, text);
  return Shortened(std::move(text));
}

std::string LoadContext::Quote(std::string_view text, char mark) {
  if (text.size() > kLongest) return Str(mark, text.substr(0, kLongest - 3), "...", mark);
  return Str(mark, text, mark);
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
