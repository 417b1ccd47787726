#include "platform/input/InputRegistration.h"

#include "platform/content/FieldCodec.h"
#include "platform/input/KeyCode.h"

namespace ra {

void RegisterInputComponents() {
  // RegisterEnum takes a fixed list; the key table is long, so fill the same table directly.
  auto& table = content_detail::EnumNamesOf<KeyCode>().names;
  table.clear();
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
    table.emplace_back(KeyCodeName(static_cast<KeyCode>(k)), k);
}

}  // namespace ra
