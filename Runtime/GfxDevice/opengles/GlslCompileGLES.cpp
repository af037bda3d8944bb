#include "Runtime/GfxDevice/opengles/GlslCompileGLES.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include <string>
#include <vector>

namespace
{
const GLenum kStageTypes[kGlslStageCount] = {
    GL_VERTEX_SHADER,          GL_FRAGMENT_SHADER,        GL_GEOMETRY_SHADER,
    GL_TESS_CONTROL_SHADER,    GL_TESS_EVALUATION_SHADER, GL_COMPUTE_SHADER,
};

bool IsNone(std::uint32_t name)
{
    return name == 0 || name == kDeletedGLName;
}
} // namespace

std::uint32_t CompileShader(CallLayerGLES& layer, GlslStage stage, const char* source)
{
    GLEntryPoints& gl = layer.gl;
    const GLuint shader = gl.glCreateShader(kStageTypes[stage]);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

bool CheckShaderCompiled(CallLayerGLES& layer, std::uint32_t& shader)
{
    GLEntryPoints& gl = layer.gl;
    GLint compiled = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 1)
        return true;
    GLint length = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length > 0)
    {
        std::vector<char> log(static_cast<std::size_t>(length), '\0');
        gl.glGetShaderInfoLog(shader, length, nullptr, log.data());
        PrintfToConsole("%s\n", log.data());
    }
    else
    {
        ErrorString("GLSL compilation failed, no infolog provided");
    }
    DeleteShader(layer, shader);
    return false;
}

void DeleteShader(CallLayerGLES& layer, std::uint32_t& shader)
{
    if (IsNone(shader))
        return;
    layer.gl.glDeleteShader(shader);
    shader = kDeletedGLName;
}

std::uint32_t CreateProgram(CallLayerGLES& layer, std::uint32_t vertex, std::uint32_t tessControl,
                            std::uint32_t tessEvaluation, std::uint32_t geometry,
                            std::uint32_t fragment)
{
    GLEntryPoints& gl = layer.gl;
    const GLuint program = gl.glCreateProgram();
    for (std::uint32_t shader : {vertex, tessControl, tessEvaluation, geometry, fragment})
        if (shader != 0)
            gl.glAttachShader(program, shader);
    return program;
}

std::uint32_t CreateComputeProgram(CallLayerGLES& layer, std::uint32_t computeShader)
{
    GLEntryPoints& gl = layer.gl;
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, computeShader);
    gl.glLinkProgram(program);
    return program;
}

void LinkProgram(CallLayerGLES& layer, std::uint32_t program)
{
    layer.gl.glLinkProgram(program);
}

bool CheckProgramLinked(CallLayerGLES& layer, std::uint32_t& program)
{
    GLEntryPoints& gl = layer.gl;
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 1)
        return true;
    GLint length = 0;
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length > 0)
    {
        std::vector<char> log(static_cast<std::size_t>(length), '\0');
        gl.glGetProgramInfoLog(program, length, nullptr, log.data());
        ErrorString(std::string("-------- GLSL link error: ") + log.data() + "\n\n");
    }
    else
    {
        ErrorString("-------- GLSL link failed, no info log provided.");
    }
    layer.DeleteProgram(program);
    return false;
}
