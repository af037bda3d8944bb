#pragma once

#include "Runtime/Web/Multiplayer/NetBitStream.h"

#include <cstdint>
#include <string>
#include <vector>

// Names a network view across a networked game: a scene view ID (fixed when the scene was made,
// qualified by the level prefix of the level that loaded it) or an allocated view ID handed out
// from the server's batches. The all-zero value is the unassigned ID.
struct NetworkViewID
{
    enum Type : uint32_t
    {
        kAllocated = 0,
        kScene = 1
    };

    uint32_t levelPrefix = 0;
    uint32_t m_ID = 0;
    uint32_t m_Type = kAllocated;

    static NetworkViewID Scene(uint32_t id, uint32_t prefix) { return {prefix, id, kScene}; }
    static NetworkViewID Allocated(uint32_t id) { return {0, id, kAllocated}; }

    bool IsScene() const { return m_Type == kScene; }
    bool IsUnassigned() const { return levelPrefix == 0 && m_ID == 0 && m_Type == 0; }
    bool operator==(const NetworkViewID& other) const
    {
        return levelPrefix == other.levelPrefix && m_ID == other.m_ID && m_Type == other.m_Type;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }
    bool operator<(const NetworkViewID& other) const;

    // The 16 or 32-bit form. IDs that have no form (scene ids above 16383, prefixes above 32767,
    // allocated ids above 536870911) write nothing and answer false.
    bool WriteCompact(NetBitStream& stream) const;
    // Answers false, leaving the ID all zero, when the stream holds too few bits. The 64-bit
    // marker yields a zero ID of the marked type, read no further.
    bool ReadCompact(NetBitStream& stream);

    // "SceneID: %u Level Prefix: %u" or "AllocatedID: %u".
    std::string ToText() const;
};

// Hands out and tracks the view-ID batches. Batch b covers the allocated ids b x batchSize up to
// (b + 1) x batchSize - 1.
class NetworkViewIDAllocator
{
public:
    struct Range
    {
        uint32_t first;
        uint32_t count;
    };

    void Initialize(uint32_t batchSize, uint32_t minimumAvailable, int serverPlayer, int ownPlayer);
    // Server side: gives the next batch to the player and answers its number.
    uint32_t AllocateBatch(int player);
    // Client side: records a batch this peer received.
    void AddBatch(uint32_t batch);
    // The player that owns the view ID, or -1 when a server gave out no such batch.
    int FindOwner(const NetworkViewID& id) const;

    uint32_t BatchSize() const { return m_BatchSize; }
    uint32_t MinimumAvailable() const { return m_MinimumAvailable; }
    int OwnPlayer() const { return m_OwnPlayer; }
    int ServerPlayer() const { return m_ServerPlayer; }
    const std::vector<uint32_t>& BatchOwners() const { return m_BatchOwners; }
    const std::vector<uint32_t>& OwnBatches() const { return m_OwnBatches; }
    const std::vector<Range>& AvailableRanges() const { return m_AvailableRanges; }

private:
    std::vector<uint32_t> m_BatchOwners;
    std::vector<uint32_t> m_OwnBatches;
    std::vector<Range> m_AvailableRanges;
    uint32_t m_BatchSize = 50;
    uint32_t m_MinimumAvailable = 100;
    int m_OwnPlayer = -1;
    int m_ServerPlayer = 0;
};
