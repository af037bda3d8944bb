#include "Runtime/Player/ModuleRegistration.h"

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/GI/UmbraModule.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics3D/ClothModule.h"
#include "Runtime/Physics3D/PhysicsModule.h"
#include "Runtime/Physics3D/VehiclesModule.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Player/EngineCallbackSet.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/WebStream.h"
#include "Runtime/UI/CanvasRendering.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/VR/VRDeviceManager.h"
#include "Runtime/Video/VideoManager.h"
#include "Runtime/Web/WebRequestModule.h"

namespace
{
void DoNothing() {}

// Each module's start and shutdown. A module that is not part of the build yet has nothing to
// start or shut down; its routines gain their bodies when the module lands.
void InitializeNavigationModule() {}
void CleanupNavigationModule() {}

void InitializeAudioModule()
{
    InitializeAudioModuleInterface();
}
void CleanupAudioModule()
{
    CleanupAudioModuleInterface();
}

void InitializeClothModule()
{
    InitializeClothModuleInterface();
}
void CleanupClothModule()
{
    CleanupClothModuleInterface();
}

void InitializeCloudWebServicesModule() {}
void CleanupCloudWebServicesModule() {}

void InitializeCrashReportingModule() {}
void CleanupCrashReportingModule() {}

void InitializeIMGUIModule()
{
    IMGUIModule::Startup();
}
void CleanupIMGUIModule()
{
    IMGUIModule::Shutdown();
}

void InitializeLegacyParticlesCompanionModule() {}
void CleanupLegacyParticlesCompanionModule() {}

void InitializeJSONSerializationModule() {}
void CleanupJSONSerializationModule() {}

void InitializeParticleSystemModule() {}
void CleanupParticleSystemModule() {}

void InitializeLegacyParticlesModule() {}
void CleanupLegacyParticlesModule() {}

void InitializePerformanceReportingModule() {}
void CleanupPerformanceReportingModule() {}

void InitializePhysicsModule()
{
    InitializePhysicsModuleInterface();
}
void CleanupPhysicsModule()
{
    CleanupPhysicsModuleInterface();
}

void InitializePhysics2DModule()
{
    InitializePhysics2DModuleInterface();
}
void CleanupPhysics2DModule()
{
    CleanupPhysics2DModuleInterface();
}

void InitializeTerrainModule() {}
void CleanupTerrainModule() {}

void InitializeTerrainPhysicsModule() {}
void CleanupTerrainPhysicsModule() {}

void InitializeTextRenderingModule()
{
    TextRendering::InitializeTextRenderingModule();
}
void CleanupTextRenderingModule()
{
    TextRendering::CleanupTextRenderingModule();
}

void InitializeCanvasUIModule()
{
    UI::CanvasRendering::StartModule();
}
void CleanupCanvasUIModule()
{
    UI::CanvasRendering::StopModule();
}

void InitializeOcclusionCullingModule()
{
    InitializeUmbraModule();
}
void CleanupOcclusionCullingModule()
{
    CleanupUmbraModule();
}

void InitializeAdsModule() {}
void CleanupAdsModule() {}

void InitializeAnalyticsModule() {}
void CleanupAnalyticsModule() {}

void InitializeConnectServicesModule() {}
void CleanupConnectServicesModule() {}

namespace
{
// The module's frame step: script download handlers are served, and the asset bundles that
// older downloads streamed in are loaded once their data is complete.
void WebRequestFrameStep()
{
    ServeScriptDownloadHandlers();
    WebStream::FinalizeFinishedStreams();
}
} // namespace

void InitializeWebRequestModule()
{
    InitializeWebRequestModuleInterface();
    PlayerLoopSlotTable[kWebRequestPlayerLoopSlot] = &WebRequestFrameStep;
}
void CleanupWebRequestModule()
{
    PlayerLoopSlotTable[kWebRequestPlayerLoopSlot] = nullptr;
    CleanupWebRequestModuleInterface();
}

void InitializeWebRequestTransportModule() {}
void CleanupWebRequestTransportModule() {}

void InitializeVRModule()
{
    InitializeVRDeviceManagerModule();
}
void CleanupVRModule()
{
    CleanupVRDeviceManagerModule();
}

void InitializeVideoModule()
{
    InitializeVideoManagerModule();
}
void CleanupVideoModule()
{
    CleanupVideoManagerModule();
}

struct StaticallyLinkedModule
{
    void (*initialize)();
    void (*cleanup)();
};

// The order of this table is the order of the start and shutdown routines.
constexpr StaticallyLinkedModule kStaticallyLinkedModules[] = {
    {&InitializeNavigationModule, &CleanupNavigationModule},             // navigation meshes
    {&InitializeAnimationModule, &CleanupAnimationModule},               // animation
    {&InitializeAudioModule, &CleanupAudioModule},                       // audio
    {&InitializeClothModule, &CleanupClothModule},                       // cloth
    {&InitializeCloudWebServicesModule, &CleanupCloudWebServicesModule}, // cloud web services
    {&InitializeCrashReportingModule, &CleanupCrashReportingModule},     // crash reporting
    {&InitializeIMGUIModule, &CleanupIMGUIModule},                       // immediate-mode GUI
    {&InitializeLegacyParticlesCompanionModule,
     &CleanupLegacyParticlesCompanionModule}, // the module beside the legacy particles
    {&InitializeJSONSerializationModule, &CleanupJSONSerializationModule}, // JSON serialization
    {&InitializeParticleSystemModule, &CleanupParticleSystemModule},       // particle system
    {&InitializeLegacyParticlesModule, &CleanupLegacyParticlesModule},     // legacy particles
    {&InitializePerformanceReportingModule,
     &CleanupPerformanceReportingModule},                                // performance reporting
    {&InitializePhysicsModule, &CleanupPhysicsModule},                   // physics
    {&InitializePhysics2DModule, &CleanupPhysics2DModule},               // 2D physics
    {&InitializeTerrainModule, &CleanupTerrainModule},                   // terrain
    {&InitializeTerrainPhysicsModule, &CleanupTerrainPhysicsModule},     // terrain physics
    {&InitializeTextRenderingModule, &CleanupTextRenderingModule},       // text rendering
    {&InitializeCanvasUIModule, &CleanupCanvasUIModule},                 // native canvas UI
    {&InitializeOcclusionCullingModule, &CleanupOcclusionCullingModule}, // occlusion culling
    {&InitializeAdsModule, &CleanupAdsModule},                           // ads
    {&InitializeAnalyticsModule, &CleanupAnalyticsModule},               // analytics
    {&InitializeConnectServicesModule, &CleanupConnectServicesModule},   // connect services
    {&InitializeWebRequestModule, &CleanupWebRequestModule},             // web requests
    {&InitializeWebRequestTransportModule,
     &CleanupWebRequestTransportModule},                 // web transport and download handlers
    {&InitializeVRModule, &CleanupVRModule},             // VR
    {&InitializeVehiclesModule, &CleanupVehiclesModule}, // vehicles
    {&InitializeVideoModule, &CleanupVideoModule},       // video
};
} // namespace

void RegisterStaticallyLinkedModules(EngineCallbackSet& set)
{
    for (const StaticallyLinkedModule& module : kStaticallyLinkedModules)
    {
        set.preInitialize.Register(&DoNothing);
        set.initialize.Register(module.initialize);
        set.cleanup.Register(module.cleanup);
    }
}

int GetStaticallyLinkedModuleCount()
{
    return int(sizeof(kStaticallyLinkedModules) / sizeof(kStaticallyLinkedModules[0]));
}
