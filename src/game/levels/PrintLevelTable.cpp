/*
 * Writes the level table as text, one line a row. It reads the static LevelTable(), so it needs no
 * scene or component, and the map's key order puts the levels in ascending order.
 */
#include "game/levels/PrintLevelTable.h"

#include <ostream>

#include "game/levels/LevelManager.h"

namespace ra::game {

void PrintLevelTable(std::ostream& out) {
  for (const auto& [level, row] : LevelManager::LevelTable())
    out << "level=" << row.level << " NoOfStages=" << row.NoOfStages
        << " bodiesUsed=" << row.bodiesUsed << " weaponsUsed=" << row.weaponsUsed
        << " wheelsUsed=" << row.wheelsUsed << " deviation=" << row.deviation
        << " numberOfEnemies=" << row.numberOfEnemies
        << " deviationToNumberOfEnemies=" << row.deviationToNumberOfEnemies << '\n';
}

}  // namespace ra::game
