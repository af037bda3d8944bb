#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class GfxDevice;
class Material;
class RenderNodeQueue;
class ShaderPropertySheet;
class SharedMaterialData;
struct RenderLoopState;

// A recorded list of rendering commands that the render loop replays at fixed points of a
// camera's or a light's rendering. The stream holds records one after another, each at a
// 4-byte aligned offset starting with its command id; records with pointers keep them at the
// next 8-byte aligned offset after the id. Reference counted; not modified while it executes.
struct RenderSurfaceBase;
class RenderTexture;
class Texture;

class RenderingCommandBuffer : public ThreadSharedObject
{
public:
    enum Command : std::uint32_t
    {
        kDrawRenderer = 0,
        kDrawMesh = 1,
        kDrawProcedural = 2,
        kDrawProceduralIndirect = 3,
        kDrawMeshInstanced = 4,
        kDrawMeshInstancedIndirect = 5,
        kSetComputeParams = 6,
        kSetComputeTextureParam = 7,
        kSetComputeBufferParam = 8,
        kDispatchCompute = 9,
        kCopyCounterValue = 10,
        kSetRenderTarget = 11,
        kSetRenderTargetMulti = 12,
        kSetViewport = 13,
        kCopyTexture = 14,
        kBlit = 15,
        kClearRenderTarget = 16,
        kGetTemporaryRT = 17,
        kSetGlobalFloat = 18,
        kSetGlobalVector = 19,
        kSetGlobalMatrix = 20,
        kSetGlobalTexture = 21,
        kSetGlobalBuffer = 22,
        kSetGlobalFloatArray = 23,
        kSetGlobalVectorArray = 24,
        kSetGlobalMatrixArray = 25,
        kSetViewProjectionMatrices = 26,
        kSetShadowSamplingMode = 27,
        kSetGlobalDepthBias = 28,
        kSetShaderKeyword = 29,
        kIssuePluginEvent = 30,
        kMarkerBegin = 31,
        kMarkerEnd = 32,
        kCommandCount = 33,
    };

    // A temporary render texture the buffer took from the pool, by property id.
    struct TempTarget
    {
        std::int32_t propertyId;
        std::int32_t textureId;
    };

    // What the commands that draw renderers and meshes are given: the executing buffer (which
    // holds their materials), the device, the render state, the queue their render nodes go to,
    // and the record's property block (null: none).
    struct NodeDrawContext
    {
        RenderingCommandBuffer* buffer;
        GfxDevice* device;
        RenderLoopState* state;
        RenderNodeQueue* queue;
        const ShaderPropertySheet* block;
    };
    using NodeDraw = void (*)(const NodeDrawContext& context, const std::uint8_t* record);
    // Their execution, which the mesh and renderer library above this one installs; a command
    // whose draw is not installed does nothing.
    struct NodeDraws
    {
        NodeDraw drawRenderer = nullptr;
        NodeDraw drawMesh = nullptr;
        NodeDraw drawMeshInstanced = nullptr;
        NodeDraw drawMeshInstancedIndirect = nullptr;
    };
    static void SetNodeDraws(const NodeDraws& draws);

    // The passes a draw record names of the material's active sub-shader: [first, end) for
    // index `pass` (-1: every pass). False when there is nothing to draw; an index beyond the
    // passes is logged once as "RenderingCommandBuffer: invalid pass index %i in <command>".
    static bool MaterialPasses(const Material* material, int pass, const char* command, int& first,
                               int& end);
    // Logs the error the first time its text comes up.
    static void LogErrorOnce(const char* message);

    // Reference count 1; released through ThreadSharedObject::Release.
    explicit RenderingCommandBuffer(const char* name = "");
    // Copies the stream, the node count, the property blocks and the retained materials (one
    // more reference each), the temporary targets and the name; reference count 1.
    RenderingCommandBuffer(const RenderingCommandBuffer& other);
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;

    // Empties the stream and drops the property blocks.
    void Clear();
    // Keeps one reference to the block for the records that name it; its index.
    std::int32_t AddPropertyBlock(ShaderPropertySheet& block);
    // The block of an index, null for -1 or one out of range.
    const ShaderPropertySheet* PropertyBlock(std::int32_t index) const;
    // The bytes a recorder appends to; it also counts the records that create render nodes.
    dynamic_array<std::uint8_t>& Stream() { return m_Stream; }
    const dynamic_array<std::uint8_t>& Stream() const { return m_Stream; }
    std::int32_t& NodeCount() { return m_NodeCount; }
    const char* Name() const { return m_Name.c_str(); }

    // The size of the record at offset, or 0 when its id is unknown or it does not fit into
    // the stream.
    std::size_t RecordSize(std::size_t offset) const;

    // Runs the records in order against the device. Unless keepState is set, the device's
    // matrices, global depth bias and bound targets are as before afterwards. Temporary targets
    // go to tempTargets when given, else to the buffer's own list. Render nodes go to the render
    // state's node queue, or without one to a queue of this execution's own.
    void Execute(GfxDevice& device, RenderLoopState& state, bool keepState,
                 std::vector<TempTarget>* tempTargets = nullptr);
    // Returns every temporary target to the pool and releases the retained materials.
    void CleanupAfterExecution();
    // The material's shared data, held until the cleanup after execution (or the buffer's end),
    // so that everything a draw of this execution uses outlives it.
    SharedMaterialData* RetainMaterial(Material& material);
    std::size_t RetainedMaterialCount() const { return m_RetainedMaterials.size(); }
    // A temporary target by property id; outside execution an error.
    std::int32_t FindTempRT(std::int32_t propertyId) const;
    // The texture a 12-byte target identifier names: one found by its instance id, else the
    // bound render texture for type 1, the rendering camera's built-in target for types 2 to 19
    // (type 2 without one is the screen), else the active temporary target of its property id;
    // null for anything not found. With a context text, a missing temporary or built-in target
    // is reported once (with that text).
    Texture* ResolveTexture(const std::uint8_t* identifier, const char* context = nullptr) const;
    // A blit record (source, destination, material, pass): with a material its blit of the
    // pass, "_MainTex" set when the material has it and the source is not the current target;
    // without one the plain copy. False when a texture or the render state is missing.
    bool Blit(const std::uint8_t* record) const;
    // The colour (or depth) surface of the render texture an identifier names, created when
    // it is not yet; null for the screen. False when it names neither.
    bool ResolveSurface(const std::uint8_t* identifier, bool depth, const char* context,
                        RenderSurfaceBase*& surface, RenderTexture** texture) const;
    // A multiple-target record: binds its colour targets and depth target when every one
    // resolves; false otherwise (nothing bound).
    bool BindRenderTargets(const std::uint8_t* record) const;
    // A procedural draw record, direct or with its arguments in a buffer: the material's pass
    // (-1: each pass of its active sub-shader in order) with the record's world matrix; an
    // index beyond the passes is logged once.
    void DrawProcedural(GfxDevice& device, const std::uint8_t* record);

    const std::vector<TempTarget>& OwnTempTargets() const { return m_OwnTempTargets; }

protected:
    ~RenderingCommandBuffer() override;

private:
    // Finds where every record starts, once per grown stream, and where the stream goes bad.
    void IndexRecords();
    // While a camera renders: its target (type 2) and its stack's temporaries; else none.
    void FillBuiltinTargets();
    // A record that sets a compute shader's values or dispatches it.
    void RunComputeRecord(const std::uint8_t* record) const;
    // A record that draws a renderer or a mesh, through the installed draws.
    void RunNodeDraw(GfxDevice& device, RenderLoopState& state, const std::uint8_t* record,
                     std::unique_ptr<RenderNodeQueue>& ownNodes);
    void ReleaseRetainedMaterials();
    void LogBadRecord(std::uint32_t previous) const;

    dynamic_array<std::uint8_t> m_Stream;
    std::int32_t m_NodeCount = 0;
    std::vector<ShaderPropertySheet*> m_PropertyBlocks;
    // One reference each, taken during execution.
    std::vector<SharedMaterialData*> m_RetainedMaterials;
    std::vector<TempTarget> m_OwnTempTargets;
    std::vector<TempTarget>* m_ActiveTempRTs = nullptr;
    // The rendering camera's built-in targets by type, filled for each execution.
    static constexpr int kBuiltinTargetCount = 20;
    RenderTexture* m_BuiltinTargets[kBuiltinTargetCount] = {};
    basic_string m_Name;
    // Recorders only append, so a stream of the indexed size is the indexed stream.
    std::vector<std::uint32_t> m_RecordOffsets;
    std::size_t m_IndexedSize = 0;
    bool m_IndexEndsInError = false;
    std::size_t m_BadRecordOffset = 0;
};

// The command buffers attached to a camera or a light: one list per rendering event, each
// buffer with a mask of the passes it runs in. Each list holds one reference per buffer.
class RenderEventsContext
{
public:
    RenderEventsContext() = default;
    RenderEventsContext(const RenderEventsContext&) = delete;
    RenderEventsContext& operator=(const RenderEventsContext&) = delete;
    ~RenderEventsContext() { Destroy(); }

    void Init(int eventCount);
    // Takes over the source's buffers and gives the source copies of them.
    void CopyFrom(RenderEventsContext& source);
    void Destroy();
    void RemoveAll();
    void RemoveEvent(int event);
    // Adds a reference to the buffer.
    void Add(int event, RenderingCommandBuffer* buffer, std::int32_t passMask);
    int CountCommandBuffers() const;
    int EventCount() const { return int(m_Buffers.size()); }
    RenderingCommandBuffer* BufferAt(int event, int index) const;
    void ExecuteEvent(int event, std::int32_t mask, GfxDevice& device, RenderLoopState& state);
    void CleanupAfterExecution();

private:
    std::vector<std::vector<RenderingCommandBuffer*>> m_Buffers;
    std::vector<std::vector<std::int32_t>> m_Masks;
};
