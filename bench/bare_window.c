/* The baseline of the start-up, CPU and memory benchmarks: the least a game of this kind does.
 * Opens a GLFW window with an OpenGL ES 3.0 context (through EGL first, as the game does),
 * then clears and presents it once a frame, paced at 60 frames a second, and exits. With
 * --triangle it also draws one triangle a frame with a one-line shader: what any drawing at all
 * costs on top (on a software renderer, its shader compiler and code generator).
 *
 *     tapwright_bare_window [--frames N] [--size WxH] [--triangle]   (default: 1 frame, 540x960)
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

static GLFWwindow* open_window(int width, int height, int context_api) {
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_CREATION_API, context_api);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  return glfwCreateWindow(width, height, "bare window", NULL, NULL);
}

static GLuint shader(GLenum stage, const char* source) {
  GLuint made = glCreateShader(stage);
  glShaderSource(made, 1, &source, NULL);
  glCompileShader(made);
  return made;
}

/* A program that draws one triangle over the middle of the viewport in one colour. */
static GLuint triangle_program(void) {
  GLuint program = glCreateProgram();
  glAttachShader(program, shader(GL_VERTEX_SHADER, "#version 300 es\n"
                                                   "void main() {\n"
                                                   "  gl_Position = vec4(float(gl_VertexID) - 1.0, float(gl_VertexID == 1), 0.0, 1.0);\n"
                                                   "}\n"));
  glAttachShader(program, shader(GL_FRAGMENT_SHADER, "#version 300 es\n"
                                                     "precision mediump float;\n"
                                                     "out vec4 colour;\n"
                                                     "void main() { colour = vec4(0.9, 0.5, 0.2, 1.0); }\n"));
  glLinkProgram(program);
  return program;
}

static void sleep_until(struct timespec* next) {
  next->tv_nsec += 1000000000L / 60;
  if (next->tv_nsec >= 1000000000L) {
    next->tv_nsec -= 1000000000L;
    next->tv_sec += 1;
  }
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  /* After a stall the pace starts over instead of racing to catch up. */
  if (now.tv_sec > next->tv_sec || (now.tv_sec == next->tv_sec && now.tv_nsec > next->tv_nsec)) *next = now;
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, next, NULL);
}

int main(int argc, char** argv) {
  long frames = 1;
  int width = 540, height = 960;
  int triangle = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--triangle") == 0) {
      triangle = 1;
    } else if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = strtol(argv[++i], NULL, 10);
    } else if (strcmp(argv[i], "--size") == 0 && i + 1 < argc && sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) {
      ++i;
    } else {
      fprintf(stderr, "usage: %s [--frames N] [--size WxH] [--triangle]\n", argv[0]);
      return 2;
    }
  }
  if (!glfwInit()) {
    fprintf(stderr, "bare window: no display\n");
    return 1;
  }
  GLFWwindow* window = open_window(width, height, GLFW_EGL_CONTEXT_API);
  if (window == NULL) window = open_window(width, height, GLFW_NATIVE_CONTEXT_API);
  if (window == NULL) {
    fprintf(stderr, "bare window: no OpenGL ES 3.0 window\n");
    return 1;
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  GLuint program = 0, vertex_array = 0;
  if (triangle) {
    program = triangle_program();
    glGenVertexArrays(1, &vertex_array);
  }
  struct timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (long frame = 0; frame < frames && !glfwWindowShouldClose(window); ++frame) {
    glfwPollEvents();
    glClearColor(0.55f, 0.8f, 0.95f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (triangle) {
      glUseProgram(program);
      glBindVertexArray(vertex_array);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glfwSwapBuffers(window);
    if (frame + 1 < frames) sleep_until(&next);
  }
  glfwDestroyWindow(window);
  glfwTerminate();
  return 0;
}
