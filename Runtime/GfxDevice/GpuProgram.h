#pragma once

#include <cstddef>
#include <cstdint>

class GpuProgramParameters;

// The program type of compiled shader data.
enum GpuProgramType : std::int32_t
{
    kShaderGpuProgramUnknown = 0,
    kShaderGpuProgramNone = 1,
    // 2 to 8: GLSL variants, served by the OpenGL ES back end.
    kShaderGpuProgramGLSLFirst = 2,
    kShaderGpuProgramGLSLLast = 8,
    // 9 to 22: programs of other platforms, never built here.
    kShaderGpuProgramOtherFirst = 9,
    kShaderGpuProgramOtherLast = 22,
    kShaderGpuProgramMetalVS = 23,
    kShaderGpuProgramMetalFS = 24,
    // Skipped without a message.
    kShaderGpuProgramSkipped = 25,
    kShaderGpuProgramTypeCount = 26,
};

// What a program is built from: the compiled data of one stage and the parameter layout the
// shader layer filled for it. The Metal back end also reads two 16-byte blocks of extra data.
struct GpuProgramSource
{
    const char* data = nullptr;
    std::size_t dataSize = 0;
    GpuProgramParameters* parameters = nullptr;
    std::uint8_t extraBlocks[32] = {};
    // The shader's display name for messages about this program; may be null.
    const char* shaderName = nullptr;
};

// A shader stage's program on the device. The back ends derive their program objects and
// fill the eight words.
class GpuProgram
{
public:
    GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;
    virtual ~GpuProgram() = default;

    virtual bool IsSupported() const { return !m_NotSupported; }

protected:
    std::int32_t m_ImplementationWord = -1;
    bool m_NotSupported = false;
    bool m_Flag = false;
    std::int32_t m_Count = 1;
    std::int32_t m_BackendWords[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// Whether the shader layer should skip variants of this program type on the current device
// without trying to build them.
bool IsGpuProgramTypeUnsupported(GpuProgramType type);

// Builds the back end's program for a type (the base device's BuildGpuProgram): null for
// type 1, for types of other platforms and for types the renderer cannot run; an unknown type
// is reported with a warning.
GpuProgram* CreateGpuProgramForType(GpuProgramType type, const GpuProgramSource& source);
