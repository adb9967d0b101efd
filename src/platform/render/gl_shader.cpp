/*
 * Turns a pair of GLSL sources into a linked GL program at its first use, by way of a binary kept
 * on disk where there is one. Built is the way in: it asks Link for the kept binary, on 0 compiles
 * and links the sources and hands the result to Keep, then lets the sources go. Link and Keep find
 * the same file because both derive its name from the driver's strings and the sources. The GL
 * calls need the right context current, from the first use to the deletion of a built program.
 */
#include "platform/render/gl_shader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include <GLES3/gl3.h>

#include "platform/core/log.h"

namespace platform {
namespace {

constexpr std::array<char, 4> kBinaryMagic = {'T', 'W', 'P', 'B'};

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The length counts the closing zero, so no extra byte is needed; with no log it is 0, and the
  // single zero byte makes the result an empty string.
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
  // A string_view need not end in a zero byte, so the GL is told the length.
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

bool Linked(GLuint program) {
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  return ok == GL_TRUE;
}

/// Whether the current GL can hand out and take back program binaries at all.
bool OffersBinaries() {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
}

// glGetString gives null on an error, which a std::string must not be built from.
std::string GlString(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text != nullptr ? text : "";
}

/// 64-bit FNV-1a over several texts, each ended by a zero byte so that no two splits agree.
std::uint64_t Fingerprint(std::initializer_list<std::string_view> texts) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::string_view text : texts) {
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // XOR with a zero byte changes nothing, so the multiplication alone is that byte's step.
    hash *= 1099511628211ull;
  }
  return hash;
}

/// A kept binary: the magic, the GL's binary format (4 bytes, this machine's order), the bytes.
struct KeptBinary {
  GLenum format = 0;
  std::vector<char> bytes;
};

// Has three outcomes that Link tells apart: nothing when the file can't be opened, as on a first
// run; an empty KeptBinary when it is too short or lacks the magic, which gets logged; otherwise
// the format and the bytes, for the GL to accept or refuse.
std::optional<KeptBinary> ReadBinary(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<char> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  KeptBinary kept;
  const std::size_t head = kBinaryMagic.size() + sizeof kept.format;
  // The head is 4 + 4 = 8 bytes, so a file of 8 bytes or fewer holds no program. Testing the size
  // first keeps the comparison within the buffer.
  if (all.size() <= head || !std::equal(kBinaryMagic.begin(), kBinaryMagic.end(), all.begin())) return KeptBinary{};
  std::memcpy(&kept.format, all.data() + kBinaryMagic.size(), sizeof kept.format);
  kept.bytes.assign(all.begin() + static_cast<std::ptrdiff_t>(head), all.end());
  return kept;
}

}  // namespace

std::filesystem::path ProgramBinaries::FileFor(std::string_view vertexSource, std::string_view fragmentSource) const {
  const std::uint64_t key = Fingerprint({GlString(GL_VENDOR), GlString(GL_RENDERER), GlString(GL_VERSION),
                                         vertexSource, fragmentSource});
  char name[24];
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
  return folder_ / name;
}

unsigned ProgramBinaries::Link(std::string_view name, std::string_view vertexSource,
                               std::string_view fragmentSource) const {
  if (!OffersBinaries()) return 0;
  const std::filesystem::path file = FileFor(vertexSource, fragmentSource);
  const std::optional<KeptBinary> kept = ReadBinary(file);
  if (!kept) return 0;
  if (!kept->bytes.empty()) {
    const GLuint program = glCreateProgram();
    glProgramBinary(program, kept->format, kept->bytes.data(), static_cast<GLsizei>(kept->bytes.size()));
    // A format the driver doesn't know raises a GL error. The queue is emptied so that a later
    // check doesn't blame other code for it; the link status alone decides.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (Linked(program)) return program;
    glDeleteProgram(program);
  }
  LogInfo("gl", "the kept binary of the program '" + std::string(name) + "' (" + file.string() +
                    ") is damaged or from another driver; the program is built from its source again");
  return 0;
}

void ProgramBinaries::Keep(unsigned program, std::string_view name, std::string_view vertexSource,
                           std::string_view fragmentSource) const {
  if (!OffersBinaries()) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  KeptBinary kept;
  kept.bytes.resize(static_cast<std::size_t>(length));
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &kept.format, kept.bytes.data());
  if (written <= 0) return;
  // The GL may write less than the length it announced, and the file is to hold just what was
  // written.
  kept.bytes.resize(static_cast<std::size_t>(written));
  // Written beside and renamed over: a reader never sees half a file, whatever stops this one.
  const std::filesystem::path file = FileFor(vertexSource, fragmentSource);
  // The process id keeps two running processes from writing to one partial file; in the same
  // folder as the target, it can be renamed without crossing file systems.
  const std::filesystem::path partial = file.string() + ".part" + std::to_string(getpid());
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(kBinaryMagic.data(), static_cast<std::streamsize>(kBinaryMagic.size()));
    out.write(reinterpret_cast<const char*>(&kept.format), sizeof kept.format);
    out.write(kept.bytes.data(), static_cast<std::streamsize>(kept.bytes.size()));
    if (!out) error = std::make_error_code(std::errc::io_error);
  }
  if (!error) std::filesystem::rename(partial, file, error);
  if (!error) return;
  std::filesystem::remove(partial, error);
  if (std::exchange(warnedOfSaving_, true)) return;
  LogWarning("gl", "the binary of the program '" + std::string(name) + "' cannot be kept in " + folder_.string() +
                       "; programs are built from their source at every start");
}

// Makes no GL call, so no context is needed yet. The sources are copied, so the caller's views may
// end; `binaries` is only pointed to and has to outlive the first build.
GlProgram::GlProgram(std::string name, std::string_view vertexSource, std::string_view fragmentSource,
                     const ProgramBinaries* binaries)
    : name_(std::move(name)),
      vertexSource_(vertexSource),
      fragmentSource_(fragmentSource),
      binaries_(binaries),
      built_(false) {}

unsigned GlProgram::Built() const {
  if (built_) return id_;
  // Set before the attempt, so that a failed build is remembered as id 0 and neither tried nor
  // logged again at each use.
  built_ = true;
  if (binaries_ != nullptr) id_ = binaries_->Link(name_, vertexSource_, fragmentSource_);
  if (id_ == 0) {
    id_ = BuiltFromSource();
    if (id_ != 0 && binaries_ != nullptr) binaries_->Keep(id_, name_, vertexSource_, fragmentSource_);
  }
  // Nothing is built twice, so the sources are no longer needed; clear alone would keep their
  // memory.
  vertexSource_.clear();
  vertexSource_.shrink_to_fit();
  fragmentSource_.clear();
  fragmentSource_.shrink_to_fit();
  return id_;
}

// Both stages are compiled before either is checked, so that one run logs the errors of both.
unsigned GlProgram::BuiltFromSource() const {
  GLuint result = 0;
  const GLuint vertex = Compile(name_, GL_VERTEX_SHADER, vertexSource_);
  const GLuint fragment = Compile(name_, GL_FRAGMENT_SHADER, fragmentSource_);
  if (vertex != 0 && fragment != 0) {
    const GLuint program = glCreateProgram();
    // Asked before linking, as a GL may decide then whether it can hand the binary out.
    if (binaries_ != nullptr) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    if (Linked(program)) {
      result = program;
    } else {
      LogError("gl", "the program '" + name_ + "' does not link: " + InfoLog(program, true));
      glDeleteProgram(program);
    }
  }
  // A shader attached to a live program is only marked for deletion and goes with the program, so
  // this serves success and failure alike.
  if (vertex != 0) glDeleteShader(vertex);
  if (fragment != 0) glDeleteShader(fragment);
  return result;
}

// A program that was never built, failed to build or was moved from has id 0 and makes no GL call
// here.
GlProgram::~GlProgram() {
  if (id_ != 0) glDeleteProgram(id_);
}

// Takes over the program or, before the first use, the sources still to be built. The other object
// is left as built with id 0, so it neither builds nor deletes anything.
GlProgram::GlProgram(GlProgram&& other) noexcept
    : name_(std::move(other.name_)),
      vertexSource_(std::move(other.vertexSource_)),
      fragmentSource_(std::move(other.fragmentSource_)),
      binaries_(other.binaries_),
      built_(std::exchange(other.built_, true)),
      id_(std::exchange(other.id_, 0)) {}

// The program held so far is deleted before its id is overwritten and lost. The self check keeps
// an object assigned to itself from deleting its own program.
GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    if (id_ != 0) glDeleteProgram(id_);
    name_ = std::move(other.name_);
    vertexSource_ = std::move(other.vertexSource_);
    fragmentSource_ = std::move(other.fragmentSource_);
    binaries_ = other.binaries_;
    built_ = std::exchange(other.built_, true);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

// After a failed build this binds program 0, which is none.
void GlProgram::Use() const { glUseProgram(Built()); }

// May itself be the first use and so build the program. A failed build gives -1, as an unknown
// name does, without asking the GL about program 0, which would raise an error.
int GlProgram::Uniform(const char* name) const {
  const unsigned id = Built();
  return id != 0 ? glGetUniformLocation(id, name) : -1;
}

}  // namespace platform
