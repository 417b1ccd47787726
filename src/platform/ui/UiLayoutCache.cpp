#include "platform/ui/UiLayoutCache.h"

#include <cstring>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ra {

namespace {

// The parts of an element the layout reads, found once when the record is taken. The same
// components (checked first, by id) give the same parts.
struct Parts {
  RectTransform* rect = nullptr;
  const LayoutGroup* group = nullptr;
  const LayoutElement* element = nullptr;
  const ContentSizeFitter* fitter = nullptr;
  const Text* text = nullptr;
  const RectMask2D* mask = nullptr;
};

// Bits of NodeState::parts: whether each part is enabled, and whether it is being destroyed
// (GetComponent then passes over it).
unsigned PartFlags(const Component* c, unsigned shift) {
  if (!c) return 0;
  return (c->enabled() ? 1u : 0u) << shift | (c->destroying() ? 2u : 0u) << shift;
}

// Everything of one element the pass reads but its text's string, its components and its
// children. Four-byte fields first and the flags last, so there are no padding bytes.
struct NodeState {
  unsigned parts = 0;
  Vector2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
  Rect rect;
  Vector3 written;
  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale;
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  float preferred[2] = {};
  FitMode fit[2] = {};
  int fontSize = 0;
  FontStyle fontStyle = FontStyle::Normal;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  float lineSpacing = 0;
  bool active = false;
  bool laidOut = false;
  bool groupFlags[4] = {};
  bool ignoreLayout = false;
  bool unused = false;

  // Compared bit for bit: bits differ for 0 and -0 (one pass more) and match for the same
  // NaN (the same pass would follow).
  bool operator==(const NodeState& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};
static_assert(sizeof(NodeState) == 42 * 4 + 8, "NodeState has padding bytes: reorder it");

// `written` and `laidOut`: the RectTransform's own record of the last pass. The canvas's own
// Transform is left out (the canvas is placed on every pass, and its elements are laid out in
// its space).
NodeState StateOf(const Parts& p, Vector3 written, bool laidOut, bool canvas) {
  const RectTransform& rt = *p.rect;
  const Transform& t = *rt.transform();
  NodeState s;
  s.active = rt.gameObject()->activeInHierarchy();
  s.parts = PartFlags(p.rect, 0) | PartFlags(p.group, 2) | PartFlags(p.element, 4) |
            PartFlags(p.fitter, 6) | PartFlags(p.text, 8) | PartFlags(p.mask, 10);
  s.anchorMin = rt.anchorMin;
  s.anchorMax = rt.anchorMax;
  s.anchoredPosition = rt.anchoredPosition;
  s.sizeDelta = rt.sizeDelta;
  s.pivot = rt.pivot;
  s.rect = rt.rect();
  s.written = written;
  s.laidOut = laidOut;
  if (!canvas) {
    s.localPosition = t.localPosition();
    s.localRotation = t.localRotation();
    s.localScale = t.localScale();
  }
  if (const LayoutGroup* g = p.group) {
    s.padding = g->padding;
    s.spacing = g->spacing;
    s.childAlignment = g->childAlignment;
    s.groupFlags[0] = g->childControlWidth;
    s.groupFlags[1] = g->childControlHeight;
    s.groupFlags[2] = g->childForceExpandWidth;
    s.groupFlags[3] = g->childForceExpandHeight;
  }
  if (const LayoutElement* e = p.element) {
    s.preferred[0] = e->preferredWidth;
    s.preferred[1] = e->preferredHeight;
    s.ignoreLayout = e->ignoreLayout;
  }
  if (const ContentSizeFitter* f = p.fitter) {
    s.fit[0] = f->horizontalFit;
    s.fit[1] = f->verticalFit;
  }
  if (const Text* text = p.text) {
    s.fontSize = text->fontSize;
    s.fontStyle = text->fontStyle;
    s.horizontalOverflow = text->horizontalOverflow;
    s.lineSpacing = text->lineSpacing;
  }
  return s;
}

// A child of an element: an element itself (its components are checked as such), or an
// object the layout passes over, inactive or without a rect; an active one's components are
// recorded, as one could be given a rect.
struct ChildState {
  ObjectId transform;
  bool active;
  std::size_t components;  // recorded for an active child that is not an element
  bool operator==(const ChildState&) const = default;
};

bool IsElement(const GameObject& g) { return g.activeSelf() && g.GetComponent<RectTransform>(); }

}  // namespace

// One canvas's elements in the pass's order. Ids, not pointers, say which objects and
// components there are: an id is never given again, so nothing recorded is followed before its
// id has been found alive in the object table or among a live object's components.
struct UiLayoutCache::Record {
  struct Node {
    ObjectId object;
    Parts parts;
    NodeState state;
    std::string text;
    std::size_t components = 0, children = 0;
  };
  std::vector<Node> nodes;
  std::vector<ObjectId> components;  // each element's, then its plain active children's
  std::vector<ChildState> children;

  static NodeState State(const Parts& p, bool canvas) {
    Vector3 written;
    bool laidOut;
    LaidOut(*p.rect, written, laidOut);
    return StateOf(p, written, laidOut, canvas);
  }

  void AddComponents(const GameObject& g) {
    for (const Component* c : g.components()) components.push_back(c->id());
  }

  static Record Read(const UiCanvasFrame& f) {
    Record r;
    r.nodes.reserve(f.nodes.size());
    for (const UiNode& n : f.nodes) {
      const GameObject* g = n.rect->gameObject();
      Node node;
      node.object = g->id();
      node.parts = {n.rect,
                    g->GetComponent<LayoutGroup>(),
                    g->GetComponent<LayoutElement>(),
                    g->GetComponent<ContentSizeFitter>(),
                    g->GetComponent<Text>(),
                    g->GetComponent<RectMask2D>()};
      node.state = State(node.parts, r.nodes.empty());
      if (node.parts.text) node.text = node.parts.text->text;
      node.components = g->components().size();
      r.AddComponents(*g);
      const auto& children = n.rect->transform()->children();
      node.children = children.size();
      for (const Transform* c : children) {
        const GameObject& child = *c->gameObject();
        const bool plain = child.activeSelf() && !IsElement(child);
        r.children.push_back({c->id(), child.activeSelf(), plain ? child.components().size() : 0});
        if (plain) r.AddComponents(child);
      }
      r.nodes.push_back(std::move(node));
    }
    return r;
  }

  // Whether everything recorded is as it is now (the same elements, found the same way).
  bool Current() const {
    const ObjectTable& table = ObjectTable::Current();
    std::size_t component = 0, child = 0;
    auto sameComponents = [&](const GameObject& g, std::size_t count) {
      if (g.components().size() != count) return false;
      for (const Component* c : g.components())
        if (c->id() != components[component++]) return false;
      return true;
    };
    for (const Node& node : nodes) {
      const auto* g = static_cast<const GameObject*>(table.Resolve(node.object));
      if (!g || !sameComponents(*g, node.components)) return false;
      if (!(State(node.parts, &node == &nodes.front()) == node.state)) return false;
      if (node.parts.text && node.parts.text->text != node.text) return false;
      const auto& now = node.parts.rect->transform()->children();
      if (now.size() != node.children) return false;
      for (const Transform* c : now) {
        const ChildState& was = children[child++];
        const GameObject& g2 = *c->gameObject();
        if (c->id() != was.transform || g2.activeSelf() != was.active) return false;
        if (was.components && !sameComponents(g2, was.components)) return false;
      }
    }
    return true;
  }

  bool operator==(const Record& o) const {
    if (nodes.size() != o.nodes.size() || components != o.components || children != o.children)
      return false;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const Node &a = nodes[i], &b = o.nodes[i];
      if (a.object != b.object || !(a.state == b.state) || a.text != b.text ||
          a.components != b.components || a.children != b.children)
        return false;
    }
    return true;
  }
};

void UiLayoutCache::LaidOut(const RectTransform& rect, Vector3& written, bool& laidOut) {
  written = rect.written_;
  laidOut = rect.laidOut_;
}

UiLayoutCache::UiLayoutCache() = default;
UiLayoutCache::~UiLayoutCache() = default;

UiLayoutCache::Entry* UiLayoutCache::Find(const Canvas* canvas) {
  for (Entry& e : entries_)
    if (e.canvas.get() == canvas) return &e;
  return nullptr;
}

bool UiLayoutCache::Reuse(UiCanvasFrame& frame) {
  Entry* e = Find(frame.canvas);
  if (!e) return false;
  e->seen = true;
  e->rerun = e->record->Current();
  if (!e->rerun || !e->settled) return false;
  frame.nodes = e->nodes;
  return true;
}

void UiLayoutCache::Remember(const UiCanvasFrame& frame) {
  Entry* e = Find(frame.canvas);
  if (!e) {
    entries_.push_back({Ref<Canvas>(frame.canvas), nullptr, {}, false, false, true});
    e = &entries_.back();
  }
  auto record = std::make_unique<Record>(Record::Read(frame));
  // Settled only when this pass ran on what the last one left, and left it as it was.
  e->settled = e->rerun && e->record && *record == *e->record;
  e->rerun = false;
  e->seen = true;
  e->record = std::move(record);
  e->nodes = frame.nodes;
}

void UiLayoutCache::Sweep() {
  std::erase_if(entries_, [](const Entry& e) { return !e.seen || !e.canvas; });
  for (Entry& e : entries_) e.seen = false;
}

}  // namespace ra
