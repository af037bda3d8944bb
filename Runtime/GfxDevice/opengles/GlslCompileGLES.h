#pragma once

#include <cstdint>

class CallLayerGLES;

// Shader stages of a GLSL program.
enum GlslStage
{
    kGlslStageVertex,
    kGlslStageFragment,
    kGlslStageGeometry,
    kGlslStageTessControl,
    kGlslStageTessEvaluation,
    kGlslStageCompute,
    kGlslStageCount
};

// The build steps every GLSL program of the back end goes through. Names 0 and 0xFFFFFFFF mean
// none; a deleted object's variable is left at 0xFFFFFFFF. All on the context's thread.

// Creates and compiles a shader of the stage from NUL-terminated text; no check.
std::uint32_t CompileShader(CallLayerGLES& gl, GlslStage stage, const char* source);
// True when it compiled. Otherwise prints the info log to the console (or logs an error when
// there is none), deletes the shader and returns false.
bool CheckShaderCompiled(CallLayerGLES& gl, std::uint32_t& shader);
void DeleteShader(CallLayerGLES& gl, std::uint32_t& shader);

// A program with the non-zero shaders attached in pipeline order; not linked.
std::uint32_t CreateProgram(CallLayerGLES& gl, std::uint32_t vertex, std::uint32_t tessControl,
                            std::uint32_t tessEvaluation, std::uint32_t geometry,
                            std::uint32_t fragment);
// A program of one compute shader, linked but not checked.
std::uint32_t CreateComputeProgram(CallLayerGLES& gl, std::uint32_t computeShader);
void LinkProgram(CallLayerGLES& gl, std::uint32_t program);
// True when it linked. Otherwise logs the link error with the info log, deletes the program
// (unbinding it first when current) and returns false.
bool CheckProgramLinked(CallLayerGLES& gl, std::uint32_t& program);
