// The thin executable: reads the command line and hands over to the game library.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/headless_driver.h"
#include "driver/replay.h"
#include "driver/screenshot.h"
#include "driver/windowed_game.h"

int main(int argc, char** argv) {
  // Past a file-size limit (ulimit -f) a write fails with EFBIG, reported like any failed
  // write (a failed save, a recording or picture that cannot be written), instead of a kill.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const tapwright::CommandLineRead read = tapwright::ReadCommandLine(arguments);
  if (!read.value) {
    std::cerr << "tapwright: " << read.error << "\nRun \"tapwright --help\" to see every option.\n";
    return 2;
  }
  const tapwright::CommandLine& line = *read.value;
  switch (line.mode) {
    case tapwright::CommandLine::Mode::Help:
      std::cout << tapwright::Usage() << std::flush;
      return std::cout ? 0 : 1;
    case tapwright::CommandLine::Mode::Version:
      std::cout << tapwright::VersionText() << std::endl;
      return std::cout ? 0 : 1;
    case tapwright::CommandLine::Mode::Icon:
      return tapwright::RenderIcon(line.icon, std::cerr);
    case tapwright::CommandLine::Mode::Replay:
      return tapwright::Replay(line.replay, std::cout, std::cerr);
    case tapwright::CommandLine::Mode::Screenshot:
      return tapwright::TakeScreenshot(line.options, line.screenshot, std::cout, std::cerr);
    case tapwright::CommandLine::Mode::Window:
      if (const std::optional<int> code =
              tapwright::PlayInWindow(line.options, line.fullscreen, line.windowFrames, line.record, std::cerr))
        return *code;
      std::cerr << "tapwright: running headless instead: one JSON command per line on stdin (docs/headless-protocol.md)\n";
      break;
    case tapwright::CommandLine::Mode::Headless:
      break;
  }
  tapwright::HeadlessDriver driver(line.options);
  if (std::string error; !line.record.empty() && !driver.Record(line.record, error)) {
    std::cerr << "tapwright: " << error << '\n';
    return 1;
  }
  const int code = driver.Run(std::cin, std::cout);
  if (!driver.Failure().empty()) std::cerr << "tapwright: " << driver.Failure() << '\n';
  return code;
}
