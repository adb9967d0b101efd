#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

/// Linked programs kept between runs in a folder, as the GL's own binaries (glProgramBinary), so
/// that a later run links a program without compiling its GLSL. It pays in memory: Mesa builds its
/// whole library of built-in GLSL functions at a context's first glCompileShader and keeps it for
/// the context's life (some 7 MB on llvmpipe), even when its own shader cache then skips the
/// compile. A binary is keyed by the GL's vendor, renderer and version and both sources, so a
/// new driver or a changed shader is built from its source again; one the GL refuses (damaged,
/// or from another build of the driver) is built again and replaced. Where the GL offers no
/// binary format (WebGL) nothing is kept. Failures are logged (module "gl") and never stop a
/// program from being built.
class ProgramBinaries {
 public:
  explicit ProgramBinaries(std::filesystem::path folder) : folder_(std::move(folder)) {}

  /// The program linked from the binary kept for these sources on the current GL; 0 when none is
  /// kept or the GL refuses it. `name` names it in messages.
  unsigned Link(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource) const;
  /// Keeps a linked program's binary for these sources.
  void Keep(unsigned program, std::string_view name, std::string_view vertexSource,
            std::string_view fragmentSource) const;

 private:
  std::filesystem::path FileFor(std::string_view vertexSource, std::string_view fragmentSource) const;

  std::filesystem::path folder_;
  mutable bool warnedOfSaving_ = false;  // a folder that can't be written to is reported once
};

/// A linked GLSL ES 3.00 program; 0 when it failed to build (the reason is logged, module "gl").
/// It is built when first used, not when made: a renderer's programs that a frame does not need
/// (a title screen draws no shadows) cost nothing until a frame does.
class GlProgram {
 public:
  GlProgram() = default;
  /// `name` names the program in messages; with `binaries` it is linked from the binary kept
  /// there when there is one, and its binary is kept there when it is built from its source.
  GlProgram(std::string name, std::string_view vertexSource, std::string_view fragmentSource,
            const ProgramBinaries* binaries = nullptr);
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
  /// Compiles and links the sources; 0 when that fails.
  unsigned BuiltFromSource() const;

  std::string name_;
  mutable std::string vertexSource_;    // kept until the program is built
  mutable std::string fragmentSource_;
  const ProgramBinaries* binaries_ = nullptr;
  mutable bool built_ = true;   // nothing (more) to build
  mutable unsigned id_ = 0;
};

}  // namespace platform
