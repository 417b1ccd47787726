#pragma once
// LoadContext: the state of one content file while it is checked or built, as seen by field
// codecs. It knows the file's name and the JSON path being read (for error messages), collects
// references to be bound once the whole object tree exists, and loads templates.
//
// Every file is read twice over its life:
//   checking  once per file, when it is first loaded (possibly on a scene-loading thread).
//             Values are decoded and validated; references are checked against the file's
//             node tree but never bound. Codecs must stay pure here: touch nothing but their
//             arguments and read-only tables (no engine calls, no logging, no GPU work).
//   building  each time the file's objects are created (main thread). Only fields whose
//             decoding asked for references (Reference / AfterReferences) are read again,
//             straight into the new component; every other field's value from the check is
//             copied.
// So a codec whose value depends on the object tree must go through Reference; a codec that
// needs main-thread resources (textures, meshes) should decode a name and resolve it lazily.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace ra {

class GameObject;
class Prefab;

namespace content_detail {
struct NodeSpec;
class TemplateCompiler;
class TemplateBuilder;
}  // namespace content_detail

class LoadContext {
 public:
  enum class Mode { Check, Build };
  // Where errors go until the caller can log them on the main thread.
  using ErrorList = std::vector<std::string>;

  LoadContext(std::string file, Mode mode, ErrorList& errors);
  LoadContext(const LoadContext&) = delete;
  LoadContext& operator=(const LoadContext&) = delete;

  // Display name of the file, e.g. "content/prefabs/Diamond.json".
  const std::string& file() const { return file_; }
  bool checking() const { return mode_ == Mode::Check; }
  static const std::filesystem::path& contentRoot();

  // --- the JSON path, for messages ------------------------------------------------------------
  // JSON pointer of the value being read, e.g. "/components/1/radius"; "" at the top.
  const std::string& path() const { return path_; }
  // Descends into a key or an array element for as long as the scope lives.
  class PathScope {
   public:
    PathScope(LoadContext& ctx, std::string_view key);
    PathScope(LoadContext& ctx, std::size_t index);
    ~PathScope() { ctx_.path_.resize(length_); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

   private:
    LoadContext& ctx_;
    std::size_t length_;
  };

  // --- errors -----------------------------------------------------------------------------------
  // Records "<file>: <path>: <message>". The caller of the load logs it (Debug::LogError).
  void Error(std::string_view message);
  // Records "expected <what>, got <the value>" and returns false, for `return ctx.Expected(...)`.
  bool Expected(std::string_view what, const nlohmann::json& got);
  // A short rendering of a value for messages: "x" with quotes, numbers as written, long
  // or deep values cut. Cheap however large the value is.
  static std::string Describe(const nlohmann::json& value);
  // A name, key or path from a file in quotes for messages, cut when it is long: "Hub",
  // "Wheel...", 'Canvas/Button'.
  static std::string Quote(std::string_view text, char mark = '"');

  // --- references -----------------------------------------------------------------------------
  // Asks for the object at `objectPath` once the whole tree is built. The path is relative to
  // the root of the file being built: "" is the root, "Canvas/Button" a descendant by names.
  // In a scene file the first name is a root object's. While checking, the path is only
  // verified; while building, `bind` runs with the object and this context (its path set back
  // to the referencing value, so bind can report errors). A path that names no object is an
  // error and bind never runs.
  using Bind = std::function<void(GameObject& target, LoadContext& ctx)>;
  void Reference(std::string objectPath, Bind bind);
  // Runs `fn` after every reference of the file is bound (a setter fed a reference value).
  void AfterReferences(std::function<void()> fn);
  // Grows whenever a codec asks for deferred work; how a field is known to depend on the tree.
  std::size_t deferredCount() const { return deferred_; }

  // --- templates -------------------------------------------------------------------------------
  // A template by name (content/prefabs/<name>.json), loaded and checked at once if it is not
  // cached yet; its own errors are recorded under its own file name. A missing file is
  // reported here, at the current path. A template that is still being loaded further up
  // (a template whose field names itself) comes back valid once that load completes.
  Prefab LoadPrefab(std::string_view name);

 private:
  friend class content_detail::TemplateCompiler;
  friend class content_detail::TemplateBuilder;

  struct PendingReference {
    std::string objectPath;
    std::string valuePath;  // JSON path of the value that asked, for messages
    Bind bind;              // empty while checking
    std::size_t owner;      // the compiled field that asked (checking only)
  };

  std::string file_;
  Mode mode_;
  ErrorList& errors_;
  std::string path_;
  std::size_t deferred_ = 0;
  std::size_t owner_ = 0;
  std::vector<PendingReference> references_;
  std::vector<std::function<void()>> after_;
};

}  // namespace ra
