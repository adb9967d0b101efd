#include "platform/render/gl_shader.h"

#include <gtest/gtest.h>

#include "support/gl_frame.h"
#include "support/log_capture.h"

namespace platform {
namespace {

const char* const kVertex = R"(#version 300 es
void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }
)";
const char* const kFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColour;
out vec4 fragColor;
void main() { fragColor = uColour; }
)";

// Programs are built at their first use, so a renderer's unused ones cost nothing; a broken one
// says so then, once.
TEST(GlProgram, IsBuiltWhenFirstUsedAndABrokenOneSaysSoThen) {
  REQUIRE_GL();
  testsupport::LogCapture log;
  const GlProgram good("good", kVertex, kFragment);
  const GlProgram broken("broken", kVertex, "#version 300 es\nnot glsl at all\n");
  EXPECT_TRUE(log.Messages(LogLevel::Error, "gl").empty());
  EXPECT_TRUE(good.Valid());
  EXPECT_GE(good.Uniform("uColour"), 0);
  EXPECT_EQ(good.Uniform("uMissing"), -1);
  EXPECT_FALSE(broken.Valid());
  EXPECT_EQ(broken.Uniform("uColour"), -1);
  broken.Use();
  EXPECT_EQ(log.Messages(LogLevel::Error, "gl").size(), 1u);
  GlProgram moved = GlProgram("moved", kVertex, kFragment);
  EXPECT_TRUE(moved.Valid());
}

}  // namespace
}  // namespace platform
