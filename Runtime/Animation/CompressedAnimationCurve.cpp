#include "Runtime/Animation/CompressedAnimationCurve.h"

#include "Runtime/Animation/QuaternionCurve.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int kSlopeBits = 6;

void AppendComponents(const Quaternionf& q, std::vector<float>& out)
{
    out.insert(out.end(), {q.x, q.y, q.z, q.w});
}

bool SameSlopes(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

Quaternionf SlopeAt(const std::vector<float>& items, std::size_t first, const Quaternionf& fallback)
{
    if (first + 4 > items.size())
        return fallback;
    return {items[first], items[first + 1], items[first + 2], items[first + 3]};
}
} // namespace

void CompressedAnimationCurve::CompressQuatCurve(const QuaternionCurve& source)
{
    const AnimationCurveQuat& curve = source.curve;
    const int count = curve.GetKeyCount();

    float base = 0.0f;
    for (int i = 0; i < count; ++i)
        base = std::min(base, curve.GetKey(i).time);
    std::vector<std::uint32_t> times(static_cast<std::size_t>(count));
    std::uint32_t previous = 0;
    for (int i = 0; i < count; ++i)
    {
        const float hundredths = (curve.GetKey(i).time - base) * 100.0f;
        // Times beyond what 32 bits of hundredths hold (about 497 days) are stored at the limit.
        const std::uint32_t u = !(hundredths > 0.0f)           ? 0u
                                : hundredths >= 4294967296.0f ? 0xFFFFFFFFu
                                                              : static_cast<std::uint32_t>(hundredths);
        times[static_cast<std::size_t>(i)] = i == 0 ? u : u - previous;
        previous = u;
    }
    m_Times.PackInts(times.data(), static_cast<std::uint32_t>(count));

    std::vector<float> values;
    bool slopesMatch = true;
    for (int i = 0; i < count; ++i)
    {
        AppendComponents(curve.GetKey(i).value, values);
        slopesMatch = slopesMatch && SameSlopes(curve.GetKey(i).inSlope, curve.GetKey(i).outSlope);
    }
    m_Values.PackQuats(values.data(), static_cast<std::uint32_t>(count));

    std::vector<float> slopes;
    for (int i = 0; i < count; ++i)
        AppendComponents(curve.GetKey(i).inSlope, slopes);
    if (!slopesMatch)
        for (int i = 0; i < count; ++i)
            AppendComponents(curve.GetKey(i).outSlope, slopes);
    m_Slopes.PackFloats(slopes.data(), 1, sizeof(float), static_cast<int>(slopes.size()), kSlopeBits,
                        false);

    m_PreInfinity = curve.GetPreInfinity();
    m_PostInfinity = curve.GetPostInfinity();
    m_Path = source.path;
}

void CompressedAnimationCurve::DecompressQuatCurve(QuaternionCurve& destination) const
{
    std::uint32_t keyCount = m_Times.AvailableItems();
    if (m_Times.m_BitSize == 0)
        keyCount = std::min(keyCount, m_Values.AvailableItems());

    std::vector<std::uint32_t> deltas(keyCount);
    m_Times.UnpackInts(deltas.data(), keyCount);
    std::vector<float> values(static_cast<std::size_t>(m_Values.AvailableItems()) * 4);
    m_Values.UnpackQuats(values.data());
    // At most in- and out-slopes of every key; items without bits are not backed by data.
    std::vector<float> slopes(std::min<std::uint64_t>(m_Slopes.AvailableItems(),
                                                      static_cast<std::uint64_t>(keyCount) * 8));
    m_Slopes.UnpackFloats(slopes.data(), 1, sizeof(float), 0, static_cast<int>(slopes.size()));
    const bool separateOutSlopes = m_Slopes.m_NumItems == static_cast<std::uint64_t>(keyCount) * 8;

    std::vector<KeyframeQuat> keys(keyCount);
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < keyCount; ++i)
    {
        KeyframeQuat& key = keys[i];
        sum += deltas[i];
        key.time = static_cast<float>(static_cast<double>(sum) * 0.01);
        if (4 * static_cast<std::size_t>(i) + 4 <= values.size())
            key.value = {values[4 * i], values[4 * i + 1], values[4 * i + 2], values[4 * i + 3]};
        key.inSlope = SlopeAt(slopes, 4 * static_cast<std::size_t>(i), key.inSlope);
        key.outSlope = separateOutSlopes
                           ? SlopeAt(slopes, 4 * (static_cast<std::size_t>(keyCount) + i), key.outSlope)
                           : key.inSlope;
    }
    AnimationCurveQuat& curve = destination.curve;
    curve.AssignKeys(keys.data(), keys.data() + keys.size());
    curve.SetPreWrapMode(CurveWrapToScriptWrapMode(m_PreInfinity));
    curve.SetPostWrapMode(CurveWrapToScriptWrapMode(m_PostInfinity));
    curve.ResetCaches();
    destination.path = m_Path;
}

void CompressRotationCurves(const QuaternionCurve* curves, std::size_t count,
                            dynamic_array<CompressedAnimationCurve>& output, const char* clipName,
                            int clipInstanceId)
{
    output.Resize(count);
    bool checked = false;
    for (std::size_t i = 0; i < count; ++i)
    {
        const AnimationCurveQuat& curve = curves[i].curve;
        if (!checked && curve.GetKeyCount() != 0 && curve.GetKey(0).time < -0.00001f)
        {
            checked = true;
            const basic_string message = FormatString(
                "Animation Clip %s contains negative time keys. This may cause your animation to "
                "look wrong, as negative time keys are not supported in compressed animation "
                "clips!",
                clipName);
            EmitLogEntry(message.c_str(), 0, __FILE__, __LINE__, kLogFlagLog, clipInstanceId, 0,
                         nullptr);
        }
        output[i].CompressQuatCurve(curves[i]);
    }
}
