#include "Runtime/Storage/PersistentManager/InstanceIdRemapper.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectMap.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr std::uint32_t kIdStep = 2;
// Keys no mapping uses: no location lies in file -2 or -3, no id is 0 or the smallest int.
constexpr ObjectLocation kEmptyLocation{-2, 0};
constexpr ObjectLocation kDeletedLocation{-3, 0};
constexpr std::int32_t kEmptyId = 0;
constexpr std::int32_t kDeletedId = std::numeric_limits<std::int32_t>::min();

bool IsIdKey(std::int32_t instanceId)
{
    return instanceId != kEmptyId && instanceId != kDeletedId;
}

bool IsLoaded(std::int32_t instanceId)
{
    const InstanceIdMap* map = GetInstanceIdMap();
    return map != nullptr && map->Find(instanceId) != nullptr;
}
} // namespace

InstanceIdRemapper::InstanceIdRemapper()
{
    m_IdByLocation.set_empty_key(kEmptyLocation);
    m_IdByLocation.set_deleted_key(kDeletedLocation);
    m_LocationById.set_empty_key(kEmptyId);
    m_LocationById.set_deleted_key(kDeletedId);
}

void InstanceIdRemapper::Reserve(std::size_t count)
{
    m_IdByLocation.resize(m_IdByLocation.size() + count);
    m_LocationById.resize(m_LocationById.size() + count);
}

std::vector<std::pair<std::int64_t, std::int32_t>>
InstanceIdRemapper::FileMappings(std::int32_t serializedFileIndex) const
{
    std::vector<std::pair<std::int64_t, std::int32_t>> mappings;
    for (const auto& [location, id] : m_IdByLocation)
        if (location.serializedFileIndex == serializedFileIndex)
            mappings.emplace_back(location.localIdentifierInFile, id);
    std::sort(mappings.begin(), mappings.end());
    return mappings;
}

bool InstanceIdRemapper::InstanceIdToLocation(std::int32_t instanceId,
                                              ObjectLocation& location) const
{
    if (m_RangeFile != -1 && instanceId >= m_RangeStart && instanceId <= m_RangeEnd)
    {
        location = ObjectLocation{m_RangeFile, (instanceId - m_RangeStart) / 2};
        return true;
    }
    const auto found = IsIdKey(instanceId) ? m_LocationById.find(instanceId) : m_LocationById.end();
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
    if (location.serializedFileIndex < 0)
        return 0;
    if (m_RangeFile != -1 && location.serializedFileIndex == m_RangeFile)
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(m_RangeStart) +
            2u * static_cast<std::uint32_t>(location.localIdentifierInFile));
    const auto id = static_cast<std::int32_t>(m_HighestId + kIdStep);
    const auto inserted = m_IdByLocation.insert(std::make_pair(location, id));
    if (!inserted.second)
        return inserted.first->second;
    m_HighestId += kIdStep;
    m_LocationById.insert(std::make_pair(id, location));
    return id;
}

void InstanceIdRemapper::RemoveInstanceId(std::int32_t instanceId)
{
    if (!IsIdKey(instanceId))
        return;
    const auto found = m_LocationById.find(instanceId);
    if (found == m_LocationById.end())
        return;
    m_IdByLocation.erase(found->second);
    m_LocationById.erase(found);
}

void InstanceIdRemapper::RemoveFile(std::int32_t serializedFileIndex)
{
    for (const auto& [localIdentifier, id] : FileMappings(serializedFileIndex))
    {
        const auto found = m_LocationById.find(id);
        if (found != m_LocationById.end() &&
            found->second.serializedFileIndex != serializedFileIndex)
            ErrorString("i->first.serializedFileIndex != serializedFileIndex");
        if (found != m_LocationById.end())
            m_LocationById.erase(found);
        m_IdByLocation.erase(ObjectLocation{serializedFileIndex, localIdentifier});
    }
}

void InstanceIdRemapper::CollectFileIds(std::int32_t serializedFileIndex,
                                        std::set<std::int32_t>& out) const
{
    for (const auto& [localIdentifier, id] : FileMappings(serializedFileIndex))
        if (IsLoaded(id))
            out.insert(id);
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
