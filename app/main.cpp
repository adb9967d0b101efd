// The thin executable: reads the command line and hands over to the game library.
#include <iostream>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/headless_driver.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const tapwright::CommandLineRead read = tapwright::ReadCommandLine(arguments);
  if (!read.value) {
    std::cerr << "tapwright: " << read.error << '\n' << tapwright::Usage();
    return 2;
  }
  if (read.value->mode == tapwright::CommandLine::Mode::Help) {
    std::cout << tapwright::Usage();
    return 0;
  }
  tapwright::HeadlessDriver driver(read.value->options);
  return driver.Run(std::cin, std::cout);
}
