#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Strings.h"
#include "platform/network/NetworkCallables.h"
#include "platform/network/NetworkView.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

// Stands in for a robot: one remote-callable method of each argument shape, and a developer
// hook that must stay out of reach of the network.
class Hull : public Component {
 public:
  std::vector<std::string> ran;
  void RemoveHealth(int damage) { ran.push_back(Str("RemoveHealth ", damage)); }
  void Tune(float factor, const std::string& label) {
    ran.push_back(Str("Tune ", factor, " ", label));
  }
  void Freeze(bool on) { ran.push_back(Str("Freeze ", on)); }
  void AdHealth(int amount) { ran.push_back(Str("AdHealth ", amount)); }
};

class Turret : public Component {
 public:
  std::vector<std::string> ran;
  void RemoveHealth(int damage) { ran.push_back(Str("Turret ", damage)); }
};

class NetworkCallablesTest : public test::EngineFixture {
 protected:
  NetworkCallablesTest() {
    callables_.Add("RemoveHealthOnNetwork", &Hull::RemoveHealth)
        .Add("Tune", &Hull::Tune)
        .Add("Freeze", &Hull::Freeze)
        .Add("TurretHit", &Turret::RemoveHealth);
    robot_ = GameObject::Create("Robot");
    robot_->AddComponent<NetworkView>()->viewID = 2001;
    hull_ = robot_->AddComponent<Hull>();
  }

  NetworkCallables callables_;
  GameObject* robot_;
  Hull* hull_;
};

TEST_F(NetworkCallablesTest, RunsAllowedMethodsWithMatchingArguments) {
  struct Case {
    const char* method;
    std::vector<NetworkValue> args;
    const char* ran;
  } cases[] = {
      {"RemoveHealthOnNetwork", {NetworkValue(12)}, "RemoveHealth 12"},
      {"Tune", {NetworkValue(0.5f), NetworkValue(std::string("fast"))}, "Tune 0.5 fast"},
      // A whole number written by the other game still reaches a float parameter.
      {"Tune", {NetworkValue(3), NetworkValue(std::string("x"))}, "Tune 3 x"},
      {"Freeze", {NetworkValue(true)}, "Freeze True"},
  };
  for (const Case& c : cases) {
    hull_->ran.clear();
    EXPECT_TRUE(callables_.Dispatch(*robot_, c.method, c.args, "actor 2")) << c.method;
    EXPECT_EQ(hull_->ran, std::vector<std::string>{c.ran}) << c.method;
  }
  EXPECT_FALSE(log_.HasErrors());
}

TEST_F(NetworkCallablesTest, RefusesWhatDoesNotFitAndNamesMethodViewAndPeer) {
  struct Case {
    const char* method;
    std::vector<NetworkValue> args;
    const char* reason;
  } cases[] = {
      // A developer hook of the component, never allowed: the network cannot reach it.
      {"AdHealth", {NetworkValue(1000)}, "no such remote-callable method"},
      {"RemoveHealthOnNetwork", {}, "it takes 1 arguments and 0 arrived"},
      {"RemoveHealthOnNetwork", {NetworkValue(1), NetworkValue(2)}, "it takes 1 arguments and 2"},
      // Only int to float converts: a float never truncates into an int, text never parses.
      {"RemoveHealthOnNetwork", {NetworkValue(2.5f)}, "argument 1 is a float, not the int"},
      {"RemoveHealthOnNetwork", {NetworkValue(std::string("9"))}, "argument 1 is a string"},
      {"Freeze", {NetworkValue(1)}, "argument 1 is a int, not the bool"},
      {"Tune", {NetworkValue(1.0f), NetworkValue(7)}, "argument 2 is a int, not the string"},
      // Allowed, but on a type this object does not have.
      {"TurretHit", {NetworkValue(5)}, "no component of the object takes it"},
  };
  for (const Case& c : cases) {
    log_.Clear();
    EXPECT_FALSE(callables_.Dispatch(*robot_, c.method, c.args, "actor 2")) << c.method;
    EXPECT_TRUE(hull_->ran.empty()) << c.method;
    ASSERT_EQ(log_.lines().size(), 1u) << c.method;
    const std::string& line = log_.lines()[0].text;
    EXPECT_EQ(log_.lines()[0].type, LogType::Error);
    EXPECT_NE(line.find(Str("\"", c.method, "\" from actor 2 on view 2001 ('Robot')")),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
  }
  EXPECT_TRUE(callables_.Allows("Tune"));
  EXPECT_FALSE(callables_.Allows("AdHealth"));
}

TEST_F(NetworkCallablesTest, RunsOnTheFirstComponentWhoseTypeAllowedTheMethod) {
  NetworkCallables both;
  both.Add("Hit", &Turret::RemoveHealth).Add("Hit", &Hull::RemoveHealth);
  Turret* turret = robot_->AddComponent<Turret>();  // after the hull
  ASSERT_TRUE(both.Dispatch(*robot_, "Hit", {NetworkValue(4)}, "actor 1"));
  EXPECT_EQ(hull_->ran, std::vector<std::string>{"RemoveHealth 4"});
  EXPECT_TRUE(turret->ran.empty());
}

}  // namespace
}  // namespace ra
