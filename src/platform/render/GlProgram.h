#pragma once
// GL programs built from GLSL text, in the current context. The renderer and the render
// benchmark build theirs here, so both run the same stages from the same sources.

#include <string>

namespace ra {

// Compiles both stages and links them; returns the program's GL name. The shaders are built
// into the game, so a stage that does not compile or a program that does not link is a bug in
// their source: it is logged with the compiler's words, naming the program by `what` ("UI", a
// shader's name), and the program is returned all the same (it draws nothing).
unsigned LinkGlProgram(const std::string& vertex, const std::string& fragment,
                       const std::string& what);

}  // namespace ra
