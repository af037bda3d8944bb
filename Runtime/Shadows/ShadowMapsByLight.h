#pragma once

#include "Runtime/Shadows/ShadowReceiver.h"

#include <cstdint>
#include <vector>

// A camera's shadow maps of one render, by light: the render loop records each map it
// renders and looks it up for the receivers; at the end of the render the maps go back to the
// temporary pool.
class ShadowMapsByLight
{
public:
    ~ShadowMapsByLight() { ReleaseMaps(); }

    // Null when the light has no map this render.
    const ShadowMapRecord* Find(std::int32_t lightInstanceId) const;
    // Replaces the light's earlier record (its map released).
    void Record(std::int32_t lightInstanceId, const ShadowMapRecord& record);
    // Every map back to the pool; the cache is empty afterwards.
    void ReleaseMaps();
    std::size_t Count() const { return m_Entries.size(); }

private:
    struct Entry
    {
        std::int32_t lightInstanceId;
        ShadowMapRecord record;
    };
    std::vector<Entry> m_Entries;
};
