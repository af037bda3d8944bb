#pragma once

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/SubMesh.h"

#include <cstdint>
#include <limits>
#include <vector>

class SharedGfxBuffer;
class SharedMeshData;
class ShaderPropertySheet;
class VertexDeclaration;

namespace UI
{
inline constexpr int kMaxCanvasSubMeshes = 8;

// An axis-aligned box by its corners; empty is min +infinity, max -infinity.
struct CanvasBox
{
    Vector3f min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                 std::numeric_limits<float>::infinity()};
    Vector3f max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                 -std::numeric_limits<float>::infinity()};

    bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void Encapsulate(const CanvasBox& other);
    void Encapsulate(const Vector3f& point);
    // The box of the eight corners of this box under the matrix.
    CanvasBox Transformed(const Matrix4x4f& matrix) const;
};

enum CanvasBatchFlags : std::uint16_t
{
    kBatchGeometryDirty = 2,
    kBatchHierarchyDirty = 4,
};

// One renderer's (or one pop pass's) share of a canvas: what it draws and where.
struct CanvasInstruction
{
    std::int32_t materials[kMaxCanvasSubMeshes] = {};
    SubMesh subMeshes[kMaxCanvasSubMeshes] = {};
    std::int32_t drawCount = 0;
    std::int32_t mainTexture = 0;
    std::int32_t alphaTexture = 0;
    Vector4f texelSize{0, 0, 0, 0};
    // One reference held while the instruction exists.
    SharedMeshData* mesh = nullptr;
    std::int32_t index = 0;
    Matrix4x4f localToRoot = Matrix4x4f::identity;
    CanvasBox localBounds;
    CanvasBox canvasBounds;
    // {min x, min y, -max x, -max y} and {max x, max y, -min x, -min y}: A overlaps B when every
    // lane of A's second vector exceeds the same lane of B's first.
    Vector4f overlapLow{0, 0, 0, 0};
    Vector4f overlapHigh{0, 0, 0, 0};
    ColorRGBA color{1, 1, 1, 1};
    float groupAlpha = 1.0f;
    Vector4f clipRect{0, 0, 0, 0};
    bool alphaOnly = false;
    bool clip = false;
    bool nested = false;
    bool flat = true;
    bool culled = false;

    // Canvas bounds, overlap vectors and the flat flag from the local bounds and the matrix.
    void RecomputeCanvasBounds();
};

struct CanvasBatchData;

// A renderer's link into its canvas's instruction list.
struct CanvasInstructionRef
{
    CanvasBatchData* batch = nullptr;
    std::int32_t instruction = -1;
    std::int32_t reference = -1;
    std::int32_t depth = -1;

    bool IsAttached() const { return batch != nullptr; }
    void Detach() { *this = CanvasInstructionRef(); }
};

// The per-canvas list of instructions collected from its renderers.
struct CanvasBatchData
{
    Matrix4x4f rootWorldToLocal = Matrix4x4f::identity;
    std::vector<CanvasInstructionRef*> references;
    std::vector<CanvasInstruction> instructions;
    std::int32_t totalVertices = 0;
    std::int32_t totalIndices = 0;
    std::uint16_t flags = kBatchGeometryDirty | kBatchHierarchyDirty;
};

struct CanvasBatchGroup
{
    std::int32_t isNested = 0;
    std::int32_t material = 0;
    std::int32_t firstRecord = 0;
    std::int32_t recordCount = 0;
};

struct CanvasDrawRecord
{
    ShaderPropertySheet* sheet = nullptr;
    DrawBufferRange range;
};

struct CanvasSortData;

// What the batch jobs built for one canvas; read when drawing.
struct CanvasGeometry
{
    std::vector<CanvasBatchGroup> groups;
    // Only grows; records past `usedRecords` keep their sheets for reuse.
    std::vector<CanvasDrawRecord> records;
    std::int32_t usedRecords = 0;
    CanvasBox bounds;
    SharedGfxBuffer* vertexBuffer = nullptr;
    SharedGfxBuffer* indexBuffer = nullptr;
    std::uint32_t stride = 0;
    VertexDeclaration* declaration = nullptr;
    JobFence buildFence;
    std::uint32_t fillJob = 0;
    // The job-side records of the last build, freed by the geometry fill.
    CanvasSortData* pending = nullptr;
};
} // namespace UI
