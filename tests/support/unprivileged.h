#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

namespace testsupport {

/// The account that owns nothing: read-only files and folders are read-only for it.
inline constexpr uid_t kNobody = 65534;

/// Lets the unprivileged account of RunUnprivileged into a test's folder.
inline void OpenToUnprivileged(const std::filesystem::path& folder) {
  if (geteuid() == 0 && chown(folder.c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << "chown " << folder;
}

/// Runs body where file permissions hold. The superuser ignores them, so as root the body
/// runs in a child process under the nobody account (its failures are printed as they happen
/// and fail the calling test); otherwise it simply runs.
inline void RunUnprivileged(const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0) << "fork";
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
    body();
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged run did not end normally";
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "the unprivileged run failed (its failures are printed above; 3: no nobody account)";
}

}  // namespace testsupport
