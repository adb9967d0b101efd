#pragma once

#include <string>
#include <string_view>

namespace platform {

/// A linked GLSL ES 3.00 program; 0 when it failed to build (the reason is logged, module "gl").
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

  unsigned Id() const { return id_; }
  bool Valid() const { return id_ != 0; }
  void Use() const;
  /// The location of a uniform (-1 when the program has none of that name).
  int Uniform(const char* name) const;

 private:
  std::string name_;
  unsigned id_ = 0;
};

}  // namespace platform
