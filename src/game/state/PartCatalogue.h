#pragma once
// The part catalogue: the body, weapon and wheel records of content/catalogue.json, and the one
// guarded way to look a record up from a saved or received number.
//
// File shape: { "bodies": [ {RobotBody fields} ], "weapons": [...], "wheels": [...] }, each
// list in index order, each record naming its template ("BodyReference": "parts/Body1").
// Errors are logged naming the file and the JSON path. A bad field value is left at its
// default; a record whose `index` is not its position + 1 is reported and it and the records
// after it are left out, so that index = position + 1 holds for every record loaded (saved
// progress stores indexes, robot builds look records up by position).

#include <string_view>
#include <vector>

#include "game/state/RobotBody.h"
#include "game/state/RobotWeapons.h"
#include "game/state/RobotWheels.h"

namespace ra::game {

struct PartCatalogue {
  std::vector<RobotBody> bodies;
  std::vector<RobotWeapons> weapons;
  std::vector<RobotWheels> wheels;

  // Reads content/<relativePath>; lists the file does not give well are empty.
  static PartCatalogue Load(std::string_view relativePath);
};

namespace catalogue_detail {
const char* KindOf(const RobotBody*);
const char* KindOf(const RobotWeapons*);
const char* KindOf(const RobotWheels*);
void ReportOutside(std::string_view source, long long value, bool isIndex, const char* kind,
                   std::size_t count);

// The one guard every lookup from a saved or received number goes through. `shown` is the
// number as the source gave it, for the warning.
template <class Record>
const Record* Guarded(const std::vector<Record>& list, long long position, long long shown,
                      bool isIndex, std::string_view source) {
  if (position >= 0 && position < static_cast<long long>(list.size()))
    return &list[static_cast<std::size_t>(position)];
  ReportOutside(source, shown, isIndex, KindOf(static_cast<const Record*>(nullptr)), list.size());
  return list.empty() ? nullptr : &list.front();
}
}  // namespace catalogue_detail

// The record at list `position` (0-based) of a catalogue list, for a position that comes from
// saved progress or a message (`source` names it for the log: "saved \"myBody\""). A position
// outside the list falls back to the first record, the starter part every player owns, with a
// warning: after the developer reset "WeaponSelected" reads 0, and a damaged save or a bad
// message can say anything. Null only when the list is empty.
template <class Record>
const Record* CatalogueRecordAt(const std::vector<Record>& list, long long position,
                                std::string_view source) {
  return catalogue_detail::Guarded(list, position, position, false, source);
}

// The record with catalogue `index` (1-based, as the selected and unlocked keys store it), with
// the same fallback.
template <class Record>
const Record* CatalogueRecordByIndex(const std::vector<Record>& list, long long index,
                                     std::string_view source) {
  return catalogue_detail::Guarded(list, index - 1, index, true, source);
}

}  // namespace ra::game
