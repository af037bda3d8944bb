// Compute work on GL ES 3.1: compute buffers are shader-storage buffers, kernels are programs
// of one compute shader, inputs and outputs are bound as storage blocks at their bind points.
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/ComputeResourceBindings.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslCompileGLES.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

struct ComputeBufferGLES
{
    std::uint32_t name = 0;
    std::uint32_t size = 0;
};

namespace
{
class ComputeProgramGLES : public ComputeProgram
{
public:
    std::uint32_t program = 0;
    // Uniform location to GL type.
    std::map<int, std::uint32_t> uniformTypes;
};

ComputeProgramGLES* AsGles(ComputeProgram* program)
{
    return static_cast<ComputeProgramGLES*>(program);
}
} // namespace

void GfxDeviceGLES::MakeComputeBuffer(ComputeBufferID buffer, std::uint32_t count,
                                      std::uint32_t stride, std::uint32_t flags)
{
    (void)flags;
    DropComputeBuffer(buffer);
    if (!m_Api.Features().hasComputeShaders)
        return;
    auto* record = new ComputeBufferGLES();
    record->size = count * stride;
    record->name = m_Api.CreateBuffer(kGlesBufferCopyWrite, record->size, nullptr, GL_DYNAMIC_DRAW);
    m_ComputeBuffers[buffer] = record;
}

void* GfxDeviceGLES::NativeComputeBufferHandle(ComputeBufferID buffer) const
{
    auto found = m_ComputeBuffers.find(buffer);
    return found != m_ComputeBuffers.end()
               ? reinterpret_cast<void*>(std::uintptr_t(found->second->name))
               : nullptr;
}

void GfxDeviceGLES::DropComputeBuffer(ComputeBufferID buffer)
{
    auto found = m_ComputeBuffers.find(buffer);
    if (found == m_ComputeBuffers.end())
        return;
    for (ComputeBufferGLES*& owner : m_CounterSlotOwners)
        if (owner == found->second)
            owner = nullptr;
    m_Api.DeleteBuffer(found->second->name);
    delete found->second;
    m_ComputeBuffers.erase(found);
}

void GfxDeviceGLES::ReleaseComputeBuffers()
{
    for (auto& entry : m_ComputeBuffers)
    {
        if (m_Initialised && CurrentCallLayerGLES() == &m_Api)
            m_Api.DeleteBuffer(entry.second->name);
        delete entry.second;
    }
    m_ComputeBuffers.clear();
    for (ComputeBufferGLES*& owner : m_CounterSlotOwners)
        owner = nullptr;
}

void GfxDeviceGLES::WriteComputeBuffer(ComputeBufferID buffer, const void* data, std::uint32_t size)
{
    auto found = m_ComputeBuffers.find(buffer);
    if (found == m_ComputeBuffers.end() || data == nullptr)
        return;
    const std::uint32_t bytes = std::min(size, found->second->size);
    m_Api.BufferSubData(found->second->name, kGlesBufferCopyWrite, 0, bytes, data);
}

void GfxDeviceGLES::ReadComputeBuffer(ComputeBufferID buffer, void* destination, std::uint32_t size)
{
    auto found = m_ComputeBuffers.find(buffer);
    if (found == m_ComputeBuffers.end() || destination == nullptr)
        return;
    const std::uint32_t bytes = std::min(size, found->second->size);
    if (bytes == 0)
        return;
    m_Api.gl.glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    const GLenum target = m_Api.BindBuffer(found->second->name, kGlesBufferCopyRead);
    const void* mapped = m_Api.gl.glMapBufferRange(target, 0, bytes, GL_MAP_READ_BIT);
    if (mapped == nullptr)
    {
        ErrorString("Could not read back a compute buffer");
        return;
    }
    std::memcpy(destination, mapped, bytes);
    m_Api.gl.glUnmapBuffer(target);
}

ComputeProgram* GfxDeviceGLES::BuildComputeProgram(const std::uint8_t* code, std::size_t codeSize)
{
    if (!m_Api.Features().hasComputeShaders || code == nullptr || codeSize == 0)
        return nullptr;
    const std::string source(reinterpret_cast<const char*>(code),
                             strnlen(reinterpret_cast<const char*>(code), codeSize));
    std::uint32_t shader = CompileShader(m_Api, kGlslStageCompute, source.c_str());
    if (!CheckShaderCompiled(m_Api, shader))
        return nullptr;
    std::uint32_t program = CreateComputeProgram(m_Api, shader);
    DeleteShader(m_Api, shader);
    if (!CheckProgramLinked(m_Api, program))
        return nullptr;
    auto* built = new ComputeProgramGLES();
    built->program = program;
    return built;
}

void GfxDeviceGLES::DropComputeProgram(ComputeProgram* program)
{
    if (program == nullptr)
        return;
    m_Api.DeleteProgram(AsGles(program)->program);
    delete program;
}

// The kernel's uniforms outside blocks become loose uniforms named after their properties.
void GfxDeviceGLES::ResolveComputeProgramResources(ComputeProgram* program,
                                                   ComputeResourceBindings& resources)
{
    if (program == nullptr || resources.looseUniforms == nullptr)
        return;
    ComputeProgramGLES& gles = *AsGles(program);
    GLint count = 0;
    m_Api.gl.glGetProgramiv(gles.program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        m_Api.gl.glGetActiveUniform(gles.program, static_cast<GLuint>(i), sizeof(name), &length,
                                    &size, &type, name);
        const GLint location = m_Api.gl.glGetUniformLocation(gles.program, name);
        if (location < 0)
            continue; // a block member
        gles.uniformTypes[location] = type;
        resources.looseUniforms->push_back({PropertyIdForName(name), location, type});
    }
}

void GfxDeviceGLES::SetComputeUniform(ComputeProgram* program, int location,
                                      std::uint32_t byteCount, const void* data)
{
    if (program == nullptr || data == nullptr)
        return;
    ComputeProgramGLES& gles = *AsGles(program);
    auto type = gles.uniformTypes.find(location);
    if (type == gles.uniformTypes.end())
        return;
    const auto* floats = static_cast<const GLfloat*>(data);
    const auto* ints = static_cast<const GLint*>(data);
    const GLuint name = gles.program;
    switch (type->second)
    {
    case GL_FLOAT:
        if (byteCount >= 4)
            m_Api.gl.glProgramUniform1fv(name, location, 1, floats);
        break;
    case GL_FLOAT_VEC4:
        if (byteCount >= 16)
            m_Api.gl.glProgramUniform4fv(name, location, 1, floats);
        break;
    case GL_INT:
    case GL_UNSIGNED_INT:
        if (byteCount >= 4)
            m_Api.gl.glProgramUniform1iv(name, location, 1, ints);
        break;
    case GL_FLOAT_MAT4:
        if (byteCount >= 64)
            m_Api.gl.glProgramUniformMatrix4fv(name, location, 1, GL_FALSE, floats);
        break;
    default:
        break;
    }
}

void GfxDeviceGLES::BindComputeProgram(ComputeProgram* program)
{
    if (program != nullptr)
        m_Api.UseProgram(AsGles(program)->program);
}

void GfxDeviceGLES::BindComputeResources(ComputeProgram* program,
                                         const ComputeResourceBindings& resources)
{
    (void)program;
    auto bindStorage = [this](std::int32_t bufferId, std::uint32_t bindPoint)
    {
        auto found = m_ComputeBuffers.find(static_cast<std::uint32_t>(bufferId));
        if (found != m_ComputeBuffers.end())
            m_Api.gl.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, bindPoint, found->second->name);
    };
    for (unsigned i = 0; i < resources.inputCount; ++i)
        if (resources.inputBufferIds[i] != 0)
            bindStorage(resources.inputBufferIds[i],
                        static_cast<std::uint32_t>(resources.inputBindPoints[i]));
    for (unsigned i = 0; i < resources.outputCount; ++i)
    {
        const std::uint32_t bindPoint = resources.outputBindPoints[i];
        if ((bindPoint & 0x80000000u) == 0 && resources.outputBufferIds[i] != 0)
            bindStorage(resources.outputBufferIds[i], bindPoint);
    }
}

void GfxDeviceGLES::DispatchCompute(ComputeProgram* program, int groupsX, int groupsY, int groupsZ)
{
    if (program == nullptr || groupsX <= 0 || groupsY <= 0 || groupsZ <= 0)
        return;
    m_Api.gl.glDispatchCompute(static_cast<GLuint>(groupsX), static_cast<GLuint>(groupsY),
                               static_cast<GLuint>(groupsZ));
    m_Api.gl.glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
}

std::uint32_t GfxDeviceGLES::IndirectArgumentsBuffer(ComputeBufferID id, std::uint32_t offset,
                                                     std::uint32_t bytes) const
{
    auto found = m_ComputeBuffers.find(id);
    if (id == 0 || found == m_ComputeBuffers.end() || (offset & 3u) != 0 ||
        found->second->size < bytes || offset > found->second->size - bytes)
        return 0;
    return found->second->name;
}

// The three group counts are read from the arguments buffer at the offset; an offset that
// leaves no room for them dispatches nothing.
void GfxDeviceGLES::DispatchComputeIndirect(ComputeProgram* program,
                                            ComputeBufferID argumentsBuffer,
                                            std::uint32_t argumentsOffset)
{
    auto found = m_ComputeBuffers.find(argumentsBuffer);
    if (program == nullptr || found == m_ComputeBuffers.end() || (argumentsOffset & 3u) != 0 ||
        found->second->size < 12 || argumentsOffset > found->second->size - 12)
        return;
    m_Api.gl.glMemoryBarrier(GL_COMMAND_BARRIER_BIT);
    m_Api.BindBuffer(found->second->name, kGlesBufferDispatchIndirect);
    m_Api.gl.glDispatchComputeIndirect(static_cast<GLintptr>(argumentsOffset));
    m_Api.gl.glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
}
