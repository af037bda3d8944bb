#pragma once

#include "Runtime/Core/Math/Rect.h"

#include <cstdint>
#include <vector>

class Camera;
class RenderTexture;
struct RenderSurfaceBase;

// Where a stack of cameras renders.
enum CameraStackTargetType : std::int32_t
{
    kStackTargetIntermediate = 0,
    kStackTargetCameraTarget = 1,
    kStackTargetBackBuffer = 2,
    kStackTargetStereoIntermediate = 3,
    kStackTargetStereoEyeTextures = 4,
    kStackTargetStereoTextureArray = 5,
};

// How a stereo device renders both eyes in one pass (IVRDevice::GetSinglePassStereoMode).
enum SinglePassStereoMode : std::int32_t
{
    kSinglePassStereoNone = 0,
    kSinglePassStereoSideBySide = 2,
    kSinglePassStereoTextureArray = 5,
};

// What cameras must share to draw into the same place one after another.
struct CameraStackProperties
{
    Rectf viewport;
    RenderTexture* targetTexture = nullptr;
    RenderSurfaceBase* colorSurfaces[8] = {};
    RenderSurfaceBase* depthSurface = nullptr;
    std::int32_t targetDisplay = 0;
    // Colour surfaces that are set and are not the back buffer (not compared).
    std::int32_t offscreenColorCount = 0;
    bool stereo = false;

    static CameraStackProperties Of(const Camera& camera);
    bool operator==(const CameraStackProperties& other) const;
    bool operator!=(const CameraStackProperties& other) const { return !(*this == other); }
};

struct CameraStack
{
    std::vector<Camera*> cameras;
    bool needsIntermediate = false;
    bool hdr = false;
    bool deferred = false;
    bool msaa = false;
    bool hasCommandBuffers = false;
    CameraStackProperties properties;
};

// Groups the enabled cameras of the list, in order: a camera joins the previous one's stack
// when their properties are equal.
void FindCameraStacks(const std::vector<Camera*>& cameras, std::vector<CameraStack>& stacks);

// One stack's render: its target decision, its intermediate texture and its temporaries.
struct CameraStackRenderingState
{
    static constexpr int kBuiltinTextureCount = 20;

    CameraStackRenderingState() = default;
    CameraStackRenderingState(const CameraStackRenderingState&) = delete;
    CameraStackRenderingState& operator=(const CameraStackRenderingState&) = delete;
    ~CameraStackRenderingState() { ReleaseTemporaries(); }

    void InitFromStack(const CameraStack& stack, bool lastOfFrame);
    void InitFromCamera(Camera& camera);
    // The texture the current camera renders into (null: the back buffer).
    RenderTexture* GetTargetForCamera();
    // Where the stack's image ends: null for the back buffer, else the target texture.
    RenderTexture* GetFinalTarget(bool forceIntermediate);
    bool IsLastCamera() const { return currentCamera != nullptr && currentCamera == lastCamera; }
    void SetCurrentCamera(Camera* camera) { currentCamera = camera; }
    // A camera switching between off-screen targets while it renders.
    void SetTarget(RenderTexture* texture) { properties.targetTexture = texture; }
    // Which eye of a stereo stack renders now (0 left, 1 right).
    void SetEyeIndex(int eye) { currentEye = eye; }
    RenderTexture* GetTemporaryBuiltinTexture(int type, int width, int height, int depthFormat,
                                              int colorFormat, int antiAliasing);
    void ReleaseTemporaries();

    RenderTexture* builtinTextures[kBuiltinTextureCount] = {};
    RenderTexture* intermediate = nullptr;
    // A stereo stack's intermediates, one per eye (types 3 and 5; multisampled for type 5).
    RenderTexture* eyeIntermediates[2] = {};
    int currentEye = 0;
    std::int32_t targetType = kStackTargetBackBuffer;
    Camera* currentCamera = nullptr;
    Camera* firstCamera = nullptr;
    Camera* lastCamera = nullptr;
    CameraStackProperties properties;
    bool needsIntermediate = false;
    bool hdr = false;
    bool deferred = false;
    bool msaa = false;
    bool lastStackOfFrame = true;
    bool hasCommandBuffers = false;
    // The last camera's final image filters wrote the final target: no resolve after it.
    bool finalTargetWritten = false;

private:
    void DecideTargetType();
    RenderTexture* EyeIntermediate();
};

// The target type of a stack from its flags and properties.
std::int32_t ChooseStackTargetType(const CameraStackProperties& properties, bool needsIntermediate,
                                   bool hdr, bool deferred);
// The samples of a stack's multisampled targets: the quality level's anti-aliasing (1 to 8),
// 1 without multisampling support.
int GetStackAntiAliasing();
// The colour format of intermediate targets: an HDR format where the tier allows it, else the
// default.
int ChooseStackColorFormat(bool hdr, bool deferred, int flags);

// A one-camera stack made current for the scope; the previous current camera and stack come
// back at its end.
class ScopedCameraStack
{
public:
    explicit ScopedCameraStack(Camera& camera);
    ~ScopedCameraStack();
    ScopedCameraStack(const ScopedCameraStack&) = delete;
    ScopedCameraStack& operator=(const ScopedCameraStack&) = delete;
    CameraStackRenderingState& State() { return m_State; }

private:
    CameraStackRenderingState m_State;
    Camera* m_SavedCamera;
    CameraStackRenderingState* m_SavedStack;
};
