#include "Runtime/Core/Utilities/ModuleInterfaces.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
struct InterfaceSlot
{
    const char* name;
    void (*set)(void* value);
    void* (*get)();
};

const InterfaceSlot kSlots[] = {
    {"IAnimation", [](void* p) { SetIAnimationInterface(static_cast<IAnimation*>(p)); },
     [] { return static_cast<void*>(GetIAnimationInterface()); }},
    {"IAnimationStateNetworkProvider",
     [](void* p) {
         SetIAnimationStateNetworkProviderInterface(
             static_cast<IAnimationStateNetworkProvider*>(p));
     },
     [] { return static_cast<void*>(GetIAnimationStateNetworkProviderInterface()); }},
    {"IAudio", [](void* p) { SetIAudioInterface(static_cast<IAudio*>(p)); },
     [] { return static_cast<void*>(GetIAudioInterface()); }},
    {"ICloth", [](void* p) { SetIClothInterface(static_cast<ICloth*>(p)); },
     [] { return static_cast<void*>(GetIClothInterface()); }},
    {"IEnlighten", [](void* p) { SetIEnlightenInterface(static_cast<IEnlighten*>(p)); },
     [] { return static_cast<void*>(GetIEnlightenInterface()); }},
    {"IIMGUI", [](void* p) { SetIIMGUIInterface(static_cast<IIMGUI*>(p)); },
     [] { return static_cast<void*>(GetIIMGUIInterface()); }},
    {"IParticleSystem",
     [](void* p) { SetIParticleSystemInterface(static_cast<IParticleSystem*>(p)); },
     [] { return static_cast<void*>(GetIParticleSystemInterface()); }},
    {"IPhysics", [](void* p) { SetIPhysicsInterface(static_cast<IPhysics*>(p)); },
     [] { return static_cast<void*>(GetIPhysicsInterface()); }},
    {"IPhysics2D", [](void* p) { SetIPhysics2DInterface(static_cast<IPhysics2D*>(p)); },
     [] { return static_cast<void*>(GetIPhysics2DInterface()); }},
    {"IRaycast", [](void* p) { SetIRaycastInterface(static_cast<IRaycast*>(p)); },
     [] { return static_cast<void*>(GetIRaycastInterface()); }},
    {"ITerrainManager",
     [](void* p) { SetITerrainManagerInterface(static_cast<ITerrainManager*>(p)); },
     [] { return static_cast<void*>(GetITerrainManagerInterface()); }},
    {"ITerrainPhysics",
     [](void* p) { SetITerrainPhysicsInterface(static_cast<ITerrainPhysics*>(p)); },
     [] { return static_cast<void*>(GetITerrainPhysicsInterface()); }},
    {"ITextRendering",
     [](void* p) { SetITextRenderingInterface(static_cast<TextRendering::ITextRendering*>(p)); },
     [] { return static_cast<void*>(GetITextRenderingInterface()); }},
    {"IUmbra", [](void* p) { SetIUmbraInterface(static_cast<IUmbra*>(p)); },
     [] { return static_cast<void*>(GetIUmbraInterface()); }},
    {"IVRDevice", [](void* p) { SetIVRDeviceInterface(static_cast<IVRDevice*>(p)); },
     [] { return static_cast<void*>(GetIVRDeviceInterface()); }},
    {"IVehicles", [](void* p) { SetIVehiclesInterface(static_cast<IVehicles*>(p)); },
     [] { return static_cast<void*>(GetIVehiclesInterface()); }},
    {"IVideo", [](void* p) { SetIVideoInterface(static_cast<IVideo*>(p)); },
     [] { return static_cast<void*>(GetIVideoInterface()); }},
};

void* FakeInterface(size_t index)
{
    return reinterpret_cast<void*>(uintptr_t(0x1000 + 0x10 * index));
}

TEST(ModuleInterfaces, EverySlotKeepsItsOwnValueUntilEmptied)
{
    for (const InterfaceSlot& slot : kSlots)
        EXPECT_EQ(slot.get(), nullptr) << slot.name;
    for (size_t i = 0; i < std::size(kSlots); ++i)
        kSlots[i].set(FakeInterface(i));
    for (size_t i = 0; i < std::size(kSlots); ++i)
        EXPECT_EQ(kSlots[i].get(), FakeInterface(i)) << kSlots[i].name;
    for (const InterfaceSlot& slot : kSlots)
    {
        slot.set(nullptr);
        EXPECT_EQ(slot.get(), nullptr) << slot.name;
    }
}
} // namespace
