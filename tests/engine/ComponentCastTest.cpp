#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/engine/ComponentCast.h"
#include "platform/engine/GameObject.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

struct Marker {
  virtual ~Marker() = default;
  int mark = 7;
};
class Plain : public Behaviour {};
class MarkedAfter : public Behaviour, public Marker {};   // the Marker sits behind the Component
class MarkedBefore : public Marker, public Behaviour {};  // the Component sits behind the Marker
template <int N>
class Numbered : public Behaviour {};

using ComponentCastTest = test::EngineFixture;

// Every cast, first asked and then remembered, gives what dynamic_cast gives, including
// targets and Components at an offset inside the object.
TEST_F(ComponentCastTest, GivesWhatDynamicCastGives) {
  GameObject* g = GameObject::Create("Casts");
  std::vector<Component*> parts{g->transform(), g->AddComponent<Plain>(),
                                g->AddComponent<MarkedAfter>(), g->AddComponent<MarkedBefore>()};
  for (int round = 0; round < 2; ++round)
    for (Component* c : parts) {
      SCOPED_TRACE(typeid(*c).name());
      EXPECT_EQ(ComponentCast<Marker>(c), dynamic_cast<Marker*>(c));
      EXPECT_EQ(ComponentCast<Behaviour>(c), dynamic_cast<Behaviour*>(c));
      EXPECT_EQ(ComponentCast<MarkedBefore>(c), dynamic_cast<MarkedBefore*>(c));
      EXPECT_EQ(ComponentCast<Transform>(c), dynamic_cast<Transform*>(c));
    }
  EXPECT_EQ(g->GetComponent<Marker>()->mark, 7);
  EXPECT_EQ(g->GetComponents<Marker>().size(), 2u);
  EXPECT_EQ(ComponentCast<Plain>(nullptr), nullptr);
}

// Enough concrete types that the table grows several times; what was remembered before
// growing is still found after.
TEST_F(ComponentCastTest, ManyTypesStayApart) {
  GameObject* g = GameObject::Create("Many");
  std::vector<Component*> parts;
  [&]<int... N>(std::integer_sequence<int, N...>) {
    (parts.push_back(g->AddComponent<Numbered<N>>()), ...);
  }
  (std::make_integer_sequence<int, 40>{});
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(ComponentCast<Behaviour>(parts[i]), dynamic_cast<Behaviour*>(parts[i]));
      EXPECT_EQ(ComponentCast<Numbered<7>>(parts[i]) != nullptr, i == 7) << i;
      EXPECT_EQ(ComponentCast<Marker>(parts[i]), nullptr);
    }
}

}  // namespace
}  // namespace ra
