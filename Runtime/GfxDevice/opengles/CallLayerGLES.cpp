#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include "Runtime/GfxDevice/opengles/CapsDetectionGLES.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlEntryPointLoader.h"

#include <EGL/egl.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstring>

namespace
{
CallLayerGLES* s_Current = nullptr;

const GLenum kCapabilities[kGlesCapCount] = {
    GL_BLEND,
    GL_CULL_FACE,
    GL_DEPTH_TEST,
    GL_DITHER,
    GL_POLYGON_OFFSET_FILL,
    GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SCISSOR_TEST,
    GL_STENCIL_TEST,
    GL_RASTERIZER_DISCARD,
    GL_PRIMITIVE_RESTART_FIXED_INDEX,
    0x809D, // GL_MULTISAMPLE (desktop)
    0x884F, // GL_TEXTURE_CUBE_MAP_SEAMLESS (desktop)
    0x2A02, // GL_POLYGON_OFFSET_LINE (desktop)
    0x8DB9, // GL_FRAMEBUFFER_SRGB (desktop and EXT_sRGB_write_control)
};

const GLenum kBufferTargets[kGlesBufferTargetCount] = {
    GL_ELEMENT_ARRAY_BUFFER,    GL_ARRAY_BUFFER,          GL_COPY_WRITE_BUFFER,
    GL_COPY_READ_BUFFER,        GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
    GL_UNIFORM_BUFFER,          GL_TRANSFORM_FEEDBACK_BUFFER, GL_SHADER_STORAGE_BUFFER,
    GL_ATOMIC_COUNTER_BUFFER,
};

const GLenum kTopologies[kGlesTopologyCount] = {
    // Quads are drawn from triangle index lists made by the mesh layer.
    GL_TRIANGLES, GL_TRIANGLES, GL_LINES, GL_LINE_STRIP, GL_POINTS, GL_TRIANGLE_STRIP,
};

// The component types SetVertexAttribute knows, for the key byte.
int ComponentTypeIndex(GLenum type)
{
    static const GLenum kTypes[] = {GL_FLOAT, GL_HALF_FLOAT, GL_UNSIGNED_BYTE, GL_BYTE,
                                    GL_UNSIGNED_SHORT, GL_SHORT, GL_UNSIGNED_INT, GL_INT};
    for (int i = 0; i < 8; ++i)
        if (kTypes[i] == type)
            return i;
    return 7;
}

void* CurrentEglContext()
{
    EGLContext context = eglGetCurrentContext();
    return context == EGL_NO_CONTEXT ? kNoGlesContext : context;
}
} // namespace

CallLayerGLES::CallLayerGLES() : m_Translation(std::make_unique<TranslationGLES>()) {}

CallLayerGLES::~CallLayerGLES()
{
    if (s_Current == this)
        s_Current = nullptr;
}

CallLayerGLES* CurrentCallLayerGLES()
{
    return s_Current;
}

void SetCurrentCallLayerGLES(CallLayerGLES* callLayer)
{
    s_Current = callLayer;
}

int CallLayerGLES::Init(int level, GlFunctionLookup lookup)
{
    m_Context = CurrentEglContext();
    SetCurrentCallLayerGLES(this);
    m_Level = level;
    LoadEntryPoints(*this, level, lookup);
    if (gl.glGetIntegerv != nullptr && level != kLevelES20)
    {
        GLint major = 0;
        GLint minor = 0;
        gl.glGetIntegerv(GL_MAJOR_VERSION, &major);
        gl.glGetIntegerv(GL_MINOR_VERSION, &minor);
        const int reported = ContextLevelForVersion(IsDesktopLevel(level), major, minor);
        if (reported != kLevelNone && reported < m_Level)
            m_Level = reported;
    }
    GraphicsCaps& caps = GetGraphicsCaps();
    DetectCapsGLES(*this, caps, m_Level);
    LoadFeatures(caps);
    m_Translation->Fill(caps, m_Level);
    std::fill(std::begin(m_UnitTargets), std::end(m_UnitTargets), GL_TEXTURE_2D);
    DetectRenderTextureFormatsGLES(*this, caps);
    return m_Level;
}

void CallLayerGLES::LoadFeatures(const GraphicsCaps& caps)
{
    // The capability record was just filled for this context; the wrappers take their facts
    // from it. Entry points a fact needs but the process lacks turn the fact off.
    const GraphicsCapsGLES& g = caps.gles;
    GlesCallLayerFeatures& f = m_Features;
    f.hasDebugLabel = g.hasDebugLabel && gl.glLabelObject != nullptr;
    f.hasInstancing = caps.hasInstancing && gl.glDrawArraysInstanced != nullptr;
    f.hasDrawBaseVertex = g.hasDrawBaseVertex && gl.glDrawElementsBaseVertex != nullptr;
    f.hasClearDepthf = g.hasClearDepthf || gl.glClearDepth == nullptr;
    f.hasSamplerObjects = g.hasSamplerObjects && gl.glGenSamplers != nullptr;
    f.hasVertexArrayObjects = g.hasVertexArrayObjects && gl.glGenVertexArrays != nullptr;
    f.hasPolygonMode = g.hasPolygonMode && gl.glPolygonMode != nullptr;
    f.hasCopyBuffer = g.hasCopyBuffer && gl.glCopyBufferSubData != nullptr;
    f.hasUniformBuffers = g.hasUniformBuffers && gl.glBindBufferBase != nullptr;
    f.hasComputeShaders = caps.hasComputeShaders && gl.glDispatchCompute != nullptr;
    f.hasDrawIndirect = g.hasDrawIndirect && gl.glDrawArraysIndirect != nullptr;
    f.hasSeamlessCubeMap = g.hasSeamlessCubeMap;
    f.hasFenceSync = g.hasFenceSync && gl.glFenceSync != nullptr;
    f.isMaliForBuffers = g.isMaliForBuffers;
    f.maxTextureUnits = std::clamp(caps.maxTextureUnits, 1, kMaxTextureUnits);
    f.maxVertexAttribs = std::clamp(g.maxVertexAttribs, 1, kMaxVertexAttributes);
    f.maxUniformBufferBindings =
        f.hasUniformBuffers ? std::clamp(g.maxUniformBufferBindings, 0, kUniformBufferSlots) : 0;
    f.maxShaderStorageBufferBindings =
        f.hasComputeShaders ? std::clamp(g.maxShaderStorageBufferBindings, 0, kShaderStorageSlots)
                            : 0;
    f.maxAtomicCounterBufferBindings =
        f.hasComputeShaders ? std::clamp(g.maxAtomicCounterBufferBindings, 0, kAtomicCounterSlots)
                            : 0;
}

bool CallLayerGLES::SetContextHandle(void* handle)
{
    if (handle == kNoGlesContext)
        return false;
    m_Context = handle;
    return true;
}

int CallLayerGLES::GetInteger(GLenum name) const
{
    GLint value = 0;
    if (gl.glGetIntegerv != nullptr)
        gl.glGetIntegerv(name, &value);
    return value;
}

void CallLayerGLES::ResetState(std::uint32_t defaultFramebuffer,
                               GLObjectHandle* contextVertexArray)
{
    const GlesCallLayerFeatures& f = m_Features;
    m_Context = CurrentEglContext();
    m_CachingEnabled = false;
    m_EnabledCapabilities = 0;
    for (GlesCapability cap : {kGlesCapDepthTest, kGlesCapBlend, kGlesCapSampleAlphaToCoverage,
                               kGlesCapStencilTest, kGlesCapPolygonOffsetFill, kGlesCapScissorTest})
        Disable(cap);
    Enable(kGlesCapDither);
    if (f.hasSeamlessCubeMap)
        Enable(kGlesCapTextureCubeMapSeamless);
    gl.glDepthMask(GL_FALSE);
    Enable(kGlesCapDepthTest);
    gl.glDepthFunc(GL_ALWAYS);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {GL_FRONT, GL_BACK})
    {
        gl.glStencilFuncSeparate(face, GL_ALWAYS, 0, 255);
        gl.glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    gl.glStencilMask(255);
    SetCullMode(2);
    gl.glFrontFace(GL_CW);
    if (f.hasPolygonMode && gl.glPolygonMode != nullptr)
        gl.glPolygonMode(GL_FRONT_AND_BACK, 0x1B02 /* GL_FILL */);
    if (f.hasSamplerObjects)
        for (int unit = 0; unit < f.maxTextureUnits; ++unit)
            gl.glBindSampler(unit, 0);
    std::fill(std::begin(m_UnitSamplers), std::end(m_UnitSamplers), 0u);

    std::fill(std::begin(m_Buffers), std::end(m_Buffers), -1);
    BindBuffer(0, kGlesBufferArray);
    BindBuffer(0, kGlesBufferElementArray);
    if (f.hasDrawIndirect)
        BindBuffer(0, kGlesBufferDrawIndirect);
    if (f.hasCopyBuffer)
    {
        BindBuffer(0, kGlesBufferCopyRead);
        BindBuffer(0, kGlesBufferCopyWrite);
    }
    std::fill(std::begin(m_UniformBuffers), std::end(m_UniformBuffers), -1);
    if (f.hasUniformBuffers)
        for (int slot = 0; slot < f.maxUniformBufferBindings; ++slot)
            BindUniformBufferBase(slot, 0);
    if (f.hasComputeShaders)
    {
        std::fill(std::begin(m_StorageBuffers), std::end(m_StorageBuffers), -1);
        for (int slot = 0; slot < f.maxShaderStorageBufferBindings; ++slot)
            BindShaderStorageBufferBase(slot, 0);
        for (int slot = 0; slot < f.maxAtomicCounterBufferBindings; ++slot)
            gl.glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, slot, 0);
        BindBuffer(0, kGlesBufferDispatchIndirect);
    }

    m_Program = 0;
    m_ProgramHasTessellation = false;
    gl.glUseProgram(0);

    m_ActiveUnit = -1;
    for (int unit = f.maxTextureUnits - 1; unit >= 0; --unit)
    {
        SetActiveTexture(unit);
        m_UnitTextures[unit] = kDeletedGLName;
        BindTexture(0, GL_TEXTURE_2D);
    }
    if (m_Level >= kLevelES30)
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    m_Framebuffers[0] = {kDeletedGLName, kNoGlesContext};
    m_Framebuffers[1] = {kDeletedGLName, kNoGlesContext};
    BindFramebuffer(0, {defaultFramebuffer, m_Context});
    BindFramebuffer(1, {0, m_Context});

    if (f.hasVertexArrayObjects)
    {
        GLObjectHandle& vertexArray =
            contextVertexArray != nullptr ? *contextVertexArray : m_OwnVertexArray;
        if (vertexArray.name == 0 || vertexArray.context != m_Context ||
            !IsVertexArray(vertexArray))
            vertexArray = GenVertexArray();
        m_VertexArray = vertexArray;
        gl.glBindVertexArray(vertexArray.name);
    }
    for (int index = 0; index < f.maxVertexAttribs; ++index)
        gl.glDisableVertexAttribArray(index);
    m_EnabledAttributes = 0;
    std::fill(std::begin(m_Attributes), std::end(m_Attributes), VertexAttribute{});
    m_CachingEnabled = true;
}

void CallLayerGLES::UseProgram(std::uint32_t program, bool hasTessellation)
{
    if (m_CachingEnabled && m_Program == program)
        return;
    m_Program = program;
    m_ProgramHasTessellation = hasTessellation;
    gl.glUseProgram(program);
}

void CallLayerGLES::DeleteProgram(std::uint32_t& program)
{
    if (program == 0 || program == kDeletedGLName)
        return;
    if (m_Program == program)
    {
        m_Program = 0;
        m_ProgramHasTessellation = false;
        gl.glUseProgram(0);
    }
    gl.glDeleteProgram(program);
    program = kDeletedGLName;
}

void CallLayerGLES::Enable(GlesCapability capability)
{
    const std::uint32_t bit = 1u << capability;
    if (m_CachingEnabled && (m_EnabledCapabilities & bit) != 0)
        return;
    m_EnabledCapabilities |= bit;
    gl.glEnable(kCapabilities[capability]);
}

void CallLayerGLES::Disable(GlesCapability capability)
{
    const std::uint32_t bit = 1u << capability;
    if (m_CachingEnabled && (m_EnabledCapabilities & bit) == 0)
        return;
    m_EnabledCapabilities &= ~bit;
    gl.glDisable(kCapabilities[capability]);
}

bool CallLayerGLES::IsEnabled(GlesCapability capability) const
{
    return (m_EnabledCapabilities & (1u << capability)) != 0;
}

GLuint CallLayerGLES::ForeignChecked(const GLObjectHandle& handle) const
{
    // Another context's framebuffer or vertex array: make GL refuse it instead of using the
    // object of the same name that this context may have.
    if (handle.name == 0 || handle.context == m_Context)
        return handle.name;
    return kDeletedGLName;
}

void CallLayerGLES::BindFramebuffer(int which, const GLObjectHandle& framebuffer)
{
    GLObjectHandle& cached = m_Framebuffers[which == 0 ? 0 : 1];
    if (m_CachingEnabled && cached == framebuffer)
        return;
    cached = framebuffer;
    gl.glBindFramebuffer(which == 0 ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER,
                         ForeignChecked(framebuffer));
}

void CallLayerGLES::DeleteFramebuffer(GLObjectHandle& framebuffer)
{
    if (framebuffer.name == 0 || framebuffer.name == kDeletedGLName)
        return;
    for (GLObjectHandle& cached : m_Framebuffers)
        if (cached == framebuffer)
            cached = {kDeletedGLName, kNoGlesContext};
    const GLuint name = ForeignChecked(framebuffer);
    gl.glDeleteFramebuffers(1, &name);
    framebuffer.name = kDeletedGLName;
}

GLenum CallLayerGLES::BindBuffer(std::uint32_t buffer, GlesBufferTarget target)
{
    const GLenum glTarget = kBufferTargets[target];
    if (target >= kGlesBufferPlainTargetCount)
        return glTarget;
    if (m_CachingEnabled && m_Buffers[target] == buffer)
        return glTarget;
    m_Buffers[target] = buffer;
    gl.glBindBuffer(glTarget, buffer);
    return glTarget;
}

void CallLayerGLES::BindElementArrayBuffer(std::uint32_t buffer)
{
    BindBuffer(buffer, kGlesBufferElementArray);
}

void CallLayerGLES::BindUniformBufferBase(int slot, std::uint32_t buffer)
{
    if (slot < 0 || slot >= kUniformBufferSlots)
        return;
    if (m_CachingEnabled && m_UniformBuffers[slot] == buffer)
        return;
    m_UniformBuffers[slot] = buffer;
    gl.glBindBufferBase(GL_UNIFORM_BUFFER, slot, buffer);
}

std::uint32_t CallLayerGLES::CreateBuffer(GlesBufferTarget target, std::intptr_t size,
                                          const void* data, GLenum usage)
{
    GLuint buffer = 0;
    gl.glGenBuffers(1, &buffer);
    BufferData(buffer, target, size, data, usage);
    return buffer;
}

void CallLayerGLES::BufferData(std::uint32_t buffer, GlesBufferTarget target, std::intptr_t size,
                               const void* data, GLenum usage)
{
    gl.glBufferData(BindBuffer(buffer, target), size, data, usage);
}

void CallLayerGLES::BufferSubData(std::uint32_t buffer, GlesBufferTarget target,
                                  std::intptr_t offset, std::intptr_t size, const void* data)
{
    gl.glBufferSubData(BindBuffer(buffer, target), offset, size, data);
}

void CallLayerGLES::DeleteBuffer(std::uint32_t& buffer)
{
    if (buffer == 0 || buffer == kDeletedGLName)
        return;
    const GlesCallLayerFeatures& f = m_Features;
    const bool present[kGlesBufferPlainTargetCount] = {
        true, true, f.hasCopyBuffer, f.hasCopyBuffer, f.hasComputeShaders, f.hasDrawIndirect};
    for (int target = 0; target < kGlesBufferPlainTargetCount; ++target)
    {
        if (present[target] && m_Buffers[target] == buffer)
        {
            m_Buffers[target] = 0;
            gl.glBindBuffer(kBufferTargets[target], 0);
        }
    }
    for (int slot = 0; slot < kUniformBufferSlots; ++slot)
    {
        if (m_UniformBuffers[slot] == buffer)
        {
            m_UniformBuffers[slot] = 0;
            gl.glBindBufferBase(GL_UNIFORM_BUFFER, slot, 0);
        }
    }
    for (int slot = 0; slot < kShaderStorageSlots; ++slot)
    {
        if (m_StorageBuffers[slot] == buffer)
        {
            m_StorageBuffers[slot] = 0;
            gl.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, slot, 0);
        }
    }
    gl.glDeleteBuffers(1, &buffer);
    buffer = kDeletedGLName;
}

GLObjectHandle CallLayerGLES::GenVertexArray()
{
    GLuint name = 0;
    if (gl.glGenVertexArrays != nullptr)
        gl.glGenVertexArrays(1, &name);
    return {name, m_Context};
}

void CallLayerGLES::BindVertexArray(const GLObjectHandle& vertexArray)
{
    if (m_CachingEnabled &&
        ((vertexArray.name == 0 && m_VertexArray.name == 0) || vertexArray == m_VertexArray))
        return;
    m_VertexArray = vertexArray;
    gl.glBindVertexArray(ForeignChecked(vertexArray));
}

bool CallLayerGLES::IsVertexArray(const GLObjectHandle& vertexArray) const
{
    return gl.glIsVertexArray != nullptr &&
           gl.glIsVertexArray(ForeignChecked(vertexArray)) == GL_TRUE;
}

void CallLayerGLES::SetVertexAttribute(int index, std::uint32_t buffer, int kind, int components,
                                       GLenum type, std::uint32_t stride, std::uintptr_t offset)
{
    if (index < 0 || index >= kMaxVertexAttributes)
        return;
    const std::uint32_t bit = 1u << index;
    if (!m_CachingEnabled || (m_EnabledAttributes & bit) == 0)
    {
        m_EnabledAttributes |= bit;
        gl.glEnableVertexAttribArray(index);
    }
    const auto key = static_cast<std::uint8_t>((kind & 3) | ((components & 7) << 2) |
                                               (ComponentTypeIndex(type) << 5));
    VertexAttribute& cached = m_Attributes[index];
    if (m_CachingEnabled && cached.offset == offset && cached.stride == stride &&
        cached.buffer == buffer && cached.key == key)
        return;
    cached = {offset, stride, buffer, key};
    BindBuffer(buffer, kGlesBufferArray);
    const void* pointer = reinterpret_cast<const void*>(offset);
    if (kind == 2)
        gl.glVertexAttribIPointer(index, components, type, stride, pointer);
    else
        gl.glVertexAttribPointer(index, components, type, kind == 1 ? GL_TRUE : GL_FALSE, stride,
                                 pointer);
}

void CallLayerGLES::DisableVertexAttribute(int index)
{
    if (index < 0 || index >= kMaxVertexAttributes)
        return;
    const std::uint32_t bit = 1u << index;
    if (m_CachingEnabled && (m_EnabledAttributes & bit) == 0)
        return;
    m_EnabledAttributes &= ~bit;
    gl.glDisableVertexAttribArray(index);
}

void CallLayerGLES::DrawArrays(GlesTopology topology, int first, int count, int instances)
{
    const GLenum mode = m_ProgramHasTessellation ? GL_PATCHES : kTopologies[topology];
    if (instances > 1 && m_Features.hasInstancing)
        gl.glDrawArraysInstanced(mode, first, count, instances);
    else
        gl.glDrawArrays(mode, first, count);
}

void CallLayerGLES::DrawElements(GlesTopology topology, std::uintptr_t indexOffset, int count,
                                 int baseVertex, int instances)
{
    const GLenum mode = m_ProgramHasTessellation ? GL_PATCHES : kTopologies[topology];
    const void* indices = reinterpret_cast<const void*>(indexOffset);
    const bool instanced = instances > 1 && m_Features.hasInstancing;
    if (baseVertex != 0 && m_Features.hasDrawBaseVertex)
    {
        if (instanced)
            gl.glDrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices,
                                                 instances, baseVertex);
        else
            gl.glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, baseVertex);
        return;
    }
    if (instanced)
        gl.glDrawElementsInstanced(mode, count, GL_UNSIGNED_SHORT, indices, instances);
    else
        gl.glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
}

void CallLayerGLES::DrawArraysIndirect(GlesTopology topology, std::uint32_t buffer,
                                       std::intptr_t offset)
{
    BindBuffer(buffer, kGlesBufferDrawIndirect);
    gl.glDrawArraysIndirect(m_ProgramHasTessellation ? GL_PATCHES : kTopologies[topology],
                            reinterpret_cast<const void*>(offset));
}

void CallLayerGLES::DrawElementsIndirect(GlesTopology topology, std::uint32_t buffer,
                                         std::intptr_t offset)
{
    BindBuffer(buffer, kGlesBufferDrawIndirect);
    gl.glDrawElementsIndirect(m_ProgramHasTessellation ? GL_PATCHES : kTopologies[topology],
                              GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(offset));
}

void CallLayerGLES::Clear(GLbitfield mask, const float colour[4], bool alphaOnly, int stencil,
                          float depth)
{
    if (mask == 0)
        return;
    if (alphaOnly)
        gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    if ((mask & GL_COLOR_BUFFER_BIT) != 0)
        gl.glClearColor(colour[0], colour[1], colour[2], colour[3]);
    if ((mask & GL_DEPTH_BUFFER_BIT) != 0)
    {
        if (m_Features.hasClearDepthf || gl.glClearDepth == nullptr)
            gl.glClearDepthf(depth);
        else
            gl.glClearDepth(depth);
    }
    if ((mask & GL_STENCIL_BUFFER_BIT) != 0)
        gl.glClearStencil(stencil);
    gl.glClear(mask);
    if (alphaOnly)
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void CallLayerGLES::Flush(int mode)
{
    if (mode == 0)
        gl.glFlush();
    else if (mode == 1)
        gl.glFinish();
}

void CallLayerGLES::SetCullMode(int mode)
{
    if (m_CachingEnabled && m_CullMode == mode)
        return;
    m_CullMode = mode;
    if (mode == 0)
    {
        Disable(kGlesCapCullFace);
    }
    else if (mode == 1 || mode == 2)
    {
        gl.glCullFace(mode == 1 ? GL_FRONT : GL_BACK);
        Enable(kGlesCapCullFace);
    }
}

void CallLayerGLES::SetActiveTexture(int unit)
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    if (m_CachingEnabled && m_ActiveUnit == unit)
        return;
    m_ActiveUnit = unit;
    gl.glActiveTexture(GL_TEXTURE0 + unit);
}

void CallLayerGLES::BindTexture(std::uint32_t name, GLenum target)
{
    if (m_ActiveUnit < 0)
        SetActiveTexture(0);
    if (m_CachingEnabled && m_UnitTextures[m_ActiveUnit] == name &&
        m_UnitTargets[m_ActiveUnit] == target)
        return;
    m_UnitTextures[m_ActiveUnit] = name;
    m_UnitTargets[m_ActiveUnit] = target;
    gl.glBindTexture(target, name);
}

void CallLayerGLES::Dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    gl.glDispatchCompute(x, y, z);
}

void CallLayerGLES::DispatchIndirect(std::uint32_t buffer, std::intptr_t offset)
{
    BindBuffer(buffer, kGlesBufferDispatchIndirect);
    gl.glDispatchComputeIndirect(offset);
}

void CallLayerGLES::BindShaderStorageBufferBase(int slot, std::uint32_t buffer)
{
    if (slot < 0 || slot >= kShaderStorageSlots)
        return;
    if (m_CachingEnabled && m_StorageBuffers[slot] == buffer)
        return;
    m_StorageBuffers[slot] = buffer;
    gl.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, slot, buffer);
}

void CallLayerGLES::MemoryBarrier(GLbitfield barriers)
{
    if (barriers != 0 && gl.glMemoryBarrier != nullptr)
        gl.glMemoryBarrier(barriers);
}
