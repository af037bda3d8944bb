// Setting and reading shader properties the way a material does each frame: six floats, six
// vectors and four textures are set and read back by property id on a property sheet, against
// std::unordered_map<std::string, Vector4f> keyed by the property names (the names built as
// std::string beforehand, so the map allocates nothing per lookup). Both check the values they
// read back. The ratio is the map's time divided by the sheet's (target: at least 3).
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int kFloats = 6;
constexpr int kVectors = 6;
constexpr int kTextures = 4;

struct Names
{
    std::vector<std::string> floats, vectors, textures;
    std::vector<std::int32_t> floatIds, vectorIds, textureIds;

    Names()
    {
        auto add = [](std::vector<std::string>& names, std::vector<std::int32_t>& ids,
                      const char* stem, int count) {
            for (int i = 0; i < count; ++i)
            {
                names.push_back(std::string(stem) + std::to_string(i));
                ids.push_back(PropertyIdForName(names.back().c_str()));
            }
        };
        add(floats, floatIds, "_Glossiness", kFloats);
        add(vectors, vectorIds, "_ColorTint", kVectors);
        add(textures, textureIds, "_DetailTex", kTextures);
    }
};

const Names& GetNames()
{
    static Names names;
    return names;
}

// The sum every round must read back.
float ExpectedSum(float base)
{
    float sum = 0;
    for (int i = 0; i < kFloats; ++i)
        sum += base + static_cast<float>(i);
    for (int i = 0; i < kVectors; ++i)
        sum += 4 * (base + static_cast<float>(i));
    for (int i = 0; i < kTextures; ++i)
        sum += static_cast<float>(i + 1);
    return sum;
}

void BM_PropertySheet(benchmark::State& state)
{
    const Names& names = GetNames();
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemDefault);
    float base = 0;
    for (auto _ : state)
    {
        base = base < 100.0f ? base + 1.0f : 0.0f;
        for (int i = 0; i < kFloats; ++i)
            sheet->SetFloatValue(names.floatIds[i], base + static_cast<float>(i));
        for (int i = 0; i < kVectors; ++i)
        {
            const float v = base + static_cast<float>(i);
            sheet->SetVectorValue(names.vectorIds[i], Vector4f(v, v, v, v));
        }
        for (int i = 0; i < kTextures; ++i)
        {
            TextureEnvironment texture;
            texture.textureID = static_cast<TextureID>(i + 1);
            sheet->SetTextureValue(names.textureIds[i], texture);
        }
        float sum = 0;
        int count = 0;
        for (int i = 0; i < kFloats; ++i)
        {
            float value;
            std::memcpy(&value,
                        sheet->FindValue(names.floatIds[i], ShaderPropertySheet::kSectionFloats,
                                         &count),
                        sizeof(value));
            sum += value;
        }
        for (int i = 0; i < kVectors; ++i)
        {
            Vector4f value;
            std::memcpy(&value,
                        sheet->FindValue(names.vectorIds[i], ShaderPropertySheet::kSectionVectors,
                                         &count),
                        sizeof(value));
            sum += value.x + value.y + value.z + value.w;
        }
        for (int i = 0; i < kTextures; ++i)
            sum += static_cast<float>(sheet->FindTexture(names.textureIds[i])->textureID);
        if (sum != ExpectedSum(base))
            state.SkipWithError("the sheet read back other values than were set");
        benchmark::DoNotOptimize(sum);
    }
    sheet->Release();
}

void BM_UnorderedMapByName(benchmark::State& state)
{
    const Names& names = GetNames();
    std::unordered_map<std::string, Vector4f> map;
    float base = 0;
    for (auto _ : state)
    {
        base = base < 100.0f ? base + 1.0f : 0.0f;
        for (int i = 0; i < kFloats; ++i)
        {
            const float v = base + static_cast<float>(i);
            map[names.floats[i]] = Vector4f(v, 0, 0, 0);
        }
        for (int i = 0; i < kVectors; ++i)
        {
            const float v = base + static_cast<float>(i);
            map[names.vectors[i]] = Vector4f(v, v, v, v);
        }
        for (int i = 0; i < kTextures; ++i)
            map[names.textures[i]] = Vector4f(static_cast<float>(i + 1), 0, 0, 0);
        float sum = 0;
        for (int i = 0; i < kFloats; ++i)
            sum += map.find(names.floats[i])->second.x;
        for (int i = 0; i < kVectors; ++i)
        {
            const Vector4f& value = map.find(names.vectors[i])->second;
            sum += value.x + value.y + value.z + value.w;
        }
        for (int i = 0; i < kTextures; ++i)
            sum += map.find(names.textures[i])->second.x;
        if (sum != ExpectedSum(base))
            state.SkipWithError("the map read back other values than were set");
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_PropertySheet);
BENCHMARK(BM_UnorderedMapByName);
} // namespace

int main(int argc, char** argv)
{
    GetNames();
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter, {.interleave = true, .repetitions = 5}))
        return 1;
    reporter.CheckResult("every value read back was the value set", !reporter.AnyRunFailed());
    reporter.CheckAtLeast(
        "property sheet: ratio_vs_unordered_map (unordered map time / sheet time)",
        reporter.Ratio("BM_UnorderedMapByName", "BM_PropertySheet"), 3.0);
    return reporter.ExitCode();
}
