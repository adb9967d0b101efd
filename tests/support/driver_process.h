#pragma once

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "driver/headless_driver.h"
#include "platform/core/log.h"

namespace testsupport {

/// The headless driver in a process of its own, as `tapwright --headless` runs it: commands go to
/// its standard input, its answers and its log come back from its standard output and error.
class DriverProcess {
 public:
  /// Runs the driver on `options`, recording to `record` when it is given (--record).
  explicit DriverProcess(tapwright::GameOptions options, const std::filesystem::path& record = {}) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return;
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      platform::SetLogSink({});  // the log goes to its standard error, as the game's does
      int code = 1;
      {
        tapwright::HeadlessDriver driver(std::move(options));
        std::string error;
        code = !record.empty() && !driver.Record(record, error) ? 1 : driver.Run(std::cin, std::cout);
      }
      std::cout.flush();
      _exit(code);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    commands_ = in[1];
    answers_ = out[0];
    log_ = err[0];
  }
  ~DriverProcess() {
    EndInput();
    if (pid_ > 0) Wait();
    for (int fd : {answers_, log_}) close(fd);
  }
  DriverProcess(const DriverProcess&) = delete;
  DriverProcess& operator=(const DriverProcess&) = delete;

  pid_t Pid() const { return pid_; }

  /// Sends one command line and returns its answer line (empty when the process answers nothing).
  std::string Ask(const std::string& command) {
    const std::string line = command + "\n";
    if (write(commands_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
    std::string answer;
    for (char c; ReadByte(answers_, c) && c != '\n';) answer.push_back(c);
    return answer;
  }

  /// Ends its input, as the end of a script does.
  void EndInput() {
    if (commands_ < 0) return;
    close(commands_);
    commands_ = -1;
  }

  /// Its exit code, once it has ended (after EndInput, or by itself); -1 when it did not exit.
  int Wait() {
    if (pid_ > 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      pid_ = -1;
    }
    return exitCode_;
  }

  /// What it has written on its standard output and error so far (all of it, once it has ended).
  std::string Output() { return Drain(answers_, output_); }
  std::string Log() { return Drain(log_, logText_); }

 private:
  /// One byte, waiting up to 30 s for it.
  static bool ReadByte(int fd, char& c) {
    pollfd ready{fd, POLLIN, 0};
    return poll(&ready, 1, 30000) > 0 && read(fd, &c, 1) == 1;
  }

  static const std::string& Drain(int fd, std::string& text) {
    pollfd ready{fd, POLLIN, 0};
    char buffer[4096];
    for (ssize_t n; poll(&ready, 1, 0) > 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

  pid_t pid_ = -1;
  int commands_ = -1;
  int answers_ = -1;
  int log_ = -1;
  int exitCode_ = -1;
  std::string output_;
  std::string logText_;
};

}  // namespace testsupport
