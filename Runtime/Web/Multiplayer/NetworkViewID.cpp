#include "Runtime/Web/Multiplayer/NetworkViewID.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

bool NetworkViewID::operator<(const NetworkViewID& other) const
{
    return std::tie(levelPrefix, m_ID, m_Type) <
           std::tie(other.levelPrefix, other.m_ID, other.m_Type);
}

bool NetworkViewID::WriteCompact(NetBitStream& stream) const
{
    if (m_Type == kScene)
    {
        if (m_ID < 1024 && levelPrefix < 16)
        {
            stream.WriteBits(0, 2);
            stream.WriteBits(levelPrefix, 4);
            stream.WriteBits(m_ID, 10);
            return true;
        }
        if (m_ID <= 16383 && levelPrefix <= 32767)
        {
            stream.WriteBits(0x4, 3); // 1, 0, 0
            stream.WriteBits(levelPrefix, 15);
            stream.WriteBits(m_ID, 14);
            return true;
        }
        return false;
    }
    if (m_ID <= 16383)
    {
        stream.WriteBits(0x1, 2); // 0, 1
        stream.WriteBits(m_ID, 14);
        return true;
    }
    if (m_ID <= 536870911)
    {
        stream.WriteBits(0x5, 3); // 1, 0, 1
        stream.WriteBits(m_ID, 29);
        return true;
    }
    return false;
}

bool NetworkViewID::ReadCompact(NetBitStream& stream)
{
    *this = NetworkViewID();
    if (stream.BitsLeft() < 16)
        return false;
    const size_t start = stream.ReadPosition();
    bool isLong = false, marker = false, allocated = false;
    stream.ReadBit(isLong);
    stream.ReadBit(marker);
    if (!isLong)
    {
        // In the short form the second bit is the type.
        uint32_t value = 0;
        if (marker)
        {
            stream.ReadBits(14, value);
            m_ID = value;
            m_Type = kAllocated;
        }
        else
        {
            uint32_t prefix = 0;
            stream.ReadBits(4, prefix);
            stream.ReadBits(10, value);
            levelPrefix = prefix;
            m_ID = value;
            m_Type = kScene;
        }
        return true;
    }
    if (marker)
    {
        stream.ReadBit(allocated);
        m_Type = allocated ? kAllocated : kScene;
        return true;
    }
    if (stream.BitsLeft() < 30)
    {
        stream.SetReadPosition(start);
        return false;
    }
    stream.ReadBit(allocated);
    uint32_t value = 0;
    if (allocated)
    {
        stream.ReadBits(29, value);
        m_ID = value;
        m_Type = kAllocated;
    }
    else
    {
        uint32_t prefix = 0;
        stream.ReadBits(15, prefix);
        stream.ReadBits(14, value);
        levelPrefix = prefix;
        m_ID = value;
        m_Type = kScene;
    }
    return true;
}

std::string NetworkViewID::ToText() const
{
    char buffer[128];
    if (m_Type == kScene)
        std::snprintf(buffer, sizeof(buffer), "SceneID: %u Level Prefix: %u", m_ID, levelPrefix);
    else
        std::snprintf(buffer, sizeof(buffer), "AllocatedID: %u", m_ID);
    return buffer;
}

void NetworkViewIDAllocator::Initialize(uint32_t batchSize, uint32_t minimumAvailable,
                                        int serverPlayer, int ownPlayer)
{
    m_BatchSize = batchSize;
    m_MinimumAvailable = minimumAvailable;
    m_ServerPlayer = serverPlayer;
    m_OwnPlayer = ownPlayer;
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_AvailableRanges.clear();
}

uint32_t NetworkViewIDAllocator::AllocateBatch(int player)
{
    m_BatchOwners.push_back(static_cast<uint32_t>(player));
    return static_cast<uint32_t>(m_BatchOwners.size() - 1);
}

void NetworkViewIDAllocator::AddBatch(uint32_t batch)
{
    m_OwnBatches.push_back(batch);
    m_AvailableRanges.push_back({batch * m_BatchSize, m_BatchSize});
}

int NetworkViewIDAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.IsScene())
        return m_ServerPlayer;
    const uint32_t index = m_BatchSize == 0 ? 0 : id.m_ID / m_BatchSize;
    if (m_OwnBatches.empty())
        return index < m_BatchOwners.size() ? static_cast<int>(m_BatchOwners[index]) : -1;
    const bool own =
        std::find(m_OwnBatches.begin(), m_OwnBatches.end(), index) != m_OwnBatches.end();
    return own ? m_OwnPlayer : m_ServerPlayer;
}
