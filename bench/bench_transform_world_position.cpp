// Reading the world position of a transform ten levels below its root, against composing the
// ten local matrices (computed once beforehand) with Matrix4x4f products and taking the
// translation. Prints "ratio_vs_matrix_chain" (matrix time / world-position time; above 1
// means the node walk is faster; target at least 2), and "ratio_vs_trs_matrix_chain", where
// the baseline also builds each local matrix from the node's values. The world position the
// walk gives must match the matrix products'.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "bench/support/RatioReporter.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kLevels = 10;

struct Level
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

std::vector<Level> Levels()
{
    std::vector<Level> levels;
    for (int i = 0; i <= kLevels; ++i)
    {
        const float angle = 0.3f + 0.1f * static_cast<float>(i);
        levels.push_back({Vector3f(1.0f + i, 0.5f * i, -0.25f * i),
                          Normalize(Quaternionf(std::sin(angle), 0.3f, -0.2f, std::cos(angle))),
                          Vector3f(1.0f + 0.01f * i, 1.0f, 0.99f)});
    }
    return levels;
}

Transform* s_Leaf = nullptr;
std::vector<Matrix4x4f> s_LocalMatrices;

void BuildChain()
{
    InitializeObjectModel();
    RegisterAllEngineClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    GetTypeRegistry()->InitializeAllClasses();

    Transform* parent = nullptr;
    for (const Level& level : Levels())
    {
        auto* t = static_cast<Transform*>(
            ProduceObject(Transform::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        t->ResetToDefaults();
        t->EnsureHierarchy();
        t->SetLocalPositionRotationScale(level.position, level.rotation, level.scale);
        if (parent != nullptr)
            t->SetParent(parent, Transform::kLocalValuesStay);
        parent = t;
        Matrix4x4f local;
        local.SetTRS(level.position, level.rotation, level.scale);
        s_LocalMatrices.push_back(local);
    }
    s_Leaf = parent;
}

void BM_WorldPosition(benchmark::State& state)
{
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s_Leaf);
        Vector3f position = s_Leaf->WorldPosition();
        benchmark::DoNotOptimize(position);
    }
}
BENCHMARK(BM_WorldPosition);

void BM_MatrixChain(benchmark::State& state)
{
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s_LocalMatrices.data());
        Matrix4x4f world = s_LocalMatrices[0];
        for (std::size_t i = 1; i < s_LocalMatrices.size(); ++i)
            world = world * s_LocalMatrices[i];
        Vector3f position = world.GetPosition();
        benchmark::DoNotOptimize(position);
    }
}
BENCHMARK(BM_MatrixChain);

// The same product with each local matrix built from the node's position, rotation and scale
// on the way, as a world-matrix read would have to without stored local matrices.
void BM_TrsMatrixChain(benchmark::State& state)
{
    const std::vector<Level> levels = Levels();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(levels.data());
        Matrix4x4f world;
        world.SetTRS(levels[0].position, levels[0].rotation, levels[0].scale);
        Matrix4x4f local;
        for (std::size_t i = 1; i < levels.size(); ++i)
        {
            local.SetTRS(levels[i].position, levels[i].rotation, levels[i].scale);
            world = world * local;
        }
        Vector3f position = world.GetPosition();
        benchmark::DoNotOptimize(position);
    }
}
BENCHMARK(BM_TrsMatrixChain);
} // namespace

int main(int argc, char** argv)
{
    BuildChain();
    const Vector3f walked = s_Leaf->WorldPosition();
    Matrix4x4f world = s_LocalMatrices[0];
    for (std::size_t i = 1; i < s_LocalMatrices.size(); ++i)
        world = world * s_LocalMatrices[i];
    std::printf("leaf depth %u; walk (%.4f, %.4f, %.4f), matrices (%.4f, %.4f, %.4f)\n",
                s_Leaf->Depth(), walked.x, walked.y, walked.z, world.GetPosition().x,
                world.GetPosition().y, world.GetPosition().z);

    // One thread does all the work: its processor time, which other programs on a busy machine
    // do not inflate.
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    const Vector3f difference = walked - world.GetPosition();
    reporter.CheckResult("the walk's world position matches the matrix products'",
                         s_Leaf->Depth() == kLevels &&
                             std::sqrt(Dot(difference, difference)) <=
                                 1e-4f * (1.0f + std::sqrt(Dot(walked, walked))));
    reporter.CheckAtLeast("ratio_vs_matrix_chain (matrix time / world-position time)",
                          reporter.Ratio("BM_MatrixChain", "BM_WorldPosition"), 2.0);
    std::printf("ratio_vs_trs_matrix_chain: %.2f\n",
                reporter.Ratio("BM_TrsMatrixChain", "BM_WorldPosition"));
    return reporter.ExitCode();
}
