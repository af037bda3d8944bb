#include "Runtime/Shaders/DynamicPropertySheet.h"

#include "Runtime/Core/Math/Vector4.h"

#include <cstring>

DynamicPropertySheet::DynamicPropertySheet(MemLabelIdentifier label)
    : ShaderPropertySheet(label), m_Pending(label)
{
}

void DynamicPropertySheet::QueueVectorValue(std::int32_t nameId, const Vector4f& value)
{
    QueueValue(kSectionVectors, nameId, value.GetPtr());
}

void DynamicPropertySheet::QueueValue(Section section, std::int32_t nameId, const void* value)
{
    if (section > kSectionMatrices || value == nullptr)
        return;
    const std::size_t offset = m_Values.size();
    const auto bytes = static_cast<std::size_t>(ElementSize(section));
    if (offset + bytes > kOffsetMask)
        return;
    m_Values.Resize(offset + bytes);
    std::memcpy(m_Values.data() + offset, value, bytes);
    m_Pending.PushBack({section, nameId, static_cast<std::uint32_t>(offset) | (1u << kCountShift)});
}

void DynamicPropertySheet::CommitPendingProperties()
{
    constexpr int kQueuedKinds = 3;
    int added[kQueuedKinds] = {};
    for (const PendingProperty& pending : m_Pending)
        ++added[pending.section];
    const int oldCount = static_cast<int>(m_Names.size());
    const int total = oldCount + static_cast<int>(m_Pending.size());
    m_Names.Resize(static_cast<std::size_t>(total));
    m_Descriptors.Resize(static_cast<std::size_t>(total));

    // The new start of every kind's run and where each queued kind's entries go.
    int newStart[kSectionCount] = {};
    int insertAt[kQueuedKinds] = {};
    int running = 0;
    for (int kind = 0; kind < kSectionCount; ++kind)
    {
        newStart[kind] = running;
        running += m_Boundaries[kind + 1] - m_Boundaries[kind];
        if (kind < kQueuedKinds)
        {
            insertAt[kind] = running;
            running += added[kind];
        }
    }
    // Runs only move up: copying each from its end never overwrites what is still to move.
    for (int kind = kSectionCount - 1; kind >= 0; --kind)
    {
        const int oldStart = m_Boundaries[kind];
        const int length = m_Boundaries[kind + 1] - oldStart;
        if (length == 0 || newStart[kind] == oldStart)
            continue;
        for (int i = length - 1; i >= 0; --i)
        {
            m_Names[newStart[kind] + i] = m_Names[oldStart + i];
            m_Descriptors[newStart[kind] + i] = m_Descriptors[oldStart + i];
        }
    }
    m_Boundaries[1] += added[0];
    m_Boundaries[2] += added[0] + added[1];
    for (int boundary = 3; boundary <= kSectionCount; ++boundary)
        m_Boundaries[boundary] += added[0] + added[1] + added[2];
    for (const PendingProperty& pending : m_Pending)
    {
        const int at = insertAt[pending.section]++;
        m_Names[at] = pending.nameId;
        m_Descriptors[at] = pending.descriptor;
    }
    m_Pending.Resize(0);
}
