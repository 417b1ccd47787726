/*
 * Turns the command line into one command and its result into the exit code; a line that fails to
 * parse prints the error and the usage to stderr and gives 2.
 */
#include <iostream>
#include <string>

#include "app/App.h"
#include "app/Options.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = ra::app::ParseOptions(argc, argv, error);
  if (!options) {
    std::cerr << "robot-arena: " << error << "\n" << ra::app::UsageText();
    return 2;
  }
  switch (options->command) {
    case ra::app::Options::Command::Help:
      std::cout << ra::app::UsageText();
      return 0;
    case ra::app::Options::Command::Prefs:
      return ra::app::RunPrefs(*options, std::cout, std::cerr);
    case ra::app::Options::Command::WhoAmI:
      return ra::app::RunWhoAmI(*options, std::cout, std::cerr);
    case ra::app::Options::Command::Levels:
      return ra::app::RunLevels(std::cout);
    // Play breaks out to RunGame below; the other cases return from inside the switch.
    case ra::app::Options::Command::Play:
      break;
  }
  return ra::app::RunGame(*options);
}
