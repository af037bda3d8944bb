#include "Runtime/Storage/PersistentManager/InstanceIdRemapper.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectMap.h"

#include <limits>

namespace
{
constexpr std::uint32_t kIdStep = 2;

bool IsLoaded(std::int32_t instanceId)
{
    const InstanceIdMap* map = GetInstanceIdMap();
    return map != nullptr && map->Find(instanceId) != nullptr;
}
} // namespace

bool InstanceIdRemapper::InstanceIdToLocation(std::int32_t instanceId,
                                              ObjectLocation& location) const
{
    if (m_RangeFile != -1 && instanceId >= m_RangeStart && instanceId <= m_RangeEnd)
    {
        location = ObjectLocation{m_RangeFile, (instanceId - m_RangeStart) / 2};
        return true;
    }
    const auto found = m_LocationById.find(instanceId);
    if (found == m_LocationById.end())
    {
        location = ObjectLocation{};
        return false;
    }
    location = found->second;
    return true;
}

std::int32_t InstanceIdRemapper::LocationToInstanceId(const ObjectLocation& location)
{
    if (location.serializedFileIndex == -1)
        return 0;
    if (m_RangeFile != -1 && location.serializedFileIndex == m_RangeFile)
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(m_RangeStart) +
            2u * static_cast<std::uint32_t>(location.localIdentifierInFile));
    const auto inserted = m_IdByLocation.emplace(location, 0);
    if (!inserted.second)
        return inserted.first->second;
    m_HighestId += kIdStep;
    const auto id = static_cast<std::int32_t>(m_HighestId);
    inserted.first->second = id;
    m_LocationById.emplace(id, location);
    return id;
}

void InstanceIdRemapper::RemoveInstanceId(std::int32_t instanceId)
{
    const auto found = m_LocationById.find(instanceId);
    if (found == m_LocationById.end())
        return;
    m_IdByLocation.erase(found->second);
    m_LocationById.erase(found);
}

void InstanceIdRemapper::RemoveFile(std::int32_t serializedFileIndex)
{
    const auto begin = m_IdByLocation.lower_bound(
        ObjectLocation{serializedFileIndex, std::numeric_limits<std::int64_t>::min()});
    const auto end = m_IdByLocation.lower_bound(
        ObjectLocation{serializedFileIndex + 1, std::numeric_limits<std::int64_t>::min()});
    for (auto i = begin; i != end; ++i)
    {
        if (i->first.serializedFileIndex != serializedFileIndex)
            ErrorString("i->first.serializedFileIndex != serializedFileIndex");
        m_LocationById.erase(i->second);
    }
    m_IdByLocation.erase(begin, end);
}

void InstanceIdRemapper::CollectFileIds(std::int32_t serializedFileIndex,
                                        std::set<std::int32_t>& out) const
{
    const auto begin = m_IdByLocation.lower_bound(
        ObjectLocation{serializedFileIndex, std::numeric_limits<std::int64_t>::min()});
    const auto end = m_IdByLocation.lower_bound(
        ObjectLocation{serializedFileIndex + 1, std::numeric_limits<std::int64_t>::min()});
    for (auto i = begin; i != end; ++i)
        if (IsLoaded(i->second))
            out.insert(i->second);
}

std::int32_t InstanceIdRemapper::SetPreallocatedRange(std::int32_t serializedFileIndex,
                                                      std::int64_t largestLocalIdentifier)
{
    const std::uint32_t start = m_HighestId + kIdStep;
    const std::uint32_t end = start + 2u * static_cast<std::uint32_t>(largestLocalIdentifier);
    m_RangeStart = static_cast<std::int32_t>(start);
    m_RangeEnd = static_cast<std::int32_t>(end);
    m_HighestId = end;
    m_RangeFile = serializedFileIndex;
    return m_RangeStart;
}

void InstanceIdRemapper::ClearPreallocatedRange()
{
    m_RangeStart = 0;
    m_RangeEnd = 0;
    m_RangeFile = -1;
}

void InstanceIdRemapper::Clear()
{
    m_IdByLocation.clear();
    m_LocationById.clear();
    ClearPreallocatedRange();
}
