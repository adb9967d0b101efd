// The designer's level tool: checks, grades and generates level files (src/levels).
#include <iostream>
#include <string>
#include <vector>

#include "levels/levels_command.h"

int main(int argc, char** argv) {
  return tapwright::RunLevelsCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
