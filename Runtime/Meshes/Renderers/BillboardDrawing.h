#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>
#include <utility>
#include <vector>

class BuiltinShaderParamValues;
class RenderNodeQueue;
class ShaderPropertySheet;
class SharedBillboardData;
class VertexDeclaration;
struct ShaderKeywordSet;

// What a billboard's render node carries: the asset's geometry (one reference held), the
// instance's parameters (horizontal scale, vertical scale, rotation about the vertical axis,
// a fourth value) and the renderer's id.
struct BillboardNodeData
{
    SharedBillboardData* data = nullptr;
    Vector4f parameters{1.0f, 1.0f, 0.0f, 0.0f};
    std::int32_t instanceId = 0;
};

// One billboard to draw.
struct BillboardInstance
{
    const SharedBillboardData* data = nullptr;
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector4f parameters{1.0f, 1.0f, 0.0f, 0.0f};
};

// Billboard vertices: world position, outline vertex, parameters; 36 bytes.
inline constexpr std::uint32_t kBillboardVertexStride = 36;
inline constexpr std::uint32_t kBillboardChannelMask = 25;
inline constexpr std::uint32_t kBillboardInstancesPerJob = 512;
VertexDeclaration* BillboardVertexDeclaration();

// Writes the instances [first, end): each one the asset's indices offset by the running base
// vertex, and one vertex per outline vertex.
void FillBillboardGeometry(float* vertices, std::uint16_t* indices, const SharedBillboardData& data,
                           const BillboardInstance* instances, std::size_t first, std::size_t end,
                           std::uint32_t baseVertex);
// The per-asset shader values: image count, size and the image records.
void SetBillboardProperties(ShaderPropertySheet& sheet, const SharedBillboardData& data);
// The axes a billboard turns to for a camera of that world-to-camera matrix, and the camera's
// angle about the vertical axis in [0, 2 pi).
void ComputeBillboardBasis(const Matrix4x4f& worldToCamera, Vector3f& tangent, Vector3f& normal,
                           float& angle);
void SetBillboardShaderState(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins,
                             bool faceCameraPosition, const Matrix4x4f& worldToCamera,
                             const Vector3f& cameraPosition);
// The keyword index of the face-camera-position variant.
int BillboardFaceCameraKeyword();
// The built-in vector slots of the camera's billboard normal, tangent and parameters (0, 1,
// 2), found by name; the slots of the device's table order when the name table is not made.
inline constexpr int kBillboardNormalVector = 105;
int BillboardBuiltinVector(int which);

// Saves the camera's billboard state and restores it at the end when Set ran in between.
class BillboardShaderStateScope
{
public:
    BillboardShaderStateScope(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins);
    ~BillboardShaderStateScope();
    void Set(bool faceCameraPosition, const Matrix4x4f& worldToCamera, const Vector3f& position);

private:
    ShaderKeywordSet& m_Keywords;
    BuiltinShaderParamValues& m_Builtins;
    Vector4f m_Saved[3];
    bool m_KeywordWasSet = false;
    bool m_Changed = false;
};

// How a batch draw groups records: batches of records of one asset in their order, each at
// most 65535 / V records; every record lands in exactly one batch.
std::vector<std::vector<std::size_t>> PlanBillboardBatches(const BillboardInstance* records,
                                                           std::size_t count);
// The [first, end) ranges of the geometry jobs of a batch of m records.
std::vector<std::pair<std::size_t, std::size_t>> SplitBillboardJobs(std::size_t m);

namespace BillboardRenderNode
{
void Draw(const RenderNodeQueue& queue, std::uint32_t nodeIndex, std::uint32_t channelMask,
          int subMeshIndex);
void DrawBatch(const RenderNodeQueue& queue, const std::uint32_t* nodeIndices, int count,
               std::uint32_t channelMask, int subMeshIndex);
void Cleanup(RenderNodeQueue& queue, std::uint32_t nodeIndex);
} // namespace BillboardRenderNode
