#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLFunction.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/NSError.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <cstring>

MTLLibrary* CompileMetalLibrary(const char* source, std::size_t length, bool fastMath)
{
    MTLDevice* device = CurrentMetalDevice();
    if (device == nullptr || source == nullptr)
        return nullptr;
    MTLRef<MTLCompileOptions> options = MTLRef<MTLCompileOptions>::Adopt(new MTLCompileOptions());
    options->fastMathEnabled = fastMath;
    const std::string text(source, length);
    NSError* error = nullptr;
    MTLLibrary* library = device->newLibraryWithSource(text.c_str(), options.get(), &error);
    if (error != nullptr)
    {
        const char* description = error->localizedDescription();
        const char* reason = error->localizedFailureReason();
        PrintfToConsole("%s\n%s\n\n", description != nullptr && *description ? description : "<unknown>",
                        reason != nullptr ? reason : "");
        PrintLongTextToConsole(text.c_str());
    }
    return Autorelease(library);
}

GpuProgramMetal::GpuProgramMetal()
{
    m_Count = 2;
}

GpuProgramMetal::~GpuProgramMetal() = default;

bool GpuProgramMetal::CreateFromChromaformSource(GpuProgramType type, const char* entry,
                                                 const char* source, std::size_t length)
{
    m_Stage = type == kShaderGpuProgramMetalVS ? kStageVertex : kStageFragment;
    m_ImplementationWord = m_Stage;
    const bool built = Build(source, length, entry);
    if (!built)
        m_NotSupported = true;
    return built;
}

bool GpuProgramMetal::CreateFromSource(int stage, const char* source, std::size_t length,
                                       const char* entry)
{
    m_Stage = stage;
    m_ImplementationWord = stage == kStageVertex ? kStageVertex : kStageFragment;
    return Build(source, length, entry);
}

bool GpuProgramMetal::Build(const char* source, std::size_t length, const char* entry)
{
    AutoreleasePool pool;
    MTLLibrary* library = CompileMetalLibrary(source, length, true);
    if (library == nullptr)
        return false;
    if (!LookUpEntryPoint(library, entry))
        return false;
    m_Reflection = ReflectMetalFunction(std::string(source, length), entry);
    return true;
}

bool GpuProgramMetal::LookUpEntryPoint(MTLLibrary* library, const char* entry)
{
    m_Function = MTLRef<MTLFunction>::Adopt(library->newFunctionWithName(entry));
    if (!m_Function)
        PrintfToConsole("Metal: Failed to get shader entry point '%s'\n", entry);
    return static_cast<bool>(m_Function);
}

int GpuProgramMetal::OwnBufferCount() const
{
    int count = 0;
    for (const MetalProgramReflection::ConstantBuffer& buffer : m_Reflection.constantBuffers)
        count = std::max(count, buffer.index + 1);
    for (const auto& buffer : m_Reflection.deviceBuffers)
        count = std::max(count, buffer.second + 1);
    return count;
}

void GpuProgramMetal::DescribeParameters(GpuProgramParameters& parameters) const
{
    for (const MetalProgramReflection::ConstantBuffer& buffer : m_Reflection.constantBuffers)
    {
        const int list = parameters.AddConstantBuffer(PropertyIdForName(buffer.name.c_str()),
                                                      buffer.size, 0);
        for (std::size_t i = 0; i < buffer.members.size(); ++i)
        {
            const MetalProgramReflection::Member& member = buffer.members[i];
            const auto index = static_cast<std::int32_t>(i);
            if (member.matrix)
                parameters.AddMatrixParam(member.name.c_str(), index, member.arraySize, member.type,
                                          member.rows, member.columns, list, 1, nullptr);
            else
                parameters.AddVectorParam(member.name.c_str(), index, member.arraySize,
                                          member.type, member.columns, list, nullptr);
        }
    }
    for (const MetalProgramReflection::Texture& texture : m_Reflection.textures)
        parameters.AddTextureParam(texture.name.c_str(), texture.index, texture.samplerIndex,
                                   texture.dimension, nullptr);
    parameters.ComputeValueStreamSize();
}

GpuProgram* CreateGpuProgramMetal(GpuProgramType type, const GpuProgramSource& source)
{
    auto* program = new GpuProgramMetal();
    if (source.data == nullptr || source.dataSize < 4)
        return program;
    std::uint32_t sourceOffset = 0;
    std::memcpy(&sourceOffset, source.data, 4);
    if (sourceOffset >= source.dataSize || sourceOffset < 5)
        return program;
    // The entry name must end inside its field.
    const char* name = source.data + 4;
    if (std::memchr(name, '\0', sourceOffset - 4) == nullptr)
    {
        ErrorString("Metal: the program's entry-point name is not terminated");
        return program;
    }
    if (program->CreateFromChromaformSource(type, name, source.data + sourceOffset,
                                            source.dataSize - sourceOffset) &&
        source.parameters != nullptr)
        program->DescribeParameters(*source.parameters);
    return program;
}
