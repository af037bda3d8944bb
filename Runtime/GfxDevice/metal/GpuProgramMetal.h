#pragma once

#include "Platform/Metal/MTLObject.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/metal/MetalProgramReflection.h"

#include <cstddef>
#include <cstdint>
#include <string>

class MTLFunction;
class MTLLibrary;
class GpuProgramParameters;

// Compiles shader text on the process's Metal device. Errors and warnings print as "%s\n%s\n\n"
// (description, failure reason) followed by the source lines. Null without a device or when
// the text does not compile; otherwise an autoreleased library.
MTLLibrary* CompileMetalLibrary(const char* source, std::size_t length, bool fastMath);

// One vertex or fragment function of the Metal shading language, with what it reads.
class GpuProgramMetal : public GpuProgram
{
public:
    static constexpr int kStageVertex = 1;
    static constexpr int kStageFragment = 2;

    GpuProgramMetal();
    ~GpuProgramMetal() override;

    // The asset form: stage from the program type (23 vertex, anything else fragment); sets
    // the failed flag when the build fails.
    bool CreateFromChromaformSource(GpuProgramType type, const char* entry, const char* source,
                                    std::size_t length);
    // The built-in form: the stage as given; the failed flag is left alone.
    bool CreateFromSource(int stage, const char* source, std::size_t length, const char* entry);

    // Describes the program's constant buffers and textures in `parameters`.
    void DescribeParameters(GpuProgramParameters& parameters) const;

    MTLFunction* Function() const { return m_Function.get(); }
    int Stage() const { return m_Stage; }
    const MetalProgramReflection& Reflection() const { return m_Reflection; }
    const std::string& DebugName() const { return m_DebugName; }
    void SetDebugName(const char* name) { m_DebugName = name != nullptr ? name : ""; }
    // Buffers the program binds itself (constant and device buffers); vertex streams follow.
    int OwnBufferCount() const;

private:
    bool Build(const char* source, std::size_t length, const char* entry);
    bool LookUpEntryPoint(MTLLibrary* library, const char* entry);

    MTLRef<MTLFunction> m_Function;
    int m_Stage = 0;
    std::string m_DebugName;
    MetalProgramReflection m_Reflection;
};

// The program factory of the Metal family: reads the program bytes ({source offset S, entry
// name from byte 4, source text from S}) and returns the program, built or not.
GpuProgram* CreateGpuProgramMetal(GpuProgramType type, const GpuProgramSource& source);
