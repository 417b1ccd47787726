#pragma once
// `robot-arena levels`: the level table as text.

#include <iosfwd>

namespace ra::game {

// One line a level, levels 1 to 100, each row's fields in their order as name=value:
// "level=1 NoOfStages=1 bodiesUsed=3 weaponsUsed=3 wheelsUsed=4 deviation=1 numberOfEnemies=1
// deviationToNumberOfEnemies=1".
void PrintLevelTable(std::ostream& out);

}  // namespace ra::game
