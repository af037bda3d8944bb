#pragma once

#include <cstdint>

// Run-time flag bits of a procedural material's data record.
enum SubstanceMaterialFlags : std::uint32_t
{
    kSubstanceAnimated = 0x4,
    kSubstanceTexturesShared = 0x8,
    kSubstanceSpecialInputsLinked = 0x20,
    kSubstanceExplicitRequest = 0x40,
    kSubstanceStoreLinkedData = 0x80,
    kSubstanceReloadMarked = 0x200,
    kSubstanceBroken = 0x800,
    kSubstanceReadable = 0x1000,
    kSubstanceCacheWritten = 0x10000,
    kSubstanceInputsModified = 0x20000,
    kSubstanceFrozen = 0x40000,
    kSubstanceNeedsFullGeneration = 0x80000,
};

// When a procedural material is generated and whether it keeps an output cache.
enum SubstanceLoadingBehavior : std::int32_t
{
    kSubstanceOnDemand = 0,
    kSubstanceGenerateAtLoad = 1,
    kSubstanceBaked = 2,
    kSubstanceBakeAndDiscard = 3,
    kSubstanceGenerateAtLoadCached = 4,
    kSubstanceOnDemandCached = 5,
};

inline bool IsCachedLoadingBehavior(std::int32_t behavior)
{
    return behavior == kSubstanceGenerateAtLoadCached || behavior == kSubstanceOnDemandCached;
}
