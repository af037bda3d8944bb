#include "Runtime/Player/ModuleClassRegistration.h"

#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraOverlayClassRegistration.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/LowerResBlitTexture.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/LightProbeGroup.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/Projector.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/Renderers/RendererClassRegistration.h"
#include "Runtime/Objects/Scenes/PreloadData.h"
#include "Runtime/Physics2D/Physics2DClassRegistration.h"
#include "Runtime/Physics3D/PhysicsClassRegistration.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Terrain/TerrainClassRegistration.h"
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Quenix/QuenixClassRegistration.h"
#include "Runtime/Storage/AssetBundles/AssetBundleClassRegistration.h"
#include "Runtime/Text/TextClassRegistration.h"
#include "Runtime/Textures/Procedural/ProceduralClassRegistration.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/UI/CanvasClassRegistration.h"

namespace
{
// Each module's class registration: its class descriptors and type records. A module that is
// not part of the build yet registers nothing; its routine gives way to the one generated from
// the module library's class list when the module lands.

void RegisterParticleSystemModuleClasses() {}

void RegisterLegacyParticlesModuleClasses() {}

void RegisterTerrainModuleClasses() {}

void RegisterNavigationModuleClasses() {}

void RegisterTerrainColliderModuleClasses() {}

void RegisterConnectSettingsModuleClasses() {}

void RegisterAdsModuleClasses() {}

void RegisterCloudWebServicesModuleClasses() {}

void RegisterAnalyticsModuleClasses() {}

void RegisterCrashAndPerformanceReportingModuleClasses() {}

void RegisterVideoTexturesModuleClasses() {}

void RegisterOcclusionCullingSettingsModuleClasses() {}

void RegisterVideoModuleClasses() {}

void RegisterWheelColliderModuleClasses() {}

void RegisterClothModuleClasses() {}

// In this order; runtime indices are assigned by name afterwards, so nothing depends on it.
constexpr void (*kModuleClassRegistrations[])() = {
    &RegisterCanvasUIModuleClasses,  // canvas UI: UI::CanvasRenderer, UI::CanvasGroup, UI::Canvas
    &RegisterAnimationClasses,       // animation
    &RegisterParticleSystemModuleClasses,               // particle system
    &RegisterLegacyParticlesModuleClasses,              // legacy particles
    &RegisterTerrainModuleClasses,                      // terrain
    &RegisterNavigationModuleClasses,                   // navigation
    &RegisterTerrainColliderModuleClasses,              // terrain collider
    &RegisterPhysicsClasses,                            // 3D physics
    &RegisterPhysics2DClasses,                          // 2D physics
    &RegisterConnectSettingsModuleClasses,              // connect settings
    &RegisterAdsModuleClasses,                          // ads
    &RegisterCloudWebServicesModuleClasses,             // cloud web services
    &RegisterAnalyticsModuleClasses,                    // analytics manager
    &RegisterCrashAndPerformanceReportingModuleClasses, // crash reporting and performance reporting
                                                        // managers
    &RegisterAudioClasses,                              // audio
    &RegisterVideoTexturesModuleClasses, // video textures: BaseVideoTexture, WebCamTexture
    &RegisterTextRenderingModuleClasses, // text rendering
    &RegisterOcclusionCullingSettingsModuleClasses, // occlusion culling settings
    &RegisterVideoModuleClasses,                    // video
    &RegisterWheelColliderModuleClasses,            // wheel collider
    &RegisterClothModuleClasses,                    // cloth
    &RegisterInputManagerClass,                     // the player's input manager
    &RegisterPlayerSettingsClass,                   // the player settings
    &RegisterResourceManagerClass,                  // the resource manager
    &RegisterRuntimeInitializeOnLoadManagerClass,   // the runtime initialize-on-load manager
    &RegisterQuenixManagerClass,                    // the scripting manager
    &RegisterTimeManagerClass,                      // the time manager
    &RegisterPreloadDataClass,                      // the preload data of scenes and managers
    &RegisterAssetBundleClasses,                    // asset bundles and their manifest
    &RegisterGraphicsSettingsClass,                 // the graphics settings
    &RegisterQualitySettingsClass,                  // the quality settings
    &RegisterQuenixClasses,                         // script assets and script behaviours
    &RegisterShaderClasses,                         // shaders
    &RegisterLightmapSettingsClass,                 // the lightmap settings of the scenes
    &RegisterLightProbeGroupClass,                  // light probe groups
    &RegisterLightClass,                            // lights
    &RegisterProjectorClass,                        // projectors
    &RegisterRenderSettingsClass,                   // the render settings of the scenes
    &RegisterTextureClasses,                        // textures
    &RegisterProceduralClasses,                     // procedural materials, textures, archives
    &RegisterLowerResBlitTextureClass,              // the screen's lower-resolution blit texture
    &RegisterMeshClasses,                           // meshes
    &RegisterRendererClasses,                       // mesh filters, renderers, sorting groups
    &RegisterCameraClass,                           // cameras
    &RegisterCameraOverlayClasses,                  // the GUI layer, its elements and glows
    &RegisterTerrainClasses,                        // terrain data and terrains
};
} // namespace

void RegisterModuleClasses()
{
    for (void (*registerClasses)() : kModuleClassRegistrations)
        registerClasses();
}
