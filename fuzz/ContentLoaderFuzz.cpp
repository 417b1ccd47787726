// libFuzzer target of the JSON content loader: any bytes, read as a content file would be,
// then checked as a template and as a scene. Bad input must end in logged errors, never in a
// crash, a sanitizer report, a hang or unbounded memory. Run by scripts/fuzz.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/content/JsonFile.h"
#include "platform/content/Prefab.h"
#include "platform/content/Template.h"
#include "platform/engine/ActionList.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector.h"

namespace {

// A component with a field of every kind content can set, so the field readers are reached.
class FuzzProbe : public ra::Behaviour {
 public:
  enum class Side { LEFT, RIGHT };
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  ra::Vector3 v3;
  ra::Quaternion rot;
  ra::Color color;
  Side side = Side::LEFT;
  std::vector<int> ints;
  ra::Ref<ra::GameObject> other;
  ra::Ref<FuzzProbe> peer;
  std::vector<ra::Ref<ra::GameObject>> group;
  ra::Prefab spawn;
  ra::ActionList onClick;
  void Poke() {}
};

void Register() {
  ra::RegisterEnum<FuzzProbe::Side>({{"LEFT", 0}, {"RIGHT", 1}});
  ra::ComponentRegistry::Get()
      .Add<FuzzProbe>("Probe")
      .Field("count", &FuzzProbe::count)
      .Field("speed", &FuzzProbe::speed)
      .Field("flag", &FuzzProbe::flag)
      .Field("label", &FuzzProbe::label)
      .Field("v3", &FuzzProbe::v3)
      .Field("rot", &FuzzProbe::rot)
      .Field("color", &FuzzProbe::color)
      .Field("side", &FuzzProbe::side)
      .Field("ints", &FuzzProbe::ints)
      .Field("other", &FuzzProbe::other)
      .Field("peer", &FuzzProbe::peer)
      .Field("group", &FuzzProbe::group)
      .Field("spawn", &FuzzProbe::spawn)
      .Field("onClick", &FuzzProbe::onClick)
      .Method("Poke", &FuzzProbe::Poke);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The log would only slow the run; what matters is that nothing breaks.
  ra::Debug::SetSink([](ra::LogType, std::string_view) {});
  Register();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::ordered_json doc;
  std::string error;
  if (!ra::ParseJson(text, "content/prefabs/Fuzz.json", doc, error)) return 0;
  ra::LoadContext::ErrorList errors;
  ra::content_detail::TemplateCompiler::CompilePrefab(doc, "content/prefabs/Fuzz.json", "Fuzz",
                                                      errors);
  ra::content_detail::TemplateCompiler::CompileScene(doc, "content/scenes/Fuzz.json", errors);
  // Templates the input named (the game's own, or missing ones) are forgotten, so that every
  // input runs alone: a crash replays from its file, and the cache does not grow for the run.
  ra::Content::SetRoot(ra::Content::root());
  return 0;
}
