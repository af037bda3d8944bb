#include "Runtime/Animation/ClipCurveCompiler.h"

#include "Runtime/Animation/Kinetra/Clip.h"
#include "Runtime/Animation/KinetraAllocator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

using kinetra::memory::Allocator;

namespace
{
struct StreamedKey
{
    float time;
    std::uint32_t curve;
    float coefficients[4];
};

template <class T>
T* AllocateArray(std::uint32_t count, Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    void* memory = allocator.Allocate(sizeof(T) * count, alignof(T));
    std::memset(memory, 0, sizeof(T) * count);
    return static_cast<T*>(memory);
}

std::uint32_t FloatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// One key per curve key (the segment to its right, or the held last value), plus a held
// first value at the start time when the curve starts later.
void AppendStreamedKeys(const AnimationCurve& curve, std::uint32_t index, float startTime,
                        std::vector<StreamedKey>& keys)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return;
    if (curve.GetKey(0).time > startTime)
        keys.push_back({startTime, index, {0.0f, 0.0f, 0.0f, curve.GetKey(0).value}});
    for (int k = 0; k + 1 < count; ++k)
    {
        CurveCache cache;
        curve.FillCache(cache, k, k + 1, 0.0f);
        keys.push_back({curve.GetKey(k).time, index,
                        {cache.m_Coeff[0], cache.m_Coeff[1], cache.m_Coeff[2], cache.m_Coeff[3]}});
    }
    keys.push_back({curve.GetKey(count - 1).time, index,
                    {0.0f, 0.0f, 0.0f, curve.GetKey(count - 1).value}});
}

void BuildStreamed(const std::vector<const AnimationCurve*>& curves, float startTime,
                   kinetra::StreamedClip& streamed, Allocator& allocator)
{
    std::vector<StreamedKey> keys;
    for (std::uint32_t i = 0; i < curves.size(); ++i)
        AppendStreamedKeys(*curves[i], i, startTime, keys);
    std::stable_sort(keys.begin(), keys.end(), [](const StreamedKey& a, const StreamedKey& b) {
        return a.time < b.time;
    });
    std::vector<std::uint32_t> words;
    for (std::size_t k = 0; k < keys.size();)
    {
        std::size_t end = k;
        while (end < keys.size() && keys[end].time == keys[k].time)
            ++end;
        words.push_back(FloatBits(keys[k].time));
        words.push_back(static_cast<std::uint32_t>(end - k));
        for (; k < end; ++k)
        {
            words.push_back(keys[k].curve);
            for (float c : keys[k].coefficients)
                words.push_back(FloatBits(c));
        }
    }
    streamed.curveCount = static_cast<std::uint32_t>(curves.size());
    streamed.dataSize = static_cast<std::uint32_t>(words.size());
    std::uint32_t* data = AllocateArray<std::uint32_t>(streamed.dataSize, allocator);
    if (data != nullptr)
        std::memcpy(data, words.data(), words.size() * sizeof(std::uint32_t));
    streamed.data.Set(data);
}

void BuildDense(const std::vector<const AnimationCurve*>& curves, const ClipCurveCompileInput& input,
                kinetra::DenseClip& dense, Allocator& allocator)
{
    const std::uint32_t curveCount = static_cast<std::uint32_t>(curves.size());
    const float duration = std::max(input.stopTime - input.startTime, 0.0f);
    const std::uint32_t frames =
        curveCount == 0 ? 0
                        : static_cast<std::uint32_t>(std::ceil(duration * input.sampleRate - 1e-4f)) + 1;
    dense.m_CurveCount = curveCount;
    dense.m_FrameCount = static_cast<std::int32_t>(frames);
    dense.m_SampleRate = input.sampleRate;
    dense.m_BeginTime = input.startTime;
    dense.m_SampleArraySize = frames * curveCount;
    float* samples = AllocateArray<float>(dense.m_SampleArraySize, allocator);
    for (std::uint32_t f = 0; f < frames; ++f)
    {
        const float time = input.startTime + static_cast<float>(f) / input.sampleRate;
        for (std::uint32_t c = 0; c < curveCount; ++c)
            samples[f * curveCount + c] = curves[c]->Evaluate(time);
    }
    dense.m_SampleArray.Set(samples);
}
} // namespace

bool IsConstantCurve(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count <= 1)
        return true;
    const float value = curve.GetKey(0).value;
    for (int k = 0; k < count; ++k)
    {
        const Keyframe& key = curve.GetKey(k);
        if (key.value != value || (k > 0 && key.inSlope != 0.0f) ||
            (k + 1 < count && key.outSlope != 0.0f))
            return false;
    }
    return true;
}

kinetra::Clip* CompileClipCurves(const ClipCurveCompileInput& input, Allocator& allocator,
                                 std::vector<std::uint32_t>& outValueIndex)
{
    std::vector<const AnimationCurve*> streamed, dense, constant;
    std::vector<std::uint32_t> streamedIndex, denseIndex, constantIndex;
    for (std::size_t i = 0; i < input.curves.size(); ++i)
    {
        const AnimationCurve* curve = input.curves[i];
        const std::uint32_t index = static_cast<std::uint32_t>(i);
        if (!input.keepConstantCurvesInForm && IsConstantCurve(*curve))
            constant.push_back(curve), constantIndex.push_back(index);
        else if (i < input.forms.size() && input.forms[i] == ClipCurveForm::kDense)
            dense.push_back(curve), denseIndex.push_back(index);
        else
            streamed.push_back(curve), streamedIndex.push_back(index);
    }

    kinetra::Clip* clip = new (allocator.Allocate(sizeof(kinetra::Clip), 8)) kinetra::Clip();
    BuildStreamed(streamed, input.startTime, clip->m_StreamedClip, allocator);
    BuildDense(dense, input, clip->m_DenseClip, allocator);
    clip->m_ConstantClip.dataSize = static_cast<std::uint32_t>(constant.size());
    float* constants = AllocateArray<float>(clip->m_ConstantClip.dataSize, allocator);
    for (std::size_t c = 0; c < constant.size(); ++c)
        constants[c] = constant[c]->GetKeyCount() == 0 ? 0.0f : constant[c]->GetKey(0).value;
    clip->m_ConstantClip.data.Set(constants);

    outValueIndex.assign(input.curves.size(), 0);
    std::uint32_t next = 0;
    for (const std::vector<std::uint32_t>* part : {&streamedIndex, &denseIndex, &constantIndex})
        for (std::uint32_t curve : *part)
            outValueIndex[curve] = next++;
    return clip;
}
