/*
 * Sets up and takes down the content environment shared by the content tests. The constructor
 * registers the test components, resets their static records and points Content at the temporary
 * folder; the destructor puts the default folder and the layer names back. In between, tests write
 * files, read logged errors and look up probes through the helpers.
 */
#include "ContentFixture.h"

#include <fstream>

#include "platform/install/InstallLayout.h"

namespace ra::test {

// The strings are the names that JSON must use, and a member left out here, such as Probe::pokes,
// cannot be set from content. Runs for every fixture constructed.
void RegisterTestComponents() {
  // The numbers must stay in step with the enumerators of Team.
  RegisterEnum<Team>({{"PLAYER", 0}, {"CPU", 1}, {"OTHER", 2}});
  ComponentRegistry::Get()
      .Add<Probe>("Probe")
      .Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("precise", &Probe::precise)
      .Field("flag", &Probe::flag)
      .Field("label", &Probe::label)
      .Field("v2", &Probe::v2)
      .Field("v3", &Probe::v3)
      .Field("v4", &Probe::v4)
      .Field("rot", &Probe::rot)
      .Field("color", &Probe::color)
      .Field("team", &Probe::team)
      .Field("ints", &Probe::ints)
      .Field("other", &Probe::other)
      .Field("otherTransform", &Probe::otherTransform)
      .Field("peer", &Probe::peer)
      .Field("group", &Probe::group)
      .Field("spawn", &Probe::spawn)
      .Setter("radius", &Probe::SetRadius)
      .Setter("tagline", &Probe::SetTagline)
      .Setter("follow", &Probe::SetFollow)
      .Method("Poke", &Probe::Poke)
      .Method("Add", &Probe::Add)
      .Method("Target", &Probe::Target);
  ComponentRegistry::Get().Add<Trigger>("Trigger").Field("onClick", &Trigger::onClick);
  ComponentRegistry::Get()
      .Add<Keeper>("Keeper")
      .Field("state", &Keeper::state)
      .Field("spawn", &Keeper::spawn)
      .Field("shown", &Keeper::shown)
      .Field("own", &Keeper::own);
}

// layers_ is copied before the body runs, so it holds the names as they were before a test's
// project.json changes them.
ContentFixture::ContentFixture() : layers_(LayerMask::names()) {
  RegisterTestComponents();
  // Static members outlive a test, so they are reset here.
  Probe::events.clear();
  Keeper::instance = nullptr;
  Keeper::wakes = 0;
  Content::SetRoot(content_.path());
}

// Runs before the members are destroyed, so Content has left the temporary folder by the time
// content_ goes.
ContentFixture::~ContentFixture() {
  Content::SetRoot(install::ContentDir());
  LayerMask::SetNames(layers_);
}

// Replaces an existing file. Binary mode keeps line ends as written, and the temporary stream
// closes at the end of the statement, so the file is complete on return.
void ContentFixture::Write(const std::string& relative, std::string_view text) {
  auto path = content_.path() / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> ContentFixture::Errors() const {
  std::vector<std::string> out;
  for (auto& l : log_.lines())
    if (l.type == LogType::Error) out.push_back(l.text);
  return out;
}

// Returns null for a null object, an unknown path or an object without a Probe.
Probe* ContentFixture::ProbeOn(GameObject* g, std::string_view path) {
  if (!g) return nullptr;
  Transform* t = path.empty() ? g->transform() : g->transform()->Find(path);
  return t ? t->gameObject()->GetComponent<Probe>() : nullptr;
}

}  // namespace ra::test
