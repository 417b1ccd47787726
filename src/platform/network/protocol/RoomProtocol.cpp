/*
 * Turns room messages into packets and back. Each message lists its fields once in Io(), and that
 * one list drives both Writer, which appends bytes, and Reader, which consumes them, so the two
 * directions cannot disagree on field order. EncodeAny puts the variant index in front as the kind
 * byte; DecodeAny uses that byte to create the matching empty message, then lets Reader fill it.
 * Reader keeps the first error and stops consuming input after it, so DecodeAny needs to look at
 * the error only once, at the end.
 */
#include "platform/network/protocol/RoomProtocol.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace ra::protocol {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the wire format is little-endian and written by copying; add byte swaps here");

constexpr std::size_t kMaxU16 = 0xffff;

// Number of enumerators, used by Reader to refuse larger bytes: for Operation, 2 is JoinRandomRoom
// and 3 is refused. A new enumerator needs a higher count here, and another one-byte enum that
// travels needs its own line.
template <class E>
constexpr std::uint8_t EnumCount() {
  if constexpr (std::is_same_v<E, RpcTarget>) return 4;
  if constexpr (std::is_same_v<E, EventReceivers>) return 3;
  if constexpr (std::is_same_v<E, Operation>) return 3;
}

class Writer {
 public:
  std::vector<std::uint8_t> out;

  template <class... T>
  void operator()(const T&... fields) {
    (Put(fields), ...);
  }

 private:
  void Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
  void Put(bool v) { out.push_back(v ? 1 : 0); }
  void Put(std::uint8_t v) { out.push_back(v); }
  void Put(std::int32_t v) { Raw(&v, 4); }
  void Put(std::uint32_t v) { Raw(&v, 4); }
  void Put(float v) { Raw(&v, 4); }
  // FailCode is four bytes wide, so the one-byte enum template below does not accept it.
  void Put(FailCode v) { Put(static_cast<std::int32_t>(v)); }
  template <class E>
  requires std::is_enum_v<E> &&(sizeof(E) == 1) void Put(E v) { Put(static_cast<std::uint8_t>(v)); }
  void Put(const std::string& s) {
    // Longer text cannot travel; senders keep names short and a packet caps everything anyway.
    const std::size_t n = s.size() < kMaxU16 ? s.size() : kMaxU16;
    const auto n16 = static_cast<std::uint16_t>(n);
    Raw(&n16, 2);
    Raw(s.data(), n);
  }
  void Put(const Vec3& v) { (*this)(v.x, v.y, v.z); }
  void Put(const Quat& q) { (*this)(q.x, q.y, q.z, q.w); }
  void Put(const NetworkValue& v) {
    // The tag is the alternative's position in NetworkValue. Reordering that variant changes the
    // wire format and must be matched by the switch in Reader.
    Put(static_cast<std::uint8_t>(v.index()));
    std::visit([&](const auto& x) { Put(x); }, v);
  }
  template <class T>
  void Put(const std::vector<T>& list) {
    const std::size_t n = list.size() < kMaxU16 ? list.size() : kMaxU16;
    const auto n16 = static_cast<std::uint16_t>(n);
    Raw(&n16, 2);
    // The loop bound is the count just written, so the items always agree with it, even when a
    // list is cut at 65535.
    for (std::size_t i = 0; i < n; ++i) Put(list[i]);
  }
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
  std::string error;

  template <class... T>
  void operator()(T&... fields) {
    (Get(fields), ...);
  }
  bool Fail(std::string why) {
    // Only the first reason is kept; later failures would be consequences of it.
    if (error.empty()) error = std::move(why);
    return false;
  }
  bool Raw(void* p, std::size_t n, const char* what) {
    if (!error.empty()) return false;
    // Subtracting from the size avoids the overflow that adding n to the position could cause.
    if (in_.size() - pos_ < n) return Fail(std::string(what) + " cut short");
    std::memcpy(p, in_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  std::size_t left() const { return in_.size() - pos_; }

  void Get(bool& v) {
    std::uint8_t b = 0;
    if (!Raw(&b, 1, "bool")) return;
    if (b > 1) Fail("bool that is neither 0 nor 1");
    v = b == 1;
  }
  void Get(std::uint8_t& v) { Raw(&v, 1, "byte"); }
  void Get(std::int32_t& v) { Raw(&v, 4, "integer"); }
  void Get(std::uint32_t& v) { Raw(&v, 4, "integer"); }
  void Get(float& v) {
    if (Raw(&v, 4, "float") && !std::isfinite(v)) Fail("float that is not finite");
  }
  void Get(FailCode& v) {
    std::int32_t n = 0;
    Get(n);
    v = static_cast<FailCode>(n);
  }
  template <class E>
  requires std::is_enum_v<E> &&(sizeof(E) == 1) void Get(E& v) {
    std::uint8_t b = 0;
    if (!Raw(&b, 1, "enum")) return;
    if (b >= EnumCount<E>()) Fail("enum value out of range");
    v = static_cast<E>(b);
  }
  void Get(std::string& s) {
    std::uint16_t n = 0;
    if (!Raw(&n, 2, "text length")) return;
    if (left() < n) {
      Fail("text longer than the packet");
      return;
    }
    // The length was checked against the bytes left, so the copy stays inside the packet. Zero
    // bytes within the text are kept, since the length alone ends it.
    s.assign(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
  }
  void Get(Vec3& v) { (*this)(v.x, v.y, v.z); }
  void Get(Quat& q) { (*this)(q.x, q.y, q.z, q.w); }
  void Get(NetworkValue& v) {
    std::uint8_t tag = 0;
    if (!Raw(&tag, 1, "value tag")) return;
    switch (tag) {
      case 0:
        // The alternative has to be active before std::get can hand out a reference to it;
        // otherwise std::get throws.
        v.emplace<bool>();
        Get(std::get<bool>(v));
        break;
      case 1: {
        std::int32_t n = 0;
        Get(n);
        v = static_cast<int>(n);
        break;
      }
      case 2:
        v.emplace<float>();
        Get(std::get<float>(v));
        break;
      case 3:
        v.emplace<std::string>();
        Get(std::get<std::string>(v));
        break;
      default:
        Fail("value tag out of range");
    }
  }
  template <class T>
  void Get(std::vector<T>& list) {
    std::uint16_t n = 0;
    if (!Raw(&n, 2, "list length")) return;
    // Every item takes at least one byte: a count beyond the bytes left is a lie.
    if (left() < n) {
      Fail("list longer than the packet");
      return;
    }
    // The check above limits this allocation to as many items as there are bytes left, and the
    // 16-bit count to 65535.
    list.resize(n);
    for (T& item : list) {
      Get(item);
      if (!error.empty()) return;
    }
  }

 private:
  std::span<const std::uint8_t> in_;
  // Never passes in_.size(), because it advances only after a length check; the subtractions above
  // rely on that to avoid wrapping.
  std::size_t pos_ = 0;
};

template <class Variant>
std::vector<std::uint8_t> EncodeAny(const Variant& message) {
  Writer w;
  // The index is the kind byte, so inserting or reordering alternatives in a message variant
  // renumbers the messages after that point.
  w.out.push_back(static_cast<std::uint8_t>(message.index()));
  // Io() is shared by the writer and the reader; the writer only reads the fields.
  std::visit([&](const auto& m) { const_cast<std::remove_cvref_t<decltype(m)>&>(m).Io(w); },
             message);
  // A member of a local object is not moved implicitly on return, so without std::move the whole
  // buffer would be copied.
  return std::move(w.out);
}

template <class Variant, std::size_t... I>
bool Emplace(Variant& v, std::size_t kind, std::index_sequence<I...>) {
  // Turns a runtime number into a compile-time index: kind 2 of ClientMessage creates a default
  // JoinRoom and the fold stops there. A kind past the last alternative matches nothing and gives
  // false.
  return ((kind == I ? (v.template emplace<I>(), true) : false) || ...);
}

template <class Variant>
Decoded<Variant> DecodeAny(std::span<const std::uint8_t> packet) {
  Decoded<Variant> d;
  if (packet.empty()) {
    d.error = "empty packet";
    return d;
  }
  if (packet.size() > kMaxPacketBytes) {
    d.error = "packet over the size limit";
    return d;
  }
  if (!Emplace(d.message, packet[0], std::make_index_sequence<std::variant_size_v<Variant>>{})) {
    d.error = "unknown message kind " + std::to_string(packet[0]);
    return d;
  }
  Reader r(packet.subspan(1));
  std::visit([&](auto& m) { m.Io(r); }, d.message);
  if (r.error.empty() && r.left() > 0) r.Fail(std::to_string(r.left()) + " bytes left over");
  // On failure the message may be partly filled, so callers must test the result before using it.
  d.error = std::move(r.error);
  return d;
}

}  // namespace

std::vector<std::uint8_t> Encode(const ClientMessage& message) { return EncodeAny(message); }
std::vector<std::uint8_t> Encode(const ServerMessage& message) { return EncodeAny(message); }

Decoded<ClientMessage> DecodeClientMessage(std::span<const std::uint8_t> packet) {
  return DecodeAny<ClientMessage>(packet);
}
Decoded<ServerMessage> DecodeServerMessage(std::span<const std::uint8_t> packet) {
  return DecodeAny<ServerMessage>(packet);
}

}  // namespace ra::protocol
