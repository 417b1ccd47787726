/*
 * Drives the object world one frame at a time: clocks, due fixed steps, updates, routines, delayed
 * calls and rendering, and only then destruction, scene loads and list clean-up. Activity changes
 * flow down the tree through RefreshActive and per component through RefreshLive, which delivers
 * Awake, OnEnable and OnDisable and keeps the update lists and start queue in step. Destroy and
 * RequestLoad only queue work for the end of the frame. Callbacks can re-enter this code, so a
 * component's state flags change before its callback runs.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "platform/engine/ActionList.h"
#include "platform/engine/ComponentCast.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"

namespace ra {

namespace {
Engine* g_engine = nullptr;
constexpr float kMaximumDeltaTime = 1.0f / 3.0f;  // a long stall runs at most ~17 steps
constexpr int kKeptScene = 1;                     // scene slot of DontDestroyOnLoad roots
}  // namespace

// Does not return: the assert stops a debug build with its message, and abort() stops a build
// where NDEBUG removes the assert.
void RefMissingObject() {
  Debug::LogError("dereferenced a Ref whose object is destroyed; test the Ref first");
  assert(false && "dereferenced a Ref whose object is destroyed: test `if (ref)` first");
  std::abort();
}

// --- lifetime and access -------------------------------------------------------------------

Engine::Engine() : previous_(g_engine) { g_engine = this; }

// Callbacks run while this engine is still the current one. Since previous_ is put back at the
// end, nested engines must be destroyed in reverse order of creation.
Engine::~Engine() {
  // Deliver OnDisable/OnDestroy to what is left, then let the systems go before the table.
  while (!roots_.empty()) DestroyTree(roots_.back());
  // Passing true ignores due times, so a delayed Destroy still waiting is carried out now.
  ProcessDestroys(true);
  systems_.clear();
  g_engine = previous_;
}

Engine& Engine::Current() {
  assert(g_engine && "no engine is running: create an ra::Engine first");
  return *g_engine;
}

bool Engine::HasCurrent() { return g_engine != nullptr; }

// --- loop ------------------------------------------------------------------------------------

void Engine::Frame(float realDeltaSeconds) {
  ++frameCount_;
  realTime_ += realDeltaSeconds;
  // realTime_ keeps the raw delta, while game clocks get a bounded one: a 2 s stall counts as 1/3
  // s and a negative delta as 0. At timeScale_ 0.5 that stall moves time_ by 1/6 s.
  unscaledDt_ = std::min(std::max(realDeltaSeconds, 0.0f), kMaximumDeltaTime);
  dt_ = unscaledDt_ * timeScale_;
  unscaledTime_ += unscaledDt_;
  time_ += dt_;

  for (auto& s : systems_) s->BeginFrame();
  // Start must come before the fixed steps too, because Walk passes over a behaviour that has not
  // started.
  RunPendingStarts();

  // A small tolerance keeps float drift from skipping a step that is due.
  while (fixedTime_ + fixedDt_ <= time_ + 1e-7) {
    // The clock moves first, so FixedUpdate sees the time of its own step. With fixedDt_ 0.02 and
    // both clocks level, a 0.05 frame runs two steps and leaves 0.01 for later frames; at
    // timeScale_ 0 no time builds up.
    fixedTime_ += fixedDt_;
    ++fixedSteps_;
    inFixed_ = true;
    Walk<1, &Behaviour::FixedUpdate>();
    for (auto& s : systems_) s->FixedStep(fixedDt_);
    scheduler_.Resume(Scheduler::Phase::FixedStep);
    inFixed_ = false;
  }

  // Catches components that became live during the fixed steps, so they get Start before this
  // frame's Update.
  RunPendingStarts();
  Walk<0, &Behaviour::Update>();
  scheduler_.Resume(Scheduler::Phase::Frame);
  scheduler_.RunInvokes(time_);
  Walk<2, &Behaviour::LateUpdate>();
  for (auto& s : systems_) s->Render();
  scheduler_.Resume(Scheduler::Phase::EndOfFrame);

  // Destruction and loads both null entries in the update lists, so compaction follows them, when
  // no Walk is running.
  ProcessDestroys(false);
  ProcessLoads();
  CompactLists();
  // Last, so that the frame's every change (OnDestroy's and a new scene's Awake included) is
  // saved in one transaction.
  PlayerPrefs::Save();
}

void Engine::RunPendingStarts() {
  if (pendingStart_.empty()) return;
  // Swapping the queue out lets a Start that creates components push to pendingStart_ without
  // disturbing this loop; those newcomers start at the next call.
  std::vector<Ref<Component>> batch;
  batch.swap(pendingStart_);
  for (auto& ref : batch) {
    Component* c = ref.get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->live_) continue;  // requeued when it is enabled again
    // Set before the call, so a Start that disables and re-enables its own component does not
    // queue a second Start.
    c->started_ = true;
    c->Start();
  }
}

template <int List, void (Behaviour::*Call)()>
void Engine::Walk() {
  // Entries added during the walk (new objects) wait for the next frame; removed entries are
  // nulled, never erased, until CompactLists runs between frames.
  auto& list = lists_[List];
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    // Tested at each step because an earlier callback may have nulled this slot. A behaviour
    // enabled after the last RunPendingStarts is skipped until its Start has run.
    if (b && b->started_) (b->*Call)();
  }
}

void Engine::AddToLists(Behaviour* b) {
  for (int l = 0; l < 3; ++l) {
    // Bit l of callbacks_ selects list l: a value of 5 (kUpdate and kLateUpdate) joins lists 0 and
    // 2. An index of 0 or more means it is already in that list.
    if (!(b->callbacks_ & (1 << l)) || b->listIndex_[l] >= 0) continue;
    b->listIndex_[l] = static_cast<int>(lists_[l].size());
    lists_[l].push_back(b);
  }
}

void Engine::RemoveFromLists(Behaviour* b) {
  for (int l = 0; l < 3; ++l) {
    if (b->listIndex_[l] < 0) continue;
    lists_[l][static_cast<std::size_t>(b->listIndex_[l])] = nullptr;
    b->listIndex_[l] = -1;
    listsDirty_ = true;
  }
}

void Engine::CompactLists() {
  if (!listsDirty_) return;
  for (int l = 0; l < 3; ++l) {
    auto& list = lists_[l];
    // Erasing keeps the call order but shifts later entries, so positions are rewritten: in [A,
    // null, C], C moves from index 2 to 1.
    std::erase(list, nullptr);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->listIndex_[l] = static_cast<int>(i);
  }
  listsDirty_ = false;
}

// --- objects -----------------------------------------------------------------------------------

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
  GameObject* g = table_.Create<GameObject>();
  g->name = std::move(name);
  Transform* t = table_.Create<Transform>();
  t->gameObject_ = g;
  g->transform_ = t;
  g->components_.push_back(t);
  if (parent) {
    t->parent_ = parent;
    parent->children_.push_back(t);
  } else {
    roots_.push_back(g);
  }
  // Runs after the object is linked to its parent, since the active state is worked out from that
  // parent.
  RefreshActive(g);
  return g;
}

void Engine::Attach(GameObject* g, Component* c) {
  c->gameObject_ = g;
  g->components_.push_back(c);
  // May call Awake and OnEnable before Attach returns, so the owner and the component list are
  // filled in first. On an inactive object both wait until it becomes active.
  RefreshLive(c);
}

void Engine::Reparent(GameObject* g, Transform* parent) {
  Transform* t = g->transform_;
  if (t->parent_) {
    std::erase(t->parent_->children_, t);
  } else {
    std::erase(roots_, g);
  }
  t->parent_ = parent;
  if (parent) {
    parent->children_.push_back(t);
  } else {
    // An object that becomes a root goes into the ordinary scene slot, so the next load destroys
    // it unless Keep marks it afterwards.
    g->scene_ = 0;
    roots_.push_back(g);
  }
  RefreshActive(g);
}

int Engine::RootIndex(const GameObject* g) const {
  auto it = std::find(roots_.begin(), roots_.end(), g);
  // Gives roots_.size() when the object is not a root.
  return static_cast<int>(it - roots_.begin());
}

void Engine::SetRootIndex(GameObject* g, int index) {
  std::erase(roots_, g);
  // Clamped after the removal, so the limit is the count of the other roots: with three roots,
  // index 5 becomes 2, the last place.
  index = std::clamp(index, 0, static_cast<int>(roots_.size()));
  roots_.insert(roots_.begin() + index, g);
}

void Engine::RefreshActive(GameObject* g) {
  Transform* parent = g->transform_->parent_;
  bool active = g->activeSelf_ && !g->held_ && !g->destroying_ &&
                (!parent || parent->gameObject_->activeInHierarchy_);
  // Children depend on this object only through activeInHierarchy_, so an unchanged value ends the
  // recursion for the whole subtree.
  if (active == g->activeInHierarchy_) return;
  g->activeInHierarchy_ = active;
  // Callbacks below may add components or children; index walks see the additions, and an
  // added component has already been brought up to date by Attach.
  for (std::size_t i = 0; i < g->components_.size(); ++i) RefreshLive(g->components_[i]);
  for (std::size_t i = 0; i < g->transform_->children_.size(); ++i)
    RefreshActive(g->transform_->children_[i]->gameObject_);
}

void Engine::RefreshLive(Component* c) {
  if (c->destroying_) return;
  GameObject* g = c->gameObject_;
  // Awake depends on the object alone, so a disabled component on an active object still wakes,
  // without OnEnable or Start.
  if (g->activeInHierarchy_ && !c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    if (c->destroying_) return;
  }
  // Read after Awake, which may have disabled the component or deactivated its object.
  bool want = g->activeInHierarchy_ && c->enabled();
  if (want == c->live_) return;
  c->live_ = want;
  auto* b = ComponentCast<Behaviour>(c);
  if (want) {
    if (b) AddToLists(b);
    if (!c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      pendingStart_.push_back(Ref<Component>(c));
    }
    c->OnEnable();
  } else {
    if (b) {
      RemoveFromLists(b);
      // Disabling ends the routines, but pending Invokes stay scheduled until the component is
      // destroyed.
      scheduler_.StopAll(b);
    }
    c->OnDisable();
  }
}

void Engine::BroadcastFocus(bool focused) {
  for (GameObject* r : std::vector<GameObject*>(roots_))
    for (Behaviour* b : r->GetComponentsInChildren<Behaviour>())
      if (b->isActiveAndEnabled()) b->OnApplicationFocus(focused);
}

void Engine::BroadcastQuit() {
  for (GameObject* r : std::vector<GameObject*>(roots_))
    for (Behaviour* b : r->GetComponentsInChildren<Behaviour>())
      if (b->isActiveAndEnabled()) b->OnApplicationQuit();
}

void Engine::Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  // The delay counts in game time, so it stands still at timeScale_ 0; a negative delay counts as
  // none. The Ref lets the target die earlier by another route, or be queued twice, without harm.
  pendingDestroy_.push_back({Ref<Object>(object), time_ + std::max(0.0f, delaySeconds)});
}

void Engine::DestroyImmediate(Object* object) {
  if (auto* g = dynamic_cast<GameObject*>(object)) {
    DestroyTree(g);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    DestroyComponent(c);
  }
}

void Engine::ProcessDestroys(bool all) {
  // OnDestroy handlers may destroy more; keep going until nothing due is left.
  for (int round = 0; round < 64; ++round) {
    std::vector<Ref<Object>> due;
    // Due entries leave the queue before any handler runs, because OnDestroy may call Destroy and
    // grow pendingDestroy_. Such additions with no delay are picked up by the next round of this
    // same call.
    std::erase_if(pendingDestroy_, [&](const PendingDestroy& p) {
      if (!p.target) return true;
      if (!all && p.due > time_ + 1e-9) return false;
      due.push_back(p.target);
      return true;
    });
    if (due.empty()) return;
    for (auto& ref : due)
      if (Object* o = ref.get()) DestroyImmediate(o);
  }
  Debug::LogError(
      "Engine: OnDestroy handlers kept destroying objects for 64 rounds; "
      "the rest waits for the next frame");
}

void Engine::DestroyComponent(Component* c) {
  assert(!dynamic_cast<Transform*>(c) && "a Transform goes with its object: Destroy the object");
  if (c->destroying_) return;
  if (c->live_) {
    // Cleared by hand, as RefreshLive would still find the object active and the component enabled
    // and change nothing.
    c->live_ = false;
    if (auto* b = ComponentCast<Behaviour>(c)) {
      RemoveFromLists(b);
      scheduler_.StopAll(b);
    }
    c->OnDisable();
  }
  DeliverDestroy(c);
  if (!table_.Resolve(c->id())) return;
  std::erase(c->gameObject_->components_, c);
  table_.Release(c->id());
}

void Engine::DeliverDestroy(Component* c) {
  c->destroying_ = true;
  // Its routines and pending Invokes end with it.
  if (auto* b = ComponentCast<Behaviour>(c)) {
    scheduler_.StopAll(b);
    scheduler_.CancelInvokes(b, std::nullopt);
  }
  // A component that never woke gets no OnDestroy, so each OnDestroy can count on an earlier
  // Awake.
  if (c->awoken_) c->OnDestroy();
}

void Engine::DestroyTree(GameObject* root) {
  if (root->destroying_) return;
  // Collect the subtree first: callbacks below may reparent or create objects.
  std::vector<Ref<GameObject>> tree;
  // Parents enter `tree` before their children. For A with children B and C, and D under C, the
  // order is A, C, D, B, and freeing runs B, D, C, A.
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    tree.push_back(Ref<GameObject>(g));
    for (Transform* c : g->transform_->children_) stack.push_back(c->gameObject_);
  }
  // Disable everything, then deliver OnDestroy, then free, so handlers can still look at
  // the parts of the dying tree.
  for (auto& ref : tree)
    if (GameObject* g = ref.get()) {
      // Both flags are set before RefreshLive, which then sees an inactive object: live components
      // get OnDisable, and those that never woke are not woken now.
      g->destroying_ = true;
      g->activeInHierarchy_ = false;
      for (std::size_t i = 0; i < g->components_.size(); ++i) RefreshLive(g->components_[i]);
    }
  for (auto& ref : tree)
    if (GameObject* g = ref.get())
      for (std::size_t i = 0; i < g->components_.size(); ++i) {
        Component* c = g->components_[i];
        // Skips components a handler has already destroyed; the index walk also reaches any that
        // handlers add.
        if (!c->destroying_) DeliverDestroy(c);
      }
  // Free bottom-up: descendants come after their ancestors in `tree`, so walking it backwards
  // empties every child list before its owner goes.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* g = it->get();
    if (!g) continue;
    Transform* t = g->transform_;
    // Children a callback created under a dying object die with it.
    for (Transform* child : std::vector<Transform*>(t->children_))
      if (!child->gameObject_->destroying_) DestroyTree(child->gameObject_);
    if (t->parent_)
      std::erase(t->parent_->children_, t);
    else
      std::erase(roots_, g);
    for (auto ci = g->components_.rbegin(); ci != g->components_.rend(); ++ci)
      table_.Release((*ci)->id());
    g->components_.clear();
    table_.Release(g->id());
  }
}

// --- scenes --------------------------------------------------------------------------------------

void Engine::Keep(GameObject* object) {
  Transform* t = object->transform_;
  if (t->parent_) {
    Debug::LogWarning("DontDestroyOnLoad only works on root objects: '" + object->name +
                      "' has a parent; its root is kept instead");
    // Only the root can carry the mark, because PerformLoad looks at the scene slot of roots
    // alone; the whole tree is kept with it.
    object = t->root()->gameObject_;
  }
  object->scene_ = kKeptScene;
}

void Engine::RequestLoad(int buildIndex) {
  PendingLoad load;
  load.buildIndex = buildIndex;
  // Only queued, so the calling code finishes its frame in the old scene. With no operation
  // attached, the data is prepared on the main thread when the load's turn comes.
  loads_.push_back(std::move(load));
}

std::shared_ptr<SceneLoadOperation> Engine::RequestLoadAsync(int buildIndex) {
  PendingLoad load;
  load.buildIndex = buildIndex;
  load.op = std::make_shared<SceneLoadOperation>();
  // The worker gets its own copies of the source, operation and name, so it does not read the
  // engine's members. With no source or a bad index, the operation counts as ready at once, and
  // PerformLoad deals with the case.
  if (source_ && buildIndex >= 0 && buildIndex < static_cast<int>(buildList_.size())) {
    load.prepare = std::async(
        std::launch::async,
        [src = source_, op = load.op, name = buildList_[static_cast<std::size_t>(buildIndex)]] {
          op->prepared_ = src->Prepare(name, op->work_);
          // The release store pairs with the acquire load in ProcessLoads, so the main thread sees
          // prepared_ once it sees the flag.
          op->preparedReady_.store(true, std::memory_order_release);
        });
  } else {
    load.op->preparedReady_.store(true);
  }
  auto op = load.op;
  loads_.push_back(std::move(load));
  return op;
}

void Engine::ProcessLoads() {
  // The first load whose data is ready and whose activation is allowed replaces the scene;
  // later requests wait their turn.
  if (waitForLoads_)
    for (PendingLoad& load : loads_)
      if (load.prepare.valid()) load.prepare.wait();
  while (!loads_.empty()) {
    PendingLoad& load = loads_.front();
    // Only the front is considered, so an operation held by allowSceneActivation also holds back
    // plain loads queued behind it.
    if (load.op) {
      if (!load.op->preparedReady_.load(std::memory_order_acquire) ||
          !load.op->allowSceneActivation)
        return;
      if (load.prepare.valid()) load.prepare.get();
      // Copied out before the erase, which leaves `load` dangling; objects waking in PerformLoad
      // may also push new requests onto loads_.
      auto op = load.op;
      int index = load.buildIndex;
      auto prepared = op->prepared_;
      loads_.erase(loads_.begin());
      PerformLoad(index, prepared);
      op->Finish();
    } else {
      int index = load.buildIndex;
      loads_.erase(loads_.begin());
      PerformLoad(index, nullptr);
    }
  }
}

// Bypasses the queue, so the scene has changed when this returns; requests already queued still
// run later.
void Engine::LoadSceneNow(int buildIndex) { PerformLoad(buildIndex, nullptr); }

void Engine::PerformLoad(int buildIndex, std::shared_ptr<const void> prepared) {
  // A bad index is refused before anything is torn down, so the current scene stays as it was.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Debug::LogError("LoadScene: no scene " + std::to_string(buildIndex) +
                    " in the build list; add it to the project file's \"scenes\"");
    return;
  }
  const std::string& name = buildList_[static_cast<std::size_t>(buildIndex)];
  for (GameObject* r : std::vector<GameObject*>(roots_))
    if (r->scene_ != kKeptScene && table_.Resolve(r->id())) DestroyTree(r);
  // Systems are told between the two scenes, after the old objects are destroyed and before
  // Activate brings in new ones.
  for (auto& s : systems_) s->SceneUnloaded();
  ActionList::ForgetRedirects();
  activeScene_ = Scene{name, buildIndex};
  if (source_) {
    // Plain loads arrive here without data and are prepared on the spot, blocking the frame. If
    // Prepare still yields null, nothing is activated and only kept roots and whatever callbacks
    // created remain.
    if (!prepared) {
      LoadProgress work;
      prepared = source_->Prepare(name, work);
    }
    if (prepared) source_->Activate(name, prepared);
  }
  // Objects that destroyed themselves while waking (a second copy of a kept manager) go now,
  // before anything of theirs can Start.
  ProcessDestroys(false);
}

}  // namespace ra
