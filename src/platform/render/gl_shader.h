#pragma once

#include <string>
#include <string_view>

namespace platform {

/// A linked GLSL ES 3.00 program; 0 when it failed to build (the reason is logged, module "gl").
/// It is built when first used, not when made: a renderer's programs that a frame does not need
/// (a title card draws no board) cost nothing until a frame does.
class GlProgram {
 public:
  GlProgram() = default;
  /// `name` names the program in messages.
  GlProgram(std::string name, std::string_view vertexSource, std::string_view fragmentSource);
  ~GlProgram();
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  unsigned Id() const { return Built(); }
  bool Valid() const { return Built() != 0; }
  void Use() const;
  /// The location of a uniform (-1 when the program has none of that name).
  int Uniform(const char* name) const;

 private:
  /// The program's id, building it at the first call (needs the current context).
  unsigned Built() const;

  std::string name_;
  mutable std::string vertexSource_;    // kept until the program is built
  mutable std::string fragmentSource_;
  mutable bool built_ = true;   // nothing (more) to build
  mutable unsigned id_ = 0;
};

}  // namespace platform
