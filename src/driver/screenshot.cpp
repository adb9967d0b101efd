#include "driver/screenshot.h"

#include <cmath>
#include <fstream>
#include <ostream>
#include <string>

#include "driver/headless_driver.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/png_writer.h"

namespace tapwright {

int TakeScreenshot(const GameOptions& options, const ScreenshotRequest& request, std::ostream& out, std::ostream& err) {
  std::ifstream script;
  if (!request.script.empty()) {
    script.open(request.script);
    if (!script) {
      err << "tapwright: the script " << request.script.string() << " cannot be read\n";
      return 1;
    }
  }
  platform::CapGlesVersionAtBaseline();
  std::string error;
  std::unique_ptr<platform::OffscreenContext> context = platform::OffscreenContext::Create(error);
  if (!context) {
    err << "tapwright: no picture can be rendered: " << error << '\n';
    return 1;
  }

  HeadlessDriver driver(options);
  if (script.is_open()) driver.Run(script, out);
  platform::World& world = driver.GetWorld();
  const long long frames = std::llround(request.afterSeconds * world.Clock().FramesPerSecond());
  for (long long i = 0; i < frames; ++i) world.Step();

  platform::GlRenderer renderer(AssetsDir() / "fonts");
  platform::OffscreenTarget target(request.size.x, request.size.y);
  target.Bind();
  renderer.Render(world, request.size);
  if (!platform::WritePng(request.output, request.size.x, request.size.y, target.ReadPixels(), error)) {
    err << "tapwright: " << error << '\n';
    return 1;
  }
  return 0;
}

}  // namespace tapwright
