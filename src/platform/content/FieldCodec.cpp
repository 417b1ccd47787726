/*
 * Turns JSON values into typed C++ fields, checking type and range before storing and reporting
 * failures through the LoadContext. The vector, quaternion and colour array forms share
 * ReadNumbers, which fills a plain float array that the codec then converts. Enum fields take a
 * registered name, or a number by way of the int codec. For references only the path's syntax is
 * checked here; the template in the header hands the path to the context with a callback that sets
 * the field.
 */
#include "platform/content/FieldCodec.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/content/ComponentRegistry.h"

namespace ra {

bool FieldCodec<bool>::Read(const nlohmann::json& j, bool& out, LoadContext& ctx) {
  if (!j.is_boolean()) return ctx.Expected("true or false", j);
  out = j.get<bool>();
  return true;
}

bool FieldCodec<int>::Read(const nlohmann::json& j, int& out, LoadContext& ctx) {
  // 3.0 is accepted as 3: editors and scripts write whole numbers either way.
  if (j.is_number_unsigned()) {
    // Unsigned values need their own branch ahead of the next one, since is_number_integer is true
    // for them too. Read as int64, 18446744073709551615 would turn into -1 and pass the range
    // test.
    if (j.get<std::uint64_t>() <= INT_MAX) {
      out = static_cast<int>(j.get<std::uint64_t>());
      return true;
    }
  } else if (j.is_number_integer()) {
    std::int64_t v = j.get<std::int64_t>();
    if (v >= INT_MIN && v <= INT_MAX) {
      out = static_cast<int>(v);
      return true;
    }
  } else if (j.is_number_float()) {
    double d = j.get<double>();
    // The floor test refuses 3.5, and the bounds must hold before the cast because converting an
    // out-of-range double to int is undefined. 2147483647.0 passes, 2147483648.0 does not.
    if (std::floor(d) == d && d >= INT_MIN && d <= INT_MAX) {
      out = static_cast<int>(d);
      return true;
    }
  }
  // Wrong types, fractions and whole numbers outside int's range all end up here.
  return ctx.Expected("a whole number", j);
}

bool FitsFloat(const nlohmann::json& j) {
  // Compared as a double, because a conversion to float first would already have lost the value:
  // 1e39 is refused, -3e38 is accepted. A non-number gives false without reaching get.
  return j.is_number() && std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
}

namespace {
// Reports a number that FitsFloat refuses; false, for `return`.
bool BeyondFloat(const nlohmann::json& j, LoadContext& ctx) {
  ctx.Error(LoadContext::Describe(j) + " is beyond a float's range (3.4e38 either way)");
  return false;
}
}  // namespace

bool FieldCodec<float>::Read(const nlohmann::json& j, float& out, LoadContext& ctx) {
  if (!j.is_number()) return ctx.Expected("a number", j);
  if (!FitsFloat(j)) return BeyondFloat(j, ctx);
  out = j.get<float>();
  return true;
}

bool FieldCodec<double>::Read(const nlohmann::json& j, double& out, LoadContext& ctx) {
  if (!j.is_number()) return ctx.Expected("a number", j);
  out = j.get<double>();
  return true;
}

bool FieldCodec<std::string>::Read(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
  if (!j.is_string()) return ctx.Expected("a string", j);
  out = j.get<std::string>();
  return true;
}

namespace {
// Reads an array of `min`..`max` numbers into `out`; false (reported) otherwise.
bool ReadNumbers(const nlohmann::json& j, std::size_t min, std::size_t max, float* out,
                 const char* what, LoadContext& ctx) {
  // The caller's array needs room for `max` floats. Slots past the JSON array's length keep what
  // the caller put there, which the colour codec uses for its default alpha.
  if (!j.is_array() || j.size() < min || j.size() > max) return ctx.Expected(what, j);
  for (std::size_t i = 0; i < j.size(); ++i)
    if (!j[i].is_number()) return ctx.Expected(what, j);
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!FitsFloat(j[i])) {
      // Wrong types are reported against the whole array, with its expected shape. A number out of
      // range is reported at its own index, so [0, 1e39, 0] names element 1.
      LoadContext::PathScope at(ctx, i);
      return BeyondFloat(j[i], ctx);
    }
    out[i] = j[i].get<float>();
  }
  return true;
}
}  // namespace

bool FieldCodec<Vector2>::Read(const nlohmann::json& j, Vector2& out, LoadContext& ctx) {
  // Can stay uninitialised: with min and max both 2, a successful read fills every slot, and a
  // failed one returns before they are used.
  float v[2];
  if (!ReadNumbers(j, 2, 2, v, "[x, y]", ctx)) return false;
  out = {v[0], v[1]};
  return true;
}

bool FieldCodec<Vector3>::Read(const nlohmann::json& j, Vector3& out, LoadContext& ctx) {
  float v[3];
  if (!ReadNumbers(j, 3, 3, v, "[x, y, z]", ctx)) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

bool FieldCodec<Vector4>::Read(const nlohmann::json& j, Vector4& out, LoadContext& ctx) {
  float v[4];
  if (!ReadNumbers(j, 4, 4, v, "[x, y, z, w]", ctx)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool FieldCodec<Quaternion>::Read(const nlohmann::json& j, Quaternion& out, LoadContext& ctx) {
  // Three angles, not four quaternion components; Euler does the conversion.
  float v[3];
  if (!ReadNumbers(j, 3, 3, v, "Euler angles in degrees [x, y, z]", ctx)) return false;
  out = Quaternion::Euler(v[0], v[1], v[2]);
  return true;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // No digit is negative, so the caller can test for a bad character with a plain < 0.
  return -1;
}
}  // namespace

bool FieldCodec<Color>::Read(const nlohmann::json& j, Color& out, LoadContext& ctx) {
  constexpr const char* kWhat = "a colour [r, g, b(, a)] in 0..1 or \"#rrggbb(aa)\"";
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    // Seven characters are '#' and three hex pairs, nine add the alpha pair. The length is tested
    // first, so s[0] exists even for an empty string.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return ctx.Expected(kWhat, j);
    float c[4] = {0, 0, 0, 1};
    // For seven characters i stops after 2, leaving alpha at 1; for nine, i = 3 reads s[7] and
    // s[8]. In "#ff8000" the middle pair gives 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
      if (hi < 0 || lo < 0) return ctx.Expected(kWhat, j);
      c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  // Alpha is preset to 1 and stays so when the array has only three numbers.
  float c[4] = {0, 0, 0, 1};
  if (!ReadNumbers(j, 3, 4, c, kWhat, ctx)) return false;
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

namespace content_detail {

// Matches case-sensitively, and the first entry wins if a name is registered twice. The pointer
// leads into the table, so registering the enum again invalidates it.
const int* EnumNames::Find(std::string_view name) const {
  for (auto& [n, v] : names)
    if (n == name) return &v;
  return nullptr;
}

std::string EnumNames::List() const {
  std::string out;
  for (auto& [n, v] : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

bool ReadEnum(const nlohmann::json& j, int& out, const EnumNames& names, LoadContext& ctx) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (const int* v = names.Find(s)) {
      out = *v;
      return true;
    }
    if (names.names.empty()) {
      ctx.Error("unknown name " + LoadContext::Describe(j) +
                ": this enum has no names registered; write its number");
    } else {
      ctx.Error("unknown name " + LoadContext::Describe(j) + "; expected one of " + names.List());
    }
    return false;
  }
  // A number follows the int rules, so 2.0 is read as 2 and 2.5 is refused; it is not compared
  // with the registered values.
  if (j.is_number()) return FieldCodec<int>::Read(j, out, ctx);
  return ctx.Expected(names.names.empty() ? "a number" : "a name or a number", j);
}

std::string ComponentTypeName(const std::type_info& type) {
  if (const ComponentType* t = ComponentRegistry::Get().Find(type)) return t->name();
  return type.name();
}

bool ReadObjectPath(const nlohmann::json& j, std::string& path, bool& isNull, LoadContext& ctx) {
  // Null has to be kept apart from an empty path: null means no object, while "" names the root.
  // Callers must test isNull before using path, which is left untouched for null.
  isNull = j.is_null();
  if (isNull) return true;
  if (!j.is_string())
    return ctx.Expected("an object path (\"\" for the root, \"Canvas/Button\", or null)", j);
  path = j.get<std::string>();
  // Names are separated by single slashes; nothing leads or trails.
  if (!path.empty() &&
      (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)) {
    // Refuses "/Canvas", "Canvas/" and "Canvas//Button", each of which would contain an empty
    // name.
    ctx.Error(
        "bad object path " + LoadContext::Describe(j) +
        ": write names separated by '/', relative to the file's root, e.g. \"Canvas/Button\"");
    return false;
  }
  return true;
}

}  // namespace content_detail

}  // namespace ra
