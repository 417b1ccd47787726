/*
 * Turns template names into weak handles, and handles into live object trees. Load resolves a name
 * through PrefabLibrary, which owns the entries, and logs what the library collected. Both
 * Instantiate overloads pin the entry, refuse an invalid one and share a single build path, which
 * logs its errors before the new objects are released.
 */
#include "platform/content/Prefab.h"

#include "platform/content/PrefabLibrary.h"
#include "platform/content/TemplateBuilder.h"
#include "platform/engine/Debug.h"

namespace ra {

namespace {
void LogAll(const LoadContext::ErrorList& errors) {
  for (const std::string& e : errors) Debug::LogError(e);
}
}  // namespace

Prefab Prefab::Load(std::string_view name) {
  if (auto bad = content_detail::CheckContentName(name, "template")) {
    Debug::LogError("Prefab::Load: " + *bad);
    return {};
  }
  LoadContext::ErrorList errors;
  auto entry = content_detail::PrefabLibrary::Get().Acquire(name, errors);
  LogAll(errors);
  if (entry->missing)
    Debug::LogError("Prefab::Load: " + content_detail::MissingPrefabMessage(name));
  // Returned even for a missing or broken template: valid() is then false, but name() still tells
  // which one was asked for.
  return Prefab(entry);
}

bool Prefab::valid() const {
  auto entry = entry_.lock();
  return entry && entry->ready.load(std::memory_order_acquire) && entry->tmpl;
}

const std::string& Prefab::name() const {
  static const std::string kNone;
  // The cache keeps the entry alive for as long as the name can be asked for.
  auto entry = entry_.lock();
  return entry ? entry->name : kNone;
}

namespace {
// Logs why an invalid prefab cannot be instantiated.
GameObject* Refuse(const Prefab& prefab) {
  // The name is also empty once the handle's entry is gone from the cache.
  if (prefab.name().empty())
    Debug::LogError("Instantiate: no template given (is the Prefab field set in the content?)");
  else
    Debug::LogError("Instantiate: template \"" + prefab.name() +
                    "\" could not be loaded; see the error logged when it was read");
  return nullptr;
}

GameObject* Build(const content_detail::Template& t, Transform* parent, const Vector3* position,
                  const Quaternion* rotation) {
  LoadContext::ErrorList errors;
  content_detail::TemplateBuilder builder(errors);
  std::vector<GameObject*> roots = builder.BuildHeld(t, parent);
  GameObject* root = roots.front();
  // Callers pass both pointers or neither, so one test covers the two. The pose is set while the
  // tree is still held, so waking objects already see it.
  if (position) root->transform()->SetPositionAndRotation(*position, *rotation);
  LogAll(errors);
  // Waking objects run their own code, which may destroy the root, so the result goes through a
  // Ref taken beforehand.
  Ref<GameObject> handle(root);
  content_detail::TemplateBuilder::Release(roots);
  return handle.get();
}
}  // namespace

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent) {
  // This shared_ptr keeps the template alive through the whole build, even if the cache is cleared
  // meanwhile.
  auto entry = prefab.entry_.lock();
  if (!prefab.valid()) return Refuse(prefab);
  return Build(*entry->tmpl, parent, &position, &rotation);
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  auto entry = prefab.entry_.lock();
  if (!prefab.valid()) return Refuse(prefab);
  return Build(*entry->tmpl, parent, nullptr, nullptr);
}

}  // namespace ra
