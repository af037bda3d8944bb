#include "Runtime/Meshes/Renderers/RendererFuzzInputs.h"

#include "Runtime/Meshes/BillboardAsset.h"
#include "Runtime/Meshes/FuzzObjectStreams.h"
#include "Runtime/Meshes/LineBuilder.h"
#include "Runtime/Meshes/LineParameters.h"
#include "Runtime/Meshes/Renderers/BillboardDrawing.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/Renderers/TrailRenderer.h"

#include <cmath>
#include <vector>

namespace
{
// The outline names only its own vertices and is filled for two instances into exactly the
// room they take.
bool BillboardKeepsItsPromises(BillboardAsset& asset, bool& drawable)
{
    const SharedBillboardData& data = asset.GetSharedData();
    for (std::uint16_t index : data.indices)
        if (index >= data.vertices.size())
            return false;
    if (data.indices.size() % 3 != 0)
        return false;
    BillboardInstance instances[2] = {{&data}, {&data}};
    std::vector<float> vertices(data.vertices.size() * 2 * 9 + 1, -7.0f);
    std::vector<std::uint16_t> indices(data.indices.size() * 2 + 1, 0xBEEF);
    FillBillboardGeometry(vertices.data(), indices.data(), data, instances, 0, 2, 0);
    if (vertices.back() != -7.0f || indices.back() != 0xBEEF)
        return false;
    for (std::size_t i = 0; i + 1 < indices.size(); ++i)
        if (indices[i] >= data.vertices.size() * 2)
            return false;
    drawable = !data.indices.empty();
    return FuzzObjectStreams::WritesBack(asset);
}

// The parameters stay in their ranges, so the strip sizes they give are bounded.
bool TrailKeepsItsPromises(TrailRenderer& trail, bool& drawable)
{
    const LineParameters& parameters = *trail.GetParameters();
    if (parameters.numCornerVertices < 0 ||
        parameters.numCornerVertices > LineParameters::kMaxCornerOrCapVertices ||
        parameters.numCapVertices < 0 ||
        parameters.numCapVertices > LineParameters::kMaxCornerOrCapVertices)
        return false;
    const std::uint32_t count = LineBuilder::VertexCount(1000, parameters, false);
    if (count > 1000u * (2u + 2u * LineParameters::kMaxCornerOrCapVertices) + 4u * 91u)
        return false;
    drawable = true;
    return FuzzObjectStreams::WritesBack(trail);
}

// Every stored weight can be read back by index, and one past the end reads 0.
bool SkinnedKeepsItsPromises(SkinnedMeshRenderer& renderer, bool& drawable)
{
    const std::size_t count = renderer.GetBlendShapeWeights().size();
    for (std::size_t i = 0; i < count; ++i)
        renderer.GetBlendShapeWeight(std::uint32_t(i));
    if (renderer.GetBlendShapeWeight(std::uint32_t(count)) != 0.0f)
        return false;
    drawable = true;
    return FuzzObjectStreams::WritesBack(renderer);
}
} // namespace

RendererFuzzResult ReadRendererFuzzInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return RendererFuzzResult::kRefused;
    const std::uint8_t* body = data + 1;
    const std::size_t length = size - 1;
    switch (data[0] % 3)
    {
    case 0:
        return FuzzObjectStreams::ReadBothByteOrders<BillboardAsset, RendererFuzzResult>(
            body, length, [](BillboardAsset& asset, bool& kept, bool& drawable)
            { kept = BillboardKeepsItsPromises(asset, drawable); });
    case 1:
        return FuzzObjectStreams::ReadBothByteOrders<TrailRenderer, RendererFuzzResult>(
            body, length, [](TrailRenderer& trail, bool& kept, bool& drawable)
            { kept = TrailKeepsItsPromises(trail, drawable); });
    default:
        return FuzzObjectStreams::ReadBothByteOrders<SkinnedMeshRenderer, RendererFuzzResult>(
            body, length, [](SkinnedMeshRenderer& renderer, bool& kept, bool& drawable)
            { kept = SkinnedKeepsItsPromises(renderer, drawable); });
    }
}
