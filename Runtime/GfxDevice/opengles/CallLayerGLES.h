#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/GfxDevice/opengles/GlEntryPoints.h"
#include "Runtime/GfxDevice/opengles/TranslationGLES.h"

#include <cstdint>
#include <memory>

struct GraphicsCaps;

// The name of an object that GL does not share between contexts (framebuffers, vertex arrays)
// together with the context that made it.
struct GLObjectHandle
{
    std::uint32_t name = 0;
    void* context = nullptr;

    bool operator==(const GLObjectHandle&) const = default;
};

// The context handle that stands for "no context current".
inline void* const kNoGlesContext = reinterpret_cast<void*>(0xdeaddeaddeaddeadull);
// GL names 0 and this one both mean "no object"; delete wrappers leave it in the variable.
inline constexpr std::uint32_t kDeletedGLName = 0xFFFFFFFFu;

// Capabilities the wrappers switch with Enable and Disable, by index.
enum GlesCapability
{
    kGlesCapBlend,
    kGlesCapCullFace,
    kGlesCapDepthTest,
    kGlesCapDither,
    kGlesCapPolygonOffsetFill,
    kGlesCapSampleAlphaToCoverage,
    kGlesCapScissorTest,
    kGlesCapStencilTest,
    kGlesCapRasterizerDiscard,
    kGlesCapPrimitiveRestartFixedIndex,
    kGlesCapMultisample,
    kGlesCapTextureCubeMapSeamless,
    kGlesCapPolygonOffsetLine,
    kGlesCapFramebufferSrgb,
    kGlesCapCount
};

// Buffer target indices of the plain-binding cache (6-9 are bound through indexed slots only).
enum GlesBufferTarget
{
    kGlesBufferElementArray,
    kGlesBufferArray,
    kGlesBufferCopyWrite,
    kGlesBufferCopyRead,
    kGlesBufferDispatchIndirect,
    kGlesBufferDrawIndirect,
    kGlesBufferPlainTargetCount,
    kGlesBufferUniform = kGlesBufferPlainTargetCount,
    kGlesBufferTransformFeedback,
    kGlesBufferShaderStorage,
    kGlesBufferAtomicCounter,
    kGlesBufferTargetCount
};

// Draw topologies, translated by GlesTopology.
enum GlesTopology
{
    kGlesTopologyTriangles,
    kGlesTopologyQuads,
    kGlesTopologyLines,
    kGlesTopologyLineStrip,
    kGlesTopologyPoints,
    kGlesTopologyTriangleStrip,
    kGlesTopologyCount
};

// What the wrappers need to know of the context beyond its level, read when the call layer
// starts. The device's capability record carries the same facts for the rest of the engine.
struct GlesCallLayerFeatures
{
    bool hasDebugLabel = false;
    bool hasInstancing = false;
    bool hasDrawBaseVertex = false;
    bool hasClearDepthf = true;
    bool hasSamplerObjects = false;
    bool hasVertexArrayObjects = false;
    bool hasPolygonMode = false;
    bool hasCopyBuffer = false;
    bool hasUniformBuffers = false;
    bool hasComputeShaders = false;
    bool hasDrawIndirect = false;
    bool hasSeamlessCubeMap = false;
    bool hasFenceSync = false;
    bool isMaliForBuffers = false;
    int maxTextureUnits = 8;
    int maxVertexAttribs = 8;
    int maxUniformBufferBindings = 0;
    int maxShaderStorageBufferBindings = 0;
    int maxAtomicCounterBufferBindings = 0;
};

// Every GL call of the back end goes through one of these: the entry points, the wrappers that
// skip a call when the cached state already holds the request, and the extension queries. One
// lives in the device; CurrentCallLayerGLES names it. Used only on the thread that owns the GL
// context.
class CallLayerGLES
{
public:
    static constexpr int kMaxTextureUnits = 32;
    static constexpr int kMaxVertexAttributes = 15;
    static constexpr int kUniformBufferSlots = 64;
    static constexpr int kTransformFeedbackSlots = 4;
    static constexpr int kShaderStorageSlots = 24;
    static constexpr int kAtomicCounterSlots = 8;

    GLEntryPoints gl;

    CallLayerGLES();
    ~CallLayerGLES();
    CallLayerGLES(const CallLayerGLES&) = delete;
    CallLayerGLES& operator=(const CallLayerGLES&) = delete;

    // The context's translation tables, filled by Init.
    const TranslationGLES& Translation() const { return *m_Translation; }

    // Bring-up on the thread whose context is current: records the context, becomes the
    // current call layer, loads the entry points for `level` (through `lookup`), lowers the
    // level to what the context reports, reads the features, fills the capability record
    // (GetGraphicsCaps) and the translation tables.
    // Returns the level in use.
    int Init(int level, GlFunctionLookup lookup = LookupGLFunction);

    int Level() const { return m_Level; }
    // The level the extension queries answer for; Init sets it.
    void SetLevel(int level) { m_Level = level; }
    const GlesCallLayerFeatures& Features() const { return m_Features; }
    GlesCallLayerFeatures& MutableFeatures() { return m_Features; }

    // Extension queries. "no-extensions" on the command line makes every answer false.
    bool HasExtension(const char* name) const;
    basic_string GetExtensionListString() const;
    // glGetString of GL_VENDOR + which: 0 vendor, 1 renderer, 2 version, 3 extensions.
    const char* GetGLString(int which) const;

    // Debug labels, kinds 0-9: buffer, shader, program, vertex array, query, transform
    // feedback, sampler, texture, renderbuffer, framebuffer. Nothing without hasDebugLabel.
    void SetObjectLabel(int kind, std::uint32_t glName, const char* text) const;
    void GetObjectLabel(int kind, std::uint32_t glName, int bufferSize, int* length,
                        char* buffer) const;

    void* ContextHandle() const { return m_Context; }
    // Stores the handle; refuses (false) the no-context marker.
    bool SetContextHandle(void* handle);
    bool CachingEnabled() const { return m_CachingEnabled; }

    // Puts GL and the cache into the known configuration and trusts the cache from then on.
    // `defaultFramebuffer` is the current context's own framebuffer; `contextVertexArray`,
    // when given, the current context's vertex array (made again when GL no longer knows it),
    // else the call layer keeps one of its own.
    void ResetState(std::uint32_t defaultFramebuffer = 0,
                    GLObjectHandle* contextVertexArray = nullptr);

    void UseProgram(std::uint32_t program, bool hasTessellation = false);
    void DeleteProgram(std::uint32_t& program);
    std::uint32_t CurrentProgram() const { return m_Program; }

    void Enable(GlesCapability capability);
    void Disable(GlesCapability capability);
    bool IsEnabled(GlesCapability capability) const;

    // 0 draw, 1 read framebuffer.
    void BindFramebuffer(int which, const GLObjectHandle& framebuffer);
    void DeleteFramebuffer(GLObjectHandle& framebuffer);

    // Returns the GL target used.
    GLenum BindBuffer(std::uint32_t buffer, GlesBufferTarget target);
    void BindElementArrayBuffer(std::uint32_t buffer);
    void BindUniformBufferBase(int slot, std::uint32_t buffer);
    std::uint32_t CreateBuffer(GlesBufferTarget target, std::intptr_t size, const void* data,
                               GLenum usage);
    void BufferData(std::uint32_t buffer, GlesBufferTarget target, std::intptr_t size,
                    const void* data, GLenum usage);
    void BufferSubData(std::uint32_t buffer, GlesBufferTarget target, std::intptr_t offset,
                       std::intptr_t size, const void* data);
    void DeleteBuffer(std::uint32_t& buffer);

    GLObjectHandle GenVertexArray();
    void BindVertexArray(const GLObjectHandle& vertexArray);
    bool IsVertexArray(const GLObjectHandle& vertexArray) const;

    // kind 0 float, 1 normalized integer, 2 integer; `type` a GL component type.
    void SetVertexAttribute(int index, std::uint32_t buffer, int kind, int components,
                            GLenum type, std::uint32_t stride, std::uintptr_t offset);
    void DisableVertexAttribute(int index);

    void DrawArrays(GlesTopology topology, int first, int count, int instances);
    // 16-bit indices; indexOffset in bytes into the bound element buffer.
    void DrawElements(GlesTopology topology, std::uintptr_t indexOffset, int count,
                      int baseVertex, int instances);

    // The arguments are read from `buffer` at the byte offset, bound as the draw-indirect
    // buffer first; elements are 16-bit indices of the bound element buffer.
    void DrawArraysIndirect(GlesTopology topology, std::uint32_t buffer, std::intptr_t offset);
    void DrawElementsIndirect(GlesTopology topology, std::uint32_t buffer, std::intptr_t offset);

    void Dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z);
    void DispatchIndirect(std::uint32_t buffer, std::intptr_t offset);
    void BindShaderStorageBufferBase(int slot, std::uint32_t buffer);
    void MemoryBarrier(GLbitfield barriers);

    // mask: GL clear bits. alphaOnly clears alpha alone and leaves the colour mask all true.
    void Clear(GLbitfield mask, const float colour[4], bool alphaOnly, int stencil, float depth);
    // 0 glFlush, 1 glFinish, anything else nothing.
    void Flush(int mode);
    int GetInteger(GLenum name) const;

    // 0 off, 1 front, 2 back.
    void SetCullMode(int mode);
    void SetActiveTexture(int unit);
    // Binds on the active unit; skipped when the unit already holds the name for that target.
    void BindTexture(std::uint32_t name, GLenum target);
    // The texture-unit cache: -1 before any unit is activated; bound name and target per unit.
    int ActiveTextureUnit() const { return m_ActiveUnit; }
    std::uint32_t BoundTexture(int unit) const { return m_UnitTextures[unit]; }
    GLenum BoundTextureTarget(int unit) const { return m_UnitTargets[unit]; }
    // Makes the unit's next bind reach GL: for a texture name that is gone.
    void ForgetTextureUnit(int unit);
    // glBindSampler, cached per unit.
    void BindSampler(int unit, std::uint32_t sampler);

private:
    struct VertexAttribute
    {
        std::uint64_t offset = 0;
        std::uint32_t stride = 0;
        std::uint32_t buffer = 0;
        std::uint8_t key = 0;
    };

    void LoadFeatures(const GraphicsCaps& caps);
    GLuint ForeignChecked(const GLObjectHandle& handle) const;

    int m_Level = 0;
    GlesCallLayerFeatures m_Features;
    std::unique_ptr<TranslationGLES> m_Translation;
    bool m_CachingEnabled = false;
    void* m_Context = kNoGlesContext;
    std::uint32_t m_Program = 0;
    bool m_ProgramHasTessellation = false;
    GLObjectHandle m_Framebuffers[2] = {{0, reinterpret_cast<void*>(-1)},
                                        {0, reinterpret_cast<void*>(-1)}};
    std::int64_t m_Buffers[kGlesBufferPlainTargetCount] = {-1, -1, -1, -1, -1, -1};
    std::int64_t m_UniformBuffers[kUniformBufferSlots] = {};
    std::int64_t m_StorageBuffers[kShaderStorageSlots] = {};
    GLObjectHandle m_VertexArray = {0, kNoGlesContext};
    GLObjectHandle m_OwnVertexArray = {0, kNoGlesContext};
    std::uint32_t m_EnabledAttributes = 0;
    VertexAttribute m_Attributes[kMaxVertexAttributes];
    int m_CullMode = -1;
    std::uint32_t m_EnabledCapabilities = 0;
    int m_ActiveUnit = -1;
    std::uint32_t m_UnitTextures[kMaxTextureUnits] = {};
    GLenum m_UnitTargets[kMaxTextureUnits] = {};
    std::uint32_t m_UnitSamplers[kMaxTextureUnits] = {};
};

// The call layer of the device that draws on this thread, or null.
CallLayerGLES* CurrentCallLayerGLES();
void SetCurrentCallLayerGLES(CallLayerGLES* callLayer);

// Reads every pending GL error of the current call layer, logging each (with `prefix` and
// the caller's file and line) as an assertion; stops after the eleventh with a notice. True
// when none was pending.
bool CheckGLErrors(const char* prefix, const char* file, int line);

#define GLES_CHECK(prefix) CheckGLErrors((prefix), __FILE__, __LINE__)

// Reads every pending GL error of the layer, logging each except GL_OUT_OF_MEMORY as
// CheckGLErrors does; true when GL_OUT_OF_MEMORY was among them.
bool TakeOutOfMemoryError(CallLayerGLES& layer, const char* prefix, const char* file, int line);
