#pragma once

#include "Runtime/Physics3D/CastFilter.h"

#include <cstddef>

// Gathers the shapes a broad-phase overlap visits into the caller's buffer, up to its size,
// and answers no hit so that the kit reports nothing itself.
class CollectBroadphaseTerrain final : public CastFilter
{
public:
    struct Entry
    {
        Velta::Kit::KitRigidActor* actor = nullptr;
        Velta::Kit::KitShape* shape = nullptr;
        std::uint32_t faceIndex = 0xFFFFFFFFu;
    };

    CollectBroadphaseTerrain(std::uint32_t layerMask, QueryTriggerInteraction triggers,
                             Entry* buffer, std::size_t capacity);
    Velta::Kit::KitQueryHitType preFilter(const Velta::Kit::KitFilterData& queryData,
                                          const Velta::Kit::KitShape& shape,
                                          const Velta::Kit::KitRigidActor& actor) override;
    std::size_t Count() const { return m_Count; }

private:
    Entry* m_Buffer;
    std::size_t m_Capacity;
    std::size_t m_Count = 0;
};
