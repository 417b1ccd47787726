#pragma once
// A headless engine with a throw-away content folder: tests write the files they need, point
// Content at the folder, and find the default folder and layer names back afterwards.
//
// The test component types live here too, registered by the fixture.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/content/Prefab.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "support/EngineFixture.h"

namespace ra::test {

enum class Team { PLAYER, CPU, OTHER };

// Every field kind a content file can set, plus a record of what Awake saw.
class Probe : public Behaviour {
 public:
  static inline std::vector<std::string> events;  // "Awake <name>" and calls, in order

  int count = 0;
  float speed = 0;
  double precise = 0;
  bool flag = false;
  std::string label;
  Vector2 v2;
  Vector3 v3;
  Vector4 v4;
  Quaternion rot;
  Color color;
  Team team = Team::PLAYER;
  std::vector<int> ints;
  Ref<GameObject> other;
  Ref<Transform> otherTransform;
  Ref<Probe> peer;
  std::vector<Ref<GameObject>> group;
  Prefab spawn;

  float radius = 0;
  std::string tagline;
  std::vector<std::string> setOrder;  // setters in the order they ran
  Ref<GameObject> follow;
  bool followBoundWhenSet = false;
  void SetRadius(float r) {
    radius = r;
    setOrder.push_back("radius");
  }
  void SetTagline(const std::string& t) {
    tagline = t;
    setOrder.push_back("tagline");
  }
  void SetFollow(const Ref<GameObject>& g) {
    follow = g;
    followBoundWhenSet = static_cast<bool>(g);
  }

  int pokes = 0;
  int total = 0;
  Ref<GameObject> lastTarget;
  void Poke() {
    ++pokes;
    events.push_back("Poke " + name());
  }
  void Add(int n) {
    total += n;
    events.push_back("Add " + name());
  }
  void Target(Ref<GameObject> g) { lastTarget = g; }

  // What the object looked like when it woke.
  int awakes = 0;
  int countAtAwake = -1;
  bool peerAtAwake = false;
  int peerCountAtAwake = -1;
  Vector3 positionAtAwake;
  void Awake() override {
    ++awakes;
    countAtAwake = count;
    peerAtAwake = static_cast<bool>(peer);
    if (peer) peerCountAtAwake = peer->count;
    positionAtAwake = transform()->position();
    events.push_back("Awake " + name());
  }
};

// A control that fires its wired calls.
class Trigger : public Behaviour {
 public:
  ActionList onClick;
};

// A manager that survives scene loads; a second copy hands the first its references to the
// new scene and removes itself as it wakes.
class Keeper : public Behaviour {
 public:
  static inline Ref<Keeper> instance;
  static inline int wakes = 0;
  int state = 0;
  Ref<Transform> spawn;
  std::vector<Ref<GameObject>> shown;
  Ref<GameObject> own;  // an object of the manager's own tree
  void Awake() override {
    ++wakes;
    if (instance && instance.get() != this) {
      AdoptSceneReferences(*instance, *this);
      Destroy(gameObject());
      return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
  }
};

void RegisterTestComponents();

class ContentFixture : public EngineFixture {
 protected:
  ContentFixture();
  ~ContentFixture() override;

  // Writes `text` to content/<relative> of the test's folder.
  void Write(const std::string& relative, std::string_view text);
  // Lines logged as errors.
  std::vector<std::string> Errors() const;
  Probe* ProbeOn(GameObject* g, std::string_view path = "");

  TempDir content_{"ra-content"};

 private:
  std::array<std::string, LayerMask::kCount> layers_;
};

}  // namespace ra::test
