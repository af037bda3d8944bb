#include "Runtime/GfxDevice/opengles/GlesRenderSurfaces.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <unordered_map>

// The blit program draws one texture over the whole target with a triangle that covers it.
// Programs are made once per context (the contexts of one share group could share one, but a
// context made outside the group must not see another group's names).
namespace
{
const char* const kVertexShader = R"(#version 100
attribute vec2 a_Position;
varying vec2 v_TexCoord;
void main()
{
    v_TexCoord = a_Position * 0.5 + 0.5;
    gl_Position = vec4(a_Position, 0.0, 1.0);
}
)";

const char* const kFragmentShader = R"(#version 100
precision mediump float;
uniform sampler2D u_Texture;
varying vec2 v_TexCoord;
void main()
{
    gl_FragColor = texture2D(u_Texture, v_TexCoord);
}
)";

struct BlitProgram
{
    GLuint program = 0;
    GLint position = -1;
    GLint texture = -1;
};

GLuint CompileShader(GLenum kind, const char* text)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled)
    {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "GL: the blit %s shader did not compile: %s\n",
                     kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

BlitProgram MakeBlitProgram()
{
    BlitProgram blit;
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex != 0 && fragment != 0)
    {
        GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked)
        {
            blit.program = program;
            blit.position = glGetAttribLocation(program, "a_Position");
            blit.texture = glGetUniformLocation(program, "u_Texture");
        }
        else
        {
            std::fprintf(stderr, "GL: the blit program did not link\n");
            glDeleteProgram(program);
        }
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return blit;
}

const BlitProgram& CurrentBlitProgram()
{
    static std::unordered_map<EGLContext, BlitProgram> programs;
    EGLContext context = eglGetCurrentContext();
    auto found = programs.find(context);
    if (found != programs.end() && glIsProgram(found->second.program))
        return found->second;
    return programs[context] = MakeBlitProgram();
}
} // namespace

bool GlesDrawTextureOverTarget(std::uint32_t glTexture)
{
    const BlitProgram& blit = CurrentBlitProgram();
    if (blit.program == 0)
        return false;
    static const GLfloat kTriangle[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
    glUseProgram(blit.program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glTexture);
    glUniform1i(blit.texture, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(blit.position);
    glVertexAttribPointer(blit.position, 2, GL_FLOAT, GL_FALSE, 0, kTriangle);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableVertexAttribArray(blit.position);
    glUseProgram(0);
    return true;
}
