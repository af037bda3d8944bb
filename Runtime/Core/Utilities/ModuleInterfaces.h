#pragma once

// One global slot per optional engine module interface. A module fills its slot when it
// initialises and empties it (null) when it shuts down; callers read the slot and skip the
// module's work when it is empty, so the engine runs with any subset of modules present.
// Slots are written on the main thread at start-up and shutdown only and read without locks.
// The interfaces themselves are declared with their modules.

class IAnimation;
class IAnimationStateNetworkProvider;
class IAudio;
class ICloth;
class IEnlighten;
class IIMGUI;
class IParticleSystem;
class IPhysics;
class IPhysics2D;
class IRaycast;
class ITerrainManager;
class ITerrainPhysics;
namespace TextRendering
{
class ITextRendering;
}
class IUmbra;
class IVRDevice;
class IVehicles;
class IVideo;

IAnimation* GetIAnimationInterface();
void SetIAnimationInterface(IAnimation* value);
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProviderInterface();
void SetIAnimationStateNetworkProviderInterface(IAnimationStateNetworkProvider* value);
IAudio* GetIAudioInterface();
void SetIAudioInterface(IAudio* value);
ICloth* GetIClothInterface();
void SetIClothInterface(ICloth* value);
IEnlighten* GetIEnlightenInterface();
void SetIEnlightenInterface(IEnlighten* value);
IIMGUI* GetIIMGUIInterface();
void SetIIMGUIInterface(IIMGUI* value);
IParticleSystem* GetIParticleSystemInterface();
void SetIParticleSystemInterface(IParticleSystem* value);
IPhysics* GetIPhysicsInterface();
void SetIPhysicsInterface(IPhysics* value);
IPhysics2D* GetIPhysics2DInterface();
void SetIPhysics2DInterface(IPhysics2D* value);
IRaycast* GetIRaycastInterface();
void SetIRaycastInterface(IRaycast* value);
ITerrainManager* GetITerrainManagerInterface();
void SetITerrainManagerInterface(ITerrainManager* value);
ITerrainPhysics* GetITerrainPhysicsInterface();
void SetITerrainPhysicsInterface(ITerrainPhysics* value);
TextRendering::ITextRendering* GetITextRenderingInterface();
void SetITextRenderingInterface(TextRendering::ITextRendering* value);
IUmbra* GetIUmbraInterface();
void SetIUmbraInterface(IUmbra* value);
IVRDevice* GetIVRDeviceInterface();
void SetIVRDeviceInterface(IVRDevice* value);
IVehicles* GetIVehiclesInterface();
void SetIVehiclesInterface(IVehicles* value);
IVideo* GetIVideoInterface();
void SetIVideoInterface(IVideo* value);
