#include "Runtime/Shaders/SharedMaterialData.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Shaders/PassValueStreams.h"

#include <algorithm>

void EmbeddedPropertySheet::ClearAndRelease()
{
    for (int& boundary : m_Boundaries)
        boundary = 0;
    m_Names.Clear();
    m_Descriptors.Clear();
    m_Values.Clear();
}

SharedMaterialData::SharedMaterialData()
    : ThreadSharedObject(kMemMaterial), sheet(kMemMaterial), disabledPasses(kMemMaterial)
{
}

SharedMaterialData::SharedMaterialData(const SharedMaterialData& other)
    : ThreadSharedObject(other.GetMemoryLabel()), shader(other.shader), sheet(kMemMaterial),
      keywords(other.keywords), shadowCasterHash(other.shadowCasterHash),
      stateHash(other.stateHash), flags(other.flags), materialInstanceId(other.materialInstanceId),
      disabledPasses(other.disabledPasses), tagOverrides(other.tagOverrides)
{
    sheet.CopyFrom(other.sheet);
}

SharedMaterialData::~SharedMaterialData()
{
    delete m_KeptValueStreams;
}

PassValueStreams& SharedMaterialData::KeptValueStreams()
{
    if (m_KeptValueStreams == nullptr)
        m_KeptValueStreams = new PassValueStreams();
    return *m_KeptValueStreams;
}

void SharedMaterialData::ForgetKeptValueStreams()
{
    if (m_KeptValueStreams != nullptr)
        m_KeptValueStreams->Forget();
}

void SharedMaterialData::SetTagOverride(std::int32_t tagId, std::int32_t valueId)
{
    auto at = std::lower_bound(tagOverrides.begin(), tagOverrides.end(), tagId,
                               [](const auto& pair, std::int32_t id) { return pair.first < id; });
    const bool present = at != tagOverrides.end() && at->first == tagId;
    if (valueId <= 0)
    {
        if (present)
            tagOverrides.erase(at);
        return;
    }
    if (present)
        at->second = valueId;
    else
        tagOverrides.insert(at, {tagId, valueId});
}

std::int32_t SharedMaterialData::FindTagOverride(std::int32_t tagId) const
{
    auto at = std::lower_bound(tagOverrides.begin(), tagOverrides.end(), tagId,
                               [](const auto& pair, std::int32_t id) { return pair.first < id; });
    return at != tagOverrides.end() && at->first == tagId ? at->second : -1;
}
