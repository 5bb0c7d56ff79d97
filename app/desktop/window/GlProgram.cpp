/*
 * Builds a GL program from two stages' source: each stage is compiled with the shared header in
 * front of it, then both are linked, and a zero name stands for failure. A current GL context is
 * needed.
 */
#define GL_GLEXT_PROTOTYPES
#include "app/desktop/window/GlProgram.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

namespace cellbreak::desktop {

namespace {

unsigned Compile(unsigned type, const char* source, const char* header) {
    const unsigned shader = glCreateShader(type);
    // The header is the first string because a #version line must come before any other code in a
    // shader.
    const char* parts[2] = {header, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "cellbreak: shader: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

unsigned LinkProgram(const char* vertex, const char* fragment, const char* header) {
    const unsigned vs = Compile(GL_VERTEX_SHADER, vertex, header);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment, header);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only flagged here: GL keeps them until the program lets go of them, so
    // deleting the program later frees them too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "cellbreak: shader link: %s\n", log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace cellbreak::desktop
