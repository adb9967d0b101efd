/* Loaded into a program by the start-up benchmark (LD_PRELOAD): tells when the program first
 * presents a frame. It stands in for glfwSwapBuffers, which the game and the bare window both
 * call, and after the first real one writes the time (CLOCK_MONOTONIC, nanoseconds, as text) to
 * the file descriptor named by TAPWRIGHT_FIRST_FRAME_FD. Everything else passes through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct GLFWwindow GLFWwindow;

void glfwSwapBuffers(GLFWwindow* window) {
  static void (*real)(GLFWwindow*) = NULL;
  static int told = 0;
  if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "glfwSwapBuffers");
  real(window);
  if (told) return;
  told = 1;
  const char* fd = getenv("TAPWRIGHT_FIRST_FRAME_FD");
  if (fd == NULL) return;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  char text[32];
  const int length = snprintf(text, sizeof text, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
  if (length > 0 && write(atoi(fd), text, (size_t)length) < 0) return;
}
