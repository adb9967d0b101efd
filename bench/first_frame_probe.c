/* Loaded into a program by the start-up and memory benchmarks (LD_PRELOAD), it writes what they
 * measure to the file descriptor named by TAPWRIGHT_FIRST_FRAME_FD, one line each:
 *   frame NS   when the program first presented a frame (CLOCK_MONOTONIC, nanoseconds): it stands
 *              in for glfwSwapBuffers, which the game and the bare window both call, and tells
 *              after the first real one;
 *   peak KB    the program's peak resident memory (VmHWM), when it exits.
 * The peak is read inside the program because the kernel's figure for a child (ru_maxrss of
 * wait4) counts the memory of the process it was forked from, the benchmark itself, as the
 * child's own until the exec. Everything else passes through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct GLFWwindow GLFWwindow;

static void tell(const char* line, int length) {
  const char* fd = getenv("TAPWRIGHT_FIRST_FRAME_FD");
  if (fd == NULL || length <= 0) return;
  if (write(atoi(fd), line, (size_t)length) < 0) return;
}

void glfwSwapBuffers(GLFWwindow* window) {
  static void (*real)(GLFWwindow*) = NULL;
  static int told = 0;
  if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "glfwSwapBuffers");
  real(window);
  if (told) return;
  told = 1;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[48];
  tell(line, snprintf(line, sizeof line, "frame %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec));
}

__attribute__((destructor)) static void tell_peak(void) {
  FILE* status = fopen("/proc/self/status", "r");
  if (status == NULL) return;
  char text[256];
  long peak = -1;
  while (fgets(text, sizeof text, status) != NULL)
    if (sscanf(text, "VmHWM: %ld", &peak) == 1) break;
  fclose(status);
  char line[48];
  if (peak >= 0) tell(line, snprintf(line, sizeof line, "peak %ld\n", peak));
}
