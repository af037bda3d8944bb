#include "Runtime/Animation/Kinetra/Clip.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"

namespace kinetra
{
namespace
{
bool Lower(std::uint32_t& count, std::uint32_t most, const char* field)
{
    if (count <= most)
        return true;
    const basic_string message = FormatString(
        "Corrupt clip data: %s claims %u curves but the stored data holds %u; the extra curves are dropped",
        field, count, most);
    EmitLogEntry(message.c_str(), 0, __FILE__, __LINE__, kLogFlagError, 0, 0, nullptr);
    count = most;
    return false;
}
} // namespace

bool RepairClipCurveCounts(Clip& clip)
{
    const bool streamed = Lower(clip.m_StreamedClip.curveCount,
                                clip.m_StreamedClip.dataSize / kStreamedKeyWords, "m_StreamedClip.curveCount");
    const bool dense = Lower(clip.m_DenseClip.m_CurveCount, clip.m_DenseClip.m_SampleArraySize,
                             "m_DenseClip.m_CurveCount");
    return streamed && dense;
}
} // namespace kinetra
