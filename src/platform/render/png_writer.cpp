#include "platform/render/png_writer.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace platform {

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    error = "the picture has no pixels or the wrong number of them";
    return false;
  }
  // Written through a stream of our own: the library's file writer does not check its writes,
  // and a full disk would leave an empty or cut file reported as written.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "the file " + path.string() + " cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  const auto write = [](void* context, void* data, int size) {
    static_cast<std::ofstream*>(context)->write(static_cast<const char*>(data), size);
  };
  errno = 0;
  const int encoded = stbi_write_png_to_func(write, &out, width, height, 4, rgba.data(), width * 4);
  out.close();
  if (encoded == 0 || !out) {
    error = "the file " + path.string() + " could not be written whole" +
            (errno != 0 ? std::string(" (") + std::strerror(errno) + ")" : std::string());
    return false;
  }
  return true;
}

}  // namespace platform
