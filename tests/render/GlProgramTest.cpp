// The GL programs the renderer builds, in the test window's context: every shader a material
// can name and the UI pass link cleanly, and a broken stage says which program and why.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/render/GlProgram.h"
#include "platform/render/Shader.h"
#include "render/WindowFixture.h"

namespace ra {
namespace {

class GlProgramTest : public test::WindowFixture {
 protected:
  // Links the sources and keeps whether GL took the program.
  bool Links(const std::string& vertex, const std::string& fragment, const std::string& what) {
    const unsigned program = LinkGlProgram(vertex, fragment, what);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    glDeleteProgram(program);
    return ok != 0;
  }
};

TEST_F(GlProgramTest, EveryBuiltInProgramLinksWithoutAnError) {
  const std::string names = Shader::Names() + ", ";
  int shaders = 0;
  for (std::size_t at = 0, comma; (comma = names.find(", ", at)) != std::string::npos;
       at = comma + 2, ++shaders) {
    const Shader* shader = Shader::Find(names.substr(at, comma - at));
    ASSERT_NE(shader, nullptr) << names;
    EXPECT_TRUE(Links(Shader::vertexSource(), shader->fragmentSource(), shader->name()))
        << shader->name();
  }
  EXPECT_GE(shaders, 5);
  EXPECT_TRUE(Links(Shader::uiVertexSource(), Shader::uiFragmentSource(), "UI"));
  EXPECT_FALSE(log_.HasErrors()) << ::testing::PrintToString(log_.texts());
}

TEST_F(GlProgramTest, ABrokenStageIsLoggedWithTheProgramsName) {
  EXPECT_FALSE(
      Links(Shader::vertexSource(), "#version 330 core\nvoid main() { fragColor; }\n", "Broken"));
  EXPECT_TRUE(log_.Contains("GlProgram: shader Broken does not compile: "))
      << ::testing::PrintToString(log_.texts());
  EXPECT_TRUE(log_.Contains("GlProgram: shader Broken does not link: "));
}

}  // namespace
}  // namespace ra
