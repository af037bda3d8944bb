#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/PlayerSettingsTypes.h"

#include <cstdint>
#include <vector>

// The settings fixed when the game was built: product identity, orientation and rotation
// rules, rendering, logging, audio-session and VR options and the cloud identity. A global game
// manager in manager slot 0, loaded before graphics exist. Every stored field of every target
// platform is kept and transferred in its stored order, also those this player never reads;
// the members are named after their stored fields. Main thread only.
class PlayerSettings : public GlobalGameManager
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr int kStackTraceTypeCount = 6;

    PlayerSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode);
    // Registers the former names of renamed fields.
    static void InitializeClass();

    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ResetAfterAdd() override {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // 0 gamma, 1 linear.
    std::int32_t ColorSpace() const { return m_ActiveColorSpace; }
    // Orientation index 0 to 3 (portrait, upside down, landscape right, landscape left);
    // another index logs "orientation out of range" and answers false.
    bool GetAutorotationAllowed(int orientation) const;
    // The audio kit's session mode: 4 prepared for recording, 2 muting other audio, else 1.
    int AudioSessionMode() const;
    bool DefersSystemGesturesOnEdge(std::int32_t edgeBit) const
    {
        return (deferSystemGesturesMode & edgeBit) != 0;
    }
    // "force-gfx-jobs": "native", "legacy", "off" or any other value.
    void ApplyForceGraphicsJobs(const char* value);

    PlayerSettingsGUID productGUID;
    bool AndroidProfiler;
    std::int32_t defaultScreenOrientation;
    std::int32_t targetDevice;
    bool useOnDemandResources;
    std::int32_t accelerometerFrequency;
    basic_string companyName;
    basic_string productName;
    Texture2DReference defaultCursor;
    Vector2f cursorHotspot;
    // The start-up presentation block, kept but not used here.
    ColorRGBA m_SplashScreenBackgroundColor;
    bool m_ShowVeltaSplashScreen;
    bool m_ShowVeltaSplashLogo;
    float m_SplashScreenOverlayOpacity;
    std::int32_t m_SplashScreenAnimation;
    std::int32_t m_SplashScreenLogoStyle;
    std::int32_t m_SplashScreenDrawMode;
    float m_SplashScreenBackgroundAnimationZoom;
    float m_SplashScreenLogoAnimationZoom;
    float m_SplashScreenBackgroundLandscapeAspect;
    float m_SplashScreenBackgroundPortraitAspect;
    Rectf m_SplashScreenBackgroundLandscapeUvs;
    Rectf m_SplashScreenBackgroundPortraitUvs;
    std::vector<SplashScreenLogo> m_SplashScreenLogos;
    Texture2DReference m_SplashScreenBackgroundLandscape;
    Texture2DReference m_SplashScreenBackgroundPortrait;
    Texture2DReference m_VirtualRealitySplashScreen;
    Texture2DReference m_HolographicTrackingLossScreen;
    std::int32_t defaultScreenWidth;
    std::int32_t defaultScreenHeight;
    std::int32_t defaultScreenWidthWeb;
    std::int32_t defaultScreenHeightWeb;
    std::int32_t m_StereoRenderingPath;
    std::int32_t m_ActiveColorSpace;
    bool m_MTRendering;
    bool m_MobileMTRendering;
    std::vector<std::int32_t> m_StackTraceTypes;
    std::int32_t iosShowActivityIndicatorOnLoading;
    std::int32_t androidShowActivityIndicatorOnLoading;
    std::int32_t tizenShowActivityIndicatorOnLoading;
    std::int32_t iosAppInBackgroundBehavior;
    std::int32_t displayResolutionDialog;
    bool iosAllowHTTPDownload;
    bool allowedAutorotateToPortrait;
    bool allowedAutorotateToPortraitUpsideDown;
    bool allowedAutorotateToLandscapeRight;
    bool allowedAutorotateToLandscapeLeft;
    bool useOSAutorotation;
    bool use32BitDisplayBuffer;
    bool disableDepthAndStencilBuffers;
    bool defaultIsFullScreen;
    bool defaultIsNativeResolution;
    bool runInBackground;
    bool captureSingleScreen;
    bool muteOtherAudioSources;
    bool prepareIOSForRecording;
    std::int32_t deferSystemGesturesMode;
    bool hideHomeButton;
    bool submitAnalytics;
    bool usePlayerLog;
    bool bakeCollisionMeshes;
    bool forceSingleInstance;
    bool resizableWindow;
    bool useMacAppStoreValidation;
    basic_string macAppStoreCategory;
    bool gpuSkinning;
    bool graphicsJobs;
    bool xboxPIXTextureCapture;
    bool xboxEnableAvatar;
    bool xboxEnableKinect;
    bool xboxEnableKinectAutoTracking;
    bool xboxEnableFitness;
    bool visibleInBackground;
    bool allowFullscreenSwitch;
    std::int32_t graphicsJobMode;
    std::int32_t macFullscreenMode;
    std::int32_t d3d9FullscreenMode;
    std::int32_t d3d11FullscreenMode;
    std::uint32_t xboxSpeechDB;
    bool xboxEnableHeadOrientation;
    bool xboxEnableGuest;
    bool xboxEnablePIXSampling;
    bool n3dsDisableStereoscopicView;
    bool n3dsEnableSharedListOpt;
    bool n3dsEnableVSync;
    bool ignoreAlphaClear;
    std::int32_t xboxOneResolution;
    std::int32_t xboxOneSResolution;
    std::int32_t xboxOneXResolution;
    std::int32_t xboxOneQuenixLoggingLevel;
    std::int32_t xboxOneLoggingLevel;
    std::int32_t videoMemoryForVertexBuffers;
    std::int32_t psp2PowerMode;
    bool psp2AcquireBGM;
    std::int32_t wiiUTVResolution;
    std::int32_t wiiUGamePadMSAA;
    bool wiiUSupportsNunchuk;
    bool wiiUSupportsClassicController;
    bool wiiUSupportsBalanceBoard;
    bool wiiUSupportsMotionPlus;
    bool wiiUSupportsProController;
    bool wiiUAllowScreenCapture;
    std::int32_t wiiUControllerCount;
    AspectRatios m_SupportedAspectRatios;
    basic_string bundleVersion;
    std::vector<ObjectReference> preloadedAssets;
    std::int32_t metroInputSource;
    bool m_HolographicPauseOnTrackingLoss;
    bool xboxOneDisableKinectGpuReservation;
    bool xboxOneEnable7thCore;
    VRSettings vrSettings;
    bool protectGraphicsMemory;
    bool useHDRDisplay;
    basic_string cloudProjectId;
    basic_string projectName;
    basic_string organizationId;
    bool cloudEnabled;
    bool enableNewInputSystem;

protected:
    ~PlayerSettings() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferSplashScreen(TransferFunction& transfer);
};

// The manager in slot 0; PlayerSettingsExists tells whether it is there yet.
PlayerSettings* GetPlayerSettingsInstance();
bool PlayerSettingsExists();
// "m_ActiveColorSpace", or -1 when no settings exist.
std::int32_t GetActiveColorSpaceSetting();

// Enters "PlayerSettings" (persistent class id 129, base GlobalGameManager) into the type
// registry with its class initialization hook.
void RegisterPlayerSettingsClass();
