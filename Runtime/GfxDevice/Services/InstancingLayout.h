#pragma once

#include <cstdint>
#include <vector>

class GpuProgramParameters;
class InstancingLayout;
namespace Chromaform
{
class SubProgram;
}
class RenderNodeQueue;
class ShaderPropertySheet;

// One entry of an instanced batch: a node of the render node queue and its sub-mesh.
struct InstancedBatchEntry
{
    std::uint32_t nodeIndex = 0;
    std::int32_t subMeshIndex = 0;
};

// What one program stage of an applied pass declares, as its loader lists it: constant buffers
// (one of them marked as the draw-call-info buffer that holds the per-instance arrays) with
// their parameters, and the stage's global parameters.
struct InstancingParameter
{
    std::int32_t propertyId = 0;
    const char* name = "";
    std::int32_t arrayLength = 0;
    std::int32_t columnCount = 1;
    bool isMatrix = false;
};
struct InstancingConstantBuffer
{
    bool isDrawCallInfo = false;
    std::vector<InstancingParameter> parameters;
};
struct InstancingStageLayout
{
    std::vector<InstancingConstantBuffer> constantBuffers;
    std::vector<std::int32_t> globalParameters;
};

// What a built program's parameters declare, for Build: the constant buffer of kind 1 is the
// draw-call-info buffer; the special arrays are recognised by their names' ids.
void DescribeInstancingStage(const GpuProgramParameters& parameters, InstancingStageLayout& stage);
// Builds the layout from the sub-programs a pass application selected (null where absent).
void BuildInstancingLayout(Chromaform::SubProgram* const selected[6], InstancingLayout& layout);

// The per-instance arrays of one shader pass for GPU instancing: how many instances one set of
// arrays holds, which of the special arrays (transforms, LOD fade, sprite data) the pass
// declares, and the other per-renderer properties with their kind.
class InstancingLayout
{
public:
    static constexpr int kStageCount = 6;
    // 0 used by the pass but not per instance, 1 float, 2 vector, 3 matrix.
    enum Kind : std::int32_t
    {
        kNotPerInstance = 0,
        kFloat = 1,
        kVector = 2,
        kMatrix = 3,
    };
    struct Property
    {
        std::int32_t id;
        std::int32_t kind;
    };

    void Reset();
    // Fills the layout from the stages of an applied pass (null for an absent stage). A max
    // instance count of 0 afterwards means the pass cannot be drawn instanced.
    void Build(const InstancingStageLayout* const stages[kStageCount]);

    std::int32_t MaxInstances() const { return m_MaxInstances; }
    bool HasObjectToWorld() const { return m_HasObjectToWorld; }
    bool HasWorldToObject() const { return m_HasWorldToObject; }
    bool HasLODFade() const { return m_HasLODFade; }
    bool HasSpriteFlip() const { return m_HasSpriteFlip; }
    bool HasSpriteColor() const { return m_HasSpriteColor; }
    // Sorted by id, without duplicates.
    const std::vector<Property>& Properties() const { return m_Properties; }
    std::int32_t PropertyCount() const { return m_PropertyCount; }
    std::int32_t BytesPerInstance() const { return m_BytesPerInstance; }
    // The kind of a property id, or -1 when the layout does not hold it.
    std::int32_t KindOf(std::int32_t id) const;

    // Whether a renderer's own property block can be drawn instanced with this layout: only
    // single numeric values, each of the kind the layout gives its id (ids it does not hold
    // are ignored); an empty block always can.
    bool IsPropertyBlockCompatible(const ShaderPropertySheet& block) const;
    // A new sheet (temporary-job memory, reference count 1) with one array of instanceCount
    // elements per per-instance array: the listed properties, then LOD fade, object-to-world,
    // world-to-object, sprite flip and sprite colour as flagged. Null when it cannot be made.
    ShaderPropertySheet* CreateInstanceSheet(std::int32_t instanceCount) const;
    // Writes elements first to first + count - 1 of every array of a sheet made by
    // CreateInstanceSheet from the entries' nodes: transforms and their inverses, LOD fade,
    // sprite nodes' colours and flip factors, and the per-renderer values at the same place of
    // each node's own property block when the first node's block holds them (the caller keeps
    // block layouts equal within one call), else the defaults' value, else zero. Arrays too
    // short for the range are skipped.
    void FillInstanceData(ShaderPropertySheet& sheet, std::uint32_t first,
                          const InstancedBatchEntry* entries, std::uint32_t count,
                          const RenderNodeQueue& queue) const;

    // The material's values for properties a renderer's own block lacks; the caller sets it
    // after Build.
    void SetDefaults(const ShaderPropertySheet* defaults) { m_Defaults = defaults; }
    const ShaderPropertySheet* Defaults() const { return m_Defaults; }

private:
    void SortAndMerge();

    std::int32_t m_MaxInstances = 0;
    bool m_HasObjectToWorld = false;
    bool m_HasWorldToObject = false;
    bool m_HasLODFade = false;
    bool m_HasSpriteFlip = false;
    bool m_HasSpriteColor = false;
    const ShaderPropertySheet* m_Defaults = nullptr;
    std::vector<Property> m_Properties;
    std::int32_t m_PropertyCount = 0;
    std::int32_t m_BytesPerInstance = 0;
};

// An empty sheet of temporary-job memory with one reference; null when out of memory.
ShaderPropertySheet* CreateTemporaryPropertySheet();

// The value written for an instance's level-of-detail fade f: -f when f is 0 or less, else
// min(floor(16 f), 15) / 16.
float InstancingLODFadeValue(float fade);
// The sprite flip factors (1 - 2 x flip x, 1 - 2 x flip y, 0, 0).
void InstancingSpriteFlip(bool flipX, bool flipY, float out[4]);

// How an instanced batch is cut up: copy runs fill the arrays from renderers of one block
// layout, draws cover consecutive instances of one mesh and sub-mesh (for sprites: one geometry
// and index count, whose four geometry parameters differ by at most 1e-10 in summed squares);
// both end when a set of arrays is full.
struct InstancedEntryKey
{
    std::uint64_t blockLayout = 0;
    std::uint64_t mesh = 0;
    std::int32_t subMesh = 0;
    float geometryParameters[4] = {};
};
struct InstancedCopyRun
{
    std::uint32_t firstEntry, count, firstElement;
};
struct InstancedDraw
{
    std::uint32_t firstEntry, count, firstElement;
    bool meshChanged;
};
void SplitInstancedBatch(const InstancedEntryKey* entries, std::uint32_t count,
                         std::uint32_t maxInstances, std::vector<InstancedCopyRun>& runs,
                         std::vector<InstancedDraw>& draws);
