#include "Runtime/Core/Utilities/ModuleInterfaces.h"

namespace
{
IAnimation* g_IAnimationInterface = nullptr;
IAnimationStateNetworkProvider* g_IAnimationStateNetworkProviderInterface = nullptr;
IAudio* g_IAudioInterface = nullptr;
ICloth* g_IClothInterface = nullptr;
IEnlighten* g_IEnlightenInterface = nullptr;
IIMGUI* g_IIMGUIInterface = nullptr;
IParticleSystem* g_IParticleSystemInterface = nullptr;
IPhysics* g_IPhysicsInterface = nullptr;
IPhysics2D* g_IPhysics2DInterface = nullptr;
IRaycast* g_IRaycastInterface = nullptr;
ITerrainManager* g_ITerrainManagerInterface = nullptr;
ITerrainPhysics* g_ITerrainPhysicsInterface = nullptr;
TextRendering::ITextRendering* g_ITextRenderingInterface = nullptr;
IUmbra* g_IUmbraInterface = nullptr;
IVRDevice* g_IVRDeviceInterface = nullptr;
IVehicles* g_IVehiclesInterface = nullptr;
IVideo* g_IVideoInterface = nullptr;
} // namespace

IAnimation* GetIAnimationInterface()
{
    return g_IAnimationInterface;
}

void SetIAnimationInterface(IAnimation* value)
{
    g_IAnimationInterface = value;
}

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProviderInterface()
{
    return g_IAnimationStateNetworkProviderInterface;
}

void SetIAnimationStateNetworkProviderInterface(IAnimationStateNetworkProvider* value)
{
    g_IAnimationStateNetworkProviderInterface = value;
}

IAudio* GetIAudioInterface()
{
    return g_IAudioInterface;
}

void SetIAudioInterface(IAudio* value)
{
    g_IAudioInterface = value;
}

ICloth* GetIClothInterface()
{
    return g_IClothInterface;
}

void SetIClothInterface(ICloth* value)
{
    g_IClothInterface = value;
}

IEnlighten* GetIEnlightenInterface()
{
    return g_IEnlightenInterface;
}

void SetIEnlightenInterface(IEnlighten* value)
{
    g_IEnlightenInterface = value;
}

IIMGUI* GetIIMGUIInterface()
{
    return g_IIMGUIInterface;
}

void SetIIMGUIInterface(IIMGUI* value)
{
    g_IIMGUIInterface = value;
}

IParticleSystem* GetIParticleSystemInterface()
{
    return g_IParticleSystemInterface;
}

void SetIParticleSystemInterface(IParticleSystem* value)
{
    g_IParticleSystemInterface = value;
}

IPhysics* GetIPhysicsInterface()
{
    return g_IPhysicsInterface;
}

void SetIPhysicsInterface(IPhysics* value)
{
    g_IPhysicsInterface = value;
}

IPhysics2D* GetIPhysics2DInterface()
{
    return g_IPhysics2DInterface;
}

void SetIPhysics2DInterface(IPhysics2D* value)
{
    g_IPhysics2DInterface = value;
}

IRaycast* GetIRaycastInterface()
{
    return g_IRaycastInterface;
}

void SetIRaycastInterface(IRaycast* value)
{
    g_IRaycastInterface = value;
}

ITerrainManager* GetITerrainManagerInterface()
{
    return g_ITerrainManagerInterface;
}

void SetITerrainManagerInterface(ITerrainManager* value)
{
    g_ITerrainManagerInterface = value;
}

ITerrainPhysics* GetITerrainPhysicsInterface()
{
    return g_ITerrainPhysicsInterface;
}

void SetITerrainPhysicsInterface(ITerrainPhysics* value)
{
    g_ITerrainPhysicsInterface = value;
}

TextRendering::ITextRendering* GetITextRenderingInterface()
{
    return g_ITextRenderingInterface;
}

void SetITextRenderingInterface(TextRendering::ITextRendering* value)
{
    g_ITextRenderingInterface = value;
}

IUmbra* GetIUmbraInterface()
{
    return g_IUmbraInterface;
}

void SetIUmbraInterface(IUmbra* value)
{
    g_IUmbraInterface = value;
}

IVRDevice* GetIVRDeviceInterface()
{
    return g_IVRDeviceInterface;
}

void SetIVRDeviceInterface(IVRDevice* value)
{
    g_IVRDeviceInterface = value;
}

IVehicles* GetIVehiclesInterface()
{
    return g_IVehiclesInterface;
}

void SetIVehiclesInterface(IVehicles* value)
{
    g_IVehiclesInterface = value;
}

IVideo* GetIVideoInterface()
{
    return g_IVideoInterface;
}

void SetIVideoInterface(IVideo* value)
{
    g_IVideoInterface = value;
}
