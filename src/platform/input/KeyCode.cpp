/*
 * Translates between KeyCode values and text in both directions over one constant table. Looking
 * up a name scans the rows in order and accepts the full or the short name in any letter case;
 * looking up a key scans the same rows and returns the full name only. Neither search fails: a
 * miss gives KeyCode::None or "None".
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>
#include <utility>

namespace ra {

namespace {

struct KeyName {
  KeyCode key;
  const char* name;    // enumerator name
  const char* short_;  // short name ("" when the same as the lower-cased enumerator name)
};

// A key without a row here cannot be found by name and prints as "None", so a new enumerator needs
// its own row. Names must stay distinct ignoring case, because the first matching row wins.
constexpr KeyName kNames[] = {
    {KeyCode::Backspace, "Backspace", ""},
    {KeyCode::Tab, "Tab", ""},
    {KeyCode::Return, "Return", "enter"},
    {KeyCode::Escape, "Escape", "esc"},
    {KeyCode::Space, "Space", ""},
    {KeyCode::Delete, "Delete", ""},
    {KeyCode::Insert, "Insert", ""},
    {KeyCode::Home, "Home", ""},
    {KeyCode::End, "End", ""},
    {KeyCode::PageUp, "PageUp", "page up"},
    {KeyCode::PageDown, "PageDown", "page down"},
    {KeyCode::UpArrow, "UpArrow", "up"},
    {KeyCode::DownArrow, "DownArrow", "down"},
    {KeyCode::RightArrow, "RightArrow", "right"},
    {KeyCode::LeftArrow, "LeftArrow", "left"},
    {KeyCode::LeftShift, "LeftShift", "left shift"},
    {KeyCode::RightShift, "RightShift", "right shift"},
    {KeyCode::LeftControl, "LeftControl", "left ctrl"},
    {KeyCode::RightControl, "RightControl", "right ctrl"},
    {KeyCode::LeftAlt, "LeftAlt", "left alt"},
    {KeyCode::RightAlt, "RightAlt", "right alt"},
    {KeyCode::Alpha0, "Alpha0", "0"},
    {KeyCode::Alpha1, "Alpha1", "1"},
    {KeyCode::Alpha2, "Alpha2", "2"},
    {KeyCode::Alpha3, "Alpha3", "3"},
    {KeyCode::Alpha4, "Alpha4", "4"},
    {KeyCode::Alpha5, "Alpha5", "5"},
    {KeyCode::Alpha6, "Alpha6", "6"},
    {KeyCode::Alpha7, "Alpha7", "7"},
    {KeyCode::Alpha8, "Alpha8", "8"},
    {KeyCode::Alpha9, "Alpha9", "9"},
    {KeyCode::A, "A", ""},
    {KeyCode::B, "B", ""},
    {KeyCode::C, "C", ""},
    {KeyCode::D, "D", ""},
    {KeyCode::E, "E", ""},
    {KeyCode::F, "F", ""},
    {KeyCode::G, "G", ""},
    {KeyCode::H, "H", ""},
    {KeyCode::I, "I", ""},
    {KeyCode::J, "J", ""},
    {KeyCode::K, "K", ""},
    {KeyCode::L, "L", ""},
    {KeyCode::M, "M", ""},
    {KeyCode::N, "N", ""},
    {KeyCode::O, "O", ""},
    {KeyCode::P, "P", ""},
    {KeyCode::Q, "Q", ""},
    {KeyCode::R, "R", ""},
    {KeyCode::S, "S", ""},
    {KeyCode::T, "T", ""},
    {KeyCode::U, "U", ""},
    {KeyCode::V, "V", ""},
    {KeyCode::W, "W", ""},
    {KeyCode::X, "X", ""},
    {KeyCode::Y, "Y", ""},
    {KeyCode::Z, "Z", ""},
    {KeyCode::F1, "F1", ""},
    {KeyCode::F2, "F2", ""},
    {KeyCode::F3, "F3", ""},
    {KeyCode::F4, "F4", ""},
    {KeyCode::F5, "F5", ""},
    {KeyCode::F6, "F6", ""},
    {KeyCode::F7, "F7", ""},
    {KeyCode::F8, "F8", ""},
    {KeyCode::F9, "F9", ""},
    {KeyCode::F10, "F10", ""},
    {KeyCode::F11, "F11", ""},
    {KeyCode::F12, "F12", ""},
};

// Sizes are compared first, so one index is valid in both views. The casts to unsigned char matter
// because std::tolower is undefined for negative values other than EOF.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
  // Testing the first character of short_ skips rows without a short name; otherwise an empty
  // input would equal the first empty one and return Backspace. "LEFT" passes RightArrow and
  // matches LeftArrow through its short name "left".
  for (const KeyName& k : kNames)
    if (SameIgnoringCase(name, k.name) || (*k.short_ && SameIgnoringCase(name, k.short_)))
      return k.key;
  return KeyCode::None;
}

std::string KeyCodeName(KeyCode key) {
  for (const KeyName& k : kNames)
    if (k.key == key) return k.name;
  // Reached for KeyCode::None and KeyCode::Count, which have no row.
  return "None";
}

}  // namespace ra
