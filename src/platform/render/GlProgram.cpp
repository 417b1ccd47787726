/*
 * Turns two GLSL texts into one linked program: each stage is compiled, both are attached and
 * linked, and each result passes through one shared status check that logs the driver's text. A
 * failure does not stop the sequence, so a stage that does not compile still reaches the link and
 * can be logged twice.
 */
#include "platform/render/GlProgram.h"

#include <epoxy/gl.h>

#include "platform/engine/Debug.h"

namespace ra {

namespace {

// Shaders and programs keep their status and log behind different calls of the same shape.
using StatusCall = void (*)(GLuint, GLenum, GLint*);
using LogCall = void (*)(GLuint, GLsizei, GLsizei*, GLchar*);

void LogFailure(GLuint object, GLenum status, StatusCall getStatus, LogCall getLog,
                const std::string& what, const char* failed) {
  GLint ok = 0;
  getStatus(object, status, &ok);
  if (ok) return;
  // A longer log is cut to 2047 characters and a terminating zero.
  char log[2048];
  getLog(object, sizeof log, nullptr, log);
  Debug::LogError("GlProgram: shader " + what + " " + failed + ": " + log);
}

GLuint Compile(GLenum stage, const std::string& source, const std::string& what) {
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  LogFailure(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, what, "does not compile");
  return s;
}

}  // namespace

unsigned LinkGlProgram(const std::string& vertex, const std::string& fragment,
                       const std::string& what) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, what),
         fs = Compile(GL_FRAGMENT_SHADER, fragment, what);
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // GL only flags an attached shader for deletion, and frees it once the program holding it is
  // gone.
  glDeleteShader(vs);
  glDeleteShader(fs);
  LogFailure(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, what, "does not link");
  return p;
}

}  // namespace ra
