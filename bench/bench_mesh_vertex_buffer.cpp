// Building the device vertex buffer of a mesh at its vertex limit with five channels (position,
// normal, colour, first texture coordinates and tangent: 52 bytes a vertex) through the mesh's
// upload, against memcpy of the same byte count (target: at most 3 times memcpy's time). The
// buffer's bytes must be the mesh's vertex bytes (else exit 1).

#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr std::uint32_t kVertexCount = Mesh::kMaxVertexCount;
constexpr std::size_t kVertexBytes = std::size_t(kVertexCount) * 52;
bool s_AnyCheckFailed = false;

// The null device, keeping a copy of the initial bytes of the last vertex buffer when asked.
class CapturingDevice : public GfxDeviceNull
{
public:
    GfxBuffer* MakeGfxBuffer(const GfxBufferDesc& desc, const void* initialData) override
    {
        if (capture && desc.target == kGfxBufferTargetVertex && initialData != nullptr)
        {
            const auto* bytes = static_cast<const std::uint8_t*>(initialData);
            captured.assign(bytes, bytes + desc.size);
        }
        return GfxDeviceNull::MakeGfxBuffer(desc, initialData);
    }
    bool capture = false;
    std::vector<std::uint8_t> captured;
};

Mesh* MakeFiveChannelMesh()
{
    auto* mesh = static_cast<Mesh*>(
        ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<float> positions(std::size_t(kVertexCount) * 3), normals(positions.size());
    std::vector<float> uvs(std::size_t(kVertexCount) * 2), tangents(std::size_t(kVertexCount) * 4);
    std::vector<ColorRGBA32> colors(kVertexCount);
    for (std::uint32_t v = 0; v < kVertexCount; ++v)
    {
        positions[3 * v] = float(v % 256);
        positions[3 * v + 1] = float(v / 256);
        normals[3 * v + 2] = 1.0f;
        uvs[2 * v] = float(v) / kVertexCount;
        tangents[4 * v] = 1.0f;
        tangents[4 * v + 3] = -1.0f;
        colors[v] = ColorRGBA32(std::uint8_t(v), std::uint8_t(v >> 8), 0, 255);
    }
    mesh->SetVertices(positions.data(), kVertexCount);
    mesh->SetNormals(normals.data(), kVertexCount);
    mesh->SetColors32(colors.data(), kVertexCount);
    mesh->SetUVs(0, uvs.data(), 2, kVertexCount);
    mesh->SetTangents(tangents.data(), kVertexCount);
    return mesh;
}

void BM_MeshVertexBufferUpload(benchmark::State& state)
{
    CapturingDevice device;
    SetGfxDevice(&device);
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterMeshClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    Mesh* mesh = MakeFiveChannelMesh();
    if (mesh->GetVertexData().GetVertexSize() != 52)
    {
        s_AnyCheckFailed = true;
        state.SkipWithError("the mesh does not hold 52 bytes a vertex");
    }
    mesh->UploadToDevice();
    for (auto _ : state)
    {
        mesh->MarkChanged(1u << kVertexChannelPosition, false);
        mesh->UploadToDevice();
        benchmark::ClobberMemory();
    }
    device.capture = true;
    mesh->MarkChanged(1u << kVertexChannelPosition, false);
    mesh->UploadToDevice();
    const VertexData& data = mesh->GetVertexData();
    if (device.captured.size() != kVertexBytes ||
        std::memcmp(device.captured.data(), data.GetData(), kVertexBytes) != 0)
    {
        s_AnyCheckFailed = true;
        state.SkipWithError("the vertex buffer does not hold the mesh's vertices");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kVertexBytes));
    DeleteObjectAndFree(mesh);
    CleanupObjectModel();
    CleanupMeshVertexFormatManager();
    SetGfxDevice(nullptr);
}

void BM_Memcpy(benchmark::State& state)
{
    std::vector<std::uint8_t> source(kVertexBytes, 7), destination(kVertexBytes);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), kVertexBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kVertexBytes));
}

BENCHMARK(BM_MeshVertexBufferUpload)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    RatioRunOptions options;
    options.repetitions = 5;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, options))
        return 1;
    if (s_AnyCheckFailed)
        return 1;
    reporter.CheckAtMost("Mesh vertex buffer of 65535 five-channel vertices: ratio_vs_memcpy",
                         reporter.Ratio("BM_MeshVertexBufferUpload", "BM_Memcpy"), 3.0);
    return reporter.ExitCode();
}
