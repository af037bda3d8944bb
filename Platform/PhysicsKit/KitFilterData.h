#pragma once

#include <cstdint>

namespace Velta::Kit
{
// Four words per shape that the scene's filter shader reads; their meaning is the host's.
struct KitFilterData
{
    std::uint32_t word0 = 0, word1 = 0, word2 = 0, word3 = 0;
};

// The kit's pair flags (what a pair solves and reports); values are the kit's own.
enum KitPairFlag : std::uint32_t
{
    kKitPairSolveContact = 1,
    kKitPairModifyContacts = 2,
    kKitPairNotifyTouchFound = 4,
    kKitPairNotifyTouchPersists = 8,
    kKitPairNotifyTouchLost = 16,
    kKitPairNotifyContactPoints = 512,
    kKitPairDetectDiscreteContact = 1024,
    kKitPairDetectCcdContact = 2048,
    kKitPairContactDefault = kKitPairSolveContact | kKitPairDetectDiscreteContact,
    kKitPairTriggerDefault =
        kKitPairNotifyTouchFound | kKitPairNotifyTouchLost | kKitPairDetectDiscreteContact,
};

enum KitFilterFlag : std::uint32_t
{
    kKitFilterDefault = 0,
    kKitFilterKill = 1,
    kKitFilterSuppress = 2,
};

// Object attributes handed to the filter shader: the kit's trigger bit.
inline constexpr std::uint32_t kKitFilterObjectTrigger = 0x20;

using KitFilterShader = std::uint32_t (*)(std::uint32_t attributes0, const KitFilterData& data0,
                                          std::uint32_t attributes1, const KitFilterData& data1,
                                          std::uint32_t& pairFlags);
} // namespace Velta::Kit
