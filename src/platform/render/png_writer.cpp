/*
 * Checks a pixel buffer against its stated size, then lets stb_image_write, compiled in here with
 * static linkage, encode it.
 */
#include "platform/render/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace platform {

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
  // Widening before multiplying avoids int overflow; a 2 x 3 picture needs 24 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    error = "the picture has no pixels or the wrong number of them";
    return false;
  }
  if (!stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "the file " + path.string() + " cannot be written";
    return false;
  }
  return true;
}

}  // namespace platform
