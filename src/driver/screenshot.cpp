/*
 * Renders one frame of a world offscreen and saves it as a PNG, either from a played game or from
 * the icon scene. Both entry points first refuse an output that would overwrite the store, then
 * make a GL context, step the world and hand it to WritePicture. The context has to exist before
 * WritePicture runs, since the renderer and the target there use it.
 */
#include "driver/screenshot.h"

#include <cmath>
#include <fstream>
#include <ostream>
#include <string>

#include "bootstrap/icon_scene.h"
#include "driver/headless_driver.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/png_writer.h"

namespace tapwright {
namespace {

constexpr glm::ivec2 kIconSize{256, 256};

std::unique_ptr<platform::OffscreenContext> MakeContext(std::ostream& err) {
  platform::CapGlesVersionAtBaseline();
  std::string error;
  std::unique_ptr<platform::OffscreenContext> context = platform::OffscreenContext::Create(error);
  if (!context) err << "tapwright: no picture can be rendered: " << error << '\n';
  return context;
}

// Needs a current GL context. The target is bound before Render so that the drawing lands in the
// pixels read back afterwards.
int WritePicture(platform::World& world, glm::ivec2 size, const std::filesystem::path& output, std::ostream& err) {
  // A picture is drawn once, so even a software renderer can afford to smooth it as a GPU would.
  platform::GlRenderer renderer(AssetsDir() / "fonts", platform::RendererOptions{.msaaOnSoftwareRenderer = true});
  platform::OffscreenTarget target(size.x, size.y);
  target.Bind();
  renderer.Render(world, size);
  std::string error;
  if (!platform::WritePng(output, size.x, size.y, target.ReadPixels(), error)) {
    err << "tapwright: " << error << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int TakeScreenshot(const GameOptions& options, const ScreenshotRequest& request, std::ostream& out, std::ostream& err) {
  if (const std::string overwrites = OutputOverwritesStore(request.output, options); !overwrites.empty()) {
    err << "tapwright: --screenshot: " << overwrites << '\n';
    return 1;
  }
  std::ifstream script;
  // Opened before the context and the game are made, so an unreadable script fails early. With no
  // script the stream stays closed, which later skips Run.
  if (!request.script.empty()) {
    script.open(request.script);
    if (!script) {
      err << "tapwright: the script " << request.script.string() << " cannot be read\n";
      return 1;
    }
  }
  const std::unique_ptr<platform::OffscreenContext> context = MakeContext(err);
  if (!context) return 1;

  // The game lays itself out for the picture's shape from the start, as on a phone of that shape.
  GameOptions fitted = options;
  fitted.frameSize = glm::vec2(request.size);
  HeadlessDriver driver(fitted);
  // A failed run ends here without a picture and passes on the driver's own code, such as 3 when
  // another process holds the store.
  if (const int code = script.is_open() ? driver.Run(script, out) : 0; code != 0) {
    if (!driver.Failure().empty()) err << "tapwright: " << driver.Failure() << '\n';
    return code;
  }
  platform::World& world = driver.GetWorld();
  // Rounds to the nearest whole frame: at 60 frames a second, 1.51 s is 90.6 frames and plays 91.
  // Zero or negative seconds play none.
  const long long frames = std::llround(request.afterSeconds * world.Clock().FramesPerSecond());
  for (long long i = 0; i < frames; ++i) world.Step();

  return WritePicture(world, request.size, request.output, err);
}

int RenderIcon(const std::filesystem::path& output, std::ostream& err) {
  // No options are passed in, so the output is checked against the store that default options
  // name.
  if (const std::string overwrites = OutputOverwritesStore(output, GameOptions{}); !overwrites.empty()) {
    err << "tapwright: --icon: " << overwrites << '\n';
    return 1;
  }
  const std::unique_ptr<platform::OffscreenContext> context = MakeContext(err);
  if (!context) return 1;
  platform::World world(platform::WorldDef{.screenSize = glm::vec2(kIconSize)});
  BuildIconScene(world);
  world.Step();
  return WritePicture(world, kIconSize, output, err);
}

}  // namespace tapwright
