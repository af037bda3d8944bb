#include "Runtime/Physics3D/PhysicsFilterShader.h"

#include "Platform/PhysicsKit/KitFilterData.h"
#include "Runtime/Physics3D/PhysicsManager.h"

using namespace Velta::Kit;

std::uint32_t PhysicsFilterShader(std::uint32_t attributes0, const KitFilterData& data0,
                                  std::uint32_t attributes1, const KitFilterData& data1,
                                  std::uint32_t& pairFlags)
{
    bool ignored = false;
    if (const PhysicsManager* manager = GetPhysicsManagerInstance())
    {
        ignored = manager->GetIgnoreLayerCollision(static_cast<int>(data0.word0 & 0xFF),
                                                   static_cast<int>(data1.word0 & 0xFF)) ||
                  manager->GetIgnoreCollision(data0, data1);
    }
    if ((data0.word2 & 0x10) || ignored || (data1.word2 & 0x10))
        return kKitFilterSuppress;
    std::uint32_t flags = ((data0.word0 | data1.word0) >> 8) & 0xFFFF;
    if ((attributes0 & kKitFilterObjectTrigger) || (attributes1 & kKitFilterObjectTrigger))
        flags |= kKitPairTriggerDefault;
    else
        flags |= kKitPairContactDefault;
    const std::uint32_t w2a = data0.word2, w2b = data1.word2;
    if (((w2a & (w2b >> 2)) | (w2b & (w2a >> 2))) & 0x3FF3)
        flags |= kKitPairSolveContact | kKitPairDetectCcdContact;
    pairFlags = flags & 0xFFFF;
    return kKitFilterDefault;
}
