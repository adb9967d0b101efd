#include "platform/render/gl_shader.h"

#include <utility>
#include <vector>

#include <GLES3/gl3.h>

#include "platform/core/log.h"

namespace platform {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return text.data();
}

GLuint Compile(const std::string& name, GLenum stage, std::string_view source) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.data();
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    LogError("gl", "the " + std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader of '" + name +
                       "' does not compile: " + InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::GlProgram(std::string name, std::string_view vertexSource, std::string_view fragmentSource)
    : name_(std::move(name)), vertexSource_(vertexSource), fragmentSource_(fragmentSource), built_(false) {}

unsigned GlProgram::Built() const {
  if (built_) return id_;
  built_ = true;
  const GLuint vertex = Compile(name_, GL_VERTEX_SHADER, vertexSource_);
  const GLuint fragment = Compile(name_, GL_FRAGMENT_SHADER, fragmentSource_);
  if (vertex != 0 && fragment != 0) {
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
      id_ = program;
    } else {
      LogError("gl", "the program '" + name_ + "' does not link: " + InfoLog(program, true));
      glDeleteProgram(program);
    }
  }
  if (vertex != 0) glDeleteShader(vertex);
  if (fragment != 0) glDeleteShader(fragment);
  vertexSource_.clear();
  vertexSource_.shrink_to_fit();
  fragmentSource_.clear();
  fragmentSource_.shrink_to_fit();
  return id_;
}

GlProgram::~GlProgram() {
  if (id_ != 0) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept
    : name_(std::move(other.name_)),
      vertexSource_(std::move(other.vertexSource_)),
      fragmentSource_(std::move(other.fragmentSource_)),
      built_(std::exchange(other.built_, true)),
      id_(std::exchange(other.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    if (id_ != 0) glDeleteProgram(id_);
    name_ = std::move(other.name_);
    vertexSource_ = std::move(other.vertexSource_);
    fragmentSource_ = std::move(other.fragmentSource_);
    built_ = std::exchange(other.built_, true);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void GlProgram::Use() const { glUseProgram(Built()); }

int GlProgram::Uniform(const char* name) const {
  const unsigned id = Built();
  return id != 0 ? glGetUniformLocation(id, name) : -1;
}

}  // namespace platform
