#include "Runtime/Camera/CameraStackRenderingState.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsSettings.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TextureFormat.h"
#include "Runtime/VR/IVRDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int kStackDepthBuffer = 2;

bool IsFloatColorFormat(int format)
{
    switch (format)
    {
    case 1: case 2: case 3: case 11: case 12: case 13: case 14: case 15: case 22:
        return true;
    default:
        return false;
    }
}

bool TierAllowsHDR()
{
    const GraphicsSettings* settings = GetGraphicsSettings();
    if (settings == nullptr)
        return true;
    const int tier = std::clamp(int(GetGraphicsCaps().activeTier), 0,
                                GraphicsSettings::kTierCount - 1);
    return settings->GetTierSettings(tier).useHDR;
}

int TierHdrMode()
{
    const GraphicsSettings* settings = GetGraphicsSettings();
    if (settings == nullptr)
        return 1;
    const int tier = std::clamp(int(GetGraphicsCaps().activeTier), 0,
                                GraphicsSettings::kTierCount - 1);
    return settings->GetTierSettings(tier).hdrMode;
}

bool IsDeferredPath(int path)
{
    return path == kRenderingPathLegacyDeferred || path == kRenderingPathDeferred;
}

RenderTexture* PooledTexture(std::int32_t id)
{
    return id != 0 ? PPtr<RenderTexture>(id).Get() : nullptr;
}

void ReleaseToPool(RenderTexture*& texture)
{
    if (texture == nullptr)
        return;
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->Release(texture->GetInstanceID());
    texture = nullptr;
}
} // namespace

CameraStackProperties CameraStackProperties::Of(const Camera& camera)
{
    CameraStackProperties properties;
    properties.viewport = camera.GetNormalizedViewportRect();
    properties.targetTexture = camera.GetTargetTexture();
    for (int i = 0; i < 8; ++i)
    {
        properties.colorSurfaces[i] = camera.GetTargetColorBuffer(i);
        if (properties.colorSurfaces[i] != nullptr && properties.colorSurfaces[i]->backBuffer == 0)
            ++properties.offscreenColorCount;
    }
    properties.depthSurface = camera.GetTargetDepthBuffer();
    properties.targetDisplay = camera.GetTargetDisplay();
    properties.stereo = camera.IsStereoEnabled();
    return properties;
}

bool CameraStackProperties::operator==(const CameraStackProperties& other) const
{
    if (targetDisplay != other.targetDisplay || stereo != other.stereo ||
        viewport != other.viewport || targetTexture != other.targetTexture ||
        depthSurface != other.depthSurface)
        return false;
    return std::equal(std::begin(colorSurfaces), std::end(colorSurfaces),
                      std::begin(other.colorSurfaces));
}

void FindCameraStacks(const std::vector<Camera*>& cameras, std::vector<CameraStack>& stacks)
{
    stacks.clear();
    for (Camera* camera : cameras)
    {
        if (camera == nullptr || !camera->GetEnabled())
            continue;
        const CameraStackProperties properties = CameraStackProperties::Of(*camera);
        if (stacks.empty() || stacks.back().properties != properties)
            stacks.emplace_back();
        CameraStack& stack = stacks.back();
        stack.cameras.push_back(camera);
        stack.needsIntermediate |= camera->GetForceIntoRT() || camera->HasImageFilters();
        stack.hdr |= camera->GetAllowHDR();
        stack.msaa |= camera->GetAllowMSAA();
        stack.deferred |= IsDeferredPath(camera->CalculateRenderingPath());
        stack.properties = properties;
    }
    for (CameraStack& stack : stacks)
    {
        if (stack.deferred || GetStackAntiAliasing() <= 1)
            stack.msaa = false;
        if (!TierAllowsHDR())
            stack.hdr = false;
    }
}

std::int32_t ChooseStackTargetType(const CameraStackProperties& properties, bool needsIntermediate,
                                   bool hdr, bool deferred)
{
    if (const RenderTexture* texture = properties.targetTexture)
    {
        const int format = texture->GetColorFormat();
        if (hdr && !IsFloatColorFormat(format) && format != 9 && format != 1 && format != 3)
            return kStackTargetIntermediate;
        if (deferred && texture->GetAntiAliasing() > 1)
            return kStackTargetIntermediate;
        return kStackTargetCameraTarget;
    }
    if (!deferred && properties.offscreenColorCount > 0)
        return kStackTargetCameraTarget;
    if (!needsIntermediate && !hdr && !deferred)
        return kStackTargetBackBuffer;
    return kStackTargetIntermediate;
}

int ChooseStackColorFormat(bool hdr, bool deferred, int flags)
{
    (void)deferred;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (hdr && TierAllowsHDR())
    {
        const int mode = TierHdrMode();
        if (mode == 2 && caps.SupportsRenderTextureFormat(22))
            return 22;
        if (caps.SupportsRenderTextureFormat(kRTFormatARGBHalf))
            return kRTFormatARGBHalf;
    }
    if ((flags & 1) == 0 && caps.SupportsRenderTextureFormat(8))
        return 8;
    const GfxDevice* device = GetGfxDevicePointer();
    return device != nullptr ? device->GetDefaultRenderTextureFormat() : kRTFormatARGB32;
}

int GetStackAntiAliasing()
{
    if (!GetGraphicsCaps().hasMultiSample)
        return 1;
    const QualitySettings* qualities = GetQualitySettings();
    if (qualities == nullptr || qualities->GetLevelCount() == 0)
        return 1;
    return std::clamp(qualities->GetCurrent().antiAliasing, 1, 8);
}

namespace
{
// The device renders both eyes in one pass into a texture it cannot multisample itself.
bool StereoEyesNeedMultisampledIntermediates()
{
    const IVRDevice* device = GetIVRDeviceInterface();
    if (device == nullptr)
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    switch (device->GetSinglePassStereoMode())
    {
    case kSinglePassStereoTextureArray:
        return !caps.hasMultiSampleTexture2DArray;
    case kSinglePassStereoSideBySide:
        return !caps.hasMultiSampleAutoResolve;
    default:
        return false;
    }
}
} // namespace

void CameraStackRenderingState::DecideTargetType()
{
    if (properties.stereo)
    {
        // Straight into the eye textures when nothing needs an image of its own first.
        const Rectf& v = properties.viewport;
        const bool fullViewport = std::fabs(v.x) <= 1e-6f && std::fabs(v.y) <= 1e-6f &&
                                  std::fabs(v.width - 1) <= 1e-6f &&
                                  std::fabs(v.height - 1) <= 1e-6f;
        if (!fullViewport || needsIntermediate || hdr || deferred || hasCommandBuffers ||
            !lastStackOfFrame)
            targetType = kStackTargetStereoIntermediate;
        else if (msaa && StereoEyesNeedMultisampledIntermediates())
            targetType = kStackTargetStereoTextureArray;
        else
            targetType = kStackTargetStereoEyeTextures;
        return;
    }
    targetType = ChooseStackTargetType(properties, needsIntermediate, hdr, deferred);
}

RenderTexture* CameraStackRenderingState::EyeIntermediate()
{
    const int eye = currentEye == 1 ? 1 : 0;
    if (eyeIntermediates[eye] != nullptr)
        return eyeIntermediates[eye];
    IVRDevice* device = GetIVRDeviceInterface();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (device == nullptr || pool == nullptr)
        return nullptr;
    const Rectf& v = properties.viewport;
    const int width = int(std::floor(float(device->GetEyeTextureWidth()) * v.width + 0.5f));
    const int height = int(std::floor(float(device->GetEyeTextureHeight()) * v.height + 0.5f));
    if (width <= 0 || height <= 0)
        return nullptr;
    const int antiAliasing =
        targetType == kStackTargetStereoTextureArray && msaa ? GetStackAntiAliasing() : 1;
    RenderTexture* texture =
        PooledTexture(pool->Acquire(width, height, kStackDepthBuffer,
                                    ChooseStackColorFormat(hdr, deferred, 1), 0, 0, 0, antiAliasing));
    if (texture != nullptr && !texture->IsCreated())
        texture->Create();
    eyeIntermediates[eye] = texture;
    return texture;
}

void CameraStackRenderingState::InitFromStack(const CameraStack& stack, bool lastOfFrame)
{
    needsIntermediate = stack.needsIntermediate;
    hdr = stack.hdr;
    deferred = stack.deferred;
    msaa = stack.msaa;
    hasCommandBuffers = stack.hasCommandBuffers;
    properties = stack.properties;
    lastStackOfFrame = lastOfFrame;
    firstCamera = stack.cameras.empty() ? nullptr : stack.cameras.front();
    lastCamera = stack.cameras.empty() ? nullptr : stack.cameras.back();
    currentCamera = firstCamera;
    DecideTargetType();
}

void CameraStackRenderingState::InitFromCamera(Camera& camera)
{
    needsIntermediate = camera.GetForceIntoRT() || camera.HasImageFilters();
    hdr = camera.GetAllowHDR() && TierAllowsHDR();
    deferred = IsDeferredPath(camera.CalculateRenderingPath());
    msaa = !deferred && camera.GetAllowMSAA() && GetStackAntiAliasing() > 1;
    properties = CameraStackProperties::Of(camera);
    currentCamera = firstCamera = lastCamera = &camera;
    DecideTargetType();
    camera.SetCurrentTargetTexture(GetTargetForCamera());
}

RenderTexture* CameraStackRenderingState::GetTargetForCamera()
{
    switch (targetType)
    {
    case kStackTargetCameraTarget:
        return properties.targetTexture;
    case kStackTargetBackBuffer:
        return nullptr;
    case kStackTargetStereoEyeTextures:
    {
        IVRDevice* device = GetIVRDeviceInterface();
        return device != nullptr ? device->GetEyeTexture(currentEye) : nullptr;
    }
    case kStackTargetStereoIntermediate:
    case kStackTargetStereoTextureArray:
        return EyeIntermediate();
    default:
        break;
    }
    if (intermediate == nullptr)
    {
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        const Camera* camera = currentCamera;
        int width = -1;
        int height = -1;
        if (properties.targetTexture != nullptr)
        {
            width = properties.targetTexture->DataWidth();
            height = properties.targetTexture->DataHeight();
        }
        else if (camera != nullptr)
        {
            const Rectf target = camera->GetRenderTargetRect();
            width = int(target.width);
            height = int(target.height);
        }
        if (pool != nullptr && width > 0 && height > 0)
        {
            const std::int32_t id = pool->Acquire(width, height, kStackDepthBuffer,
                                                  ChooseStackColorFormat(hdr, deferred, 1), 0, 0,
                                                  0, 1);
            intermediate = PooledTexture(id);
            if (intermediate != nullptr && !intermediate->IsCreated())
                intermediate->Create();
        }
        if (intermediate == nullptr)
        {
            // Without an intermediate the stack draws straight into its final target.
            targetType = properties.targetTexture != nullptr ? kStackTargetCameraTarget
                                                             : kStackTargetBackBuffer;
            return properties.targetTexture;
        }
    }
    return intermediate;
}

RenderTexture* CameraStackRenderingState::GetFinalTarget(bool forceIntermediate)
{
    switch (targetType)
    {
    case kStackTargetBackBuffer:
        return nullptr;
    case kStackTargetCameraTarget:
        return properties.targetTexture;
    case kStackTargetIntermediate:
        if (!forceIntermediate && IsLastCamera())
            return properties.targetTexture;
        return intermediate;
    case kStackTargetStereoTextureArray:
        return EyeIntermediate();
    case kStackTargetStereoEyeTextures:
    case kStackTargetStereoIntermediate:
    {
        IVRDevice* device = GetIVRDeviceInterface();
        if (targetType == kStackTargetStereoIntermediate && (forceIntermediate || !IsLastCamera()))
            return EyeIntermediate();
        return device != nullptr ? device->GetEyeTexture(currentEye) : nullptr;
    }
    default:
        ErrorString(FormatString("Unknown camera stack stereo target type: %d.", targetType));
        return nullptr;
    }
}

RenderTexture* CameraStackRenderingState::GetTemporaryBuiltinTexture(int type, int width,
                                                                     int height, int depthFormat,
                                                                     int colorFormat,
                                                                     int antiAliasing)
{
    if (type == 1)
        return RenderTexture::FindActive(0);
    if (type < 0 || type >= kBuiltinTextureCount)
        return nullptr;
    if (builtinTextures[type] != nullptr)
        return builtinTextures[type];
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* texture = nullptr;
    if (pool != nullptr)
        texture = PooledTexture(
            pool->Acquire(width, height, depthFormat, colorFormat, 0, 0, 0, antiAliasing));
    if (texture == nullptr)
    {
        WarningString(FormatString("Failed to create temporary builtin render texture (type %i "
                                   "size %ix%i color format %i depth format %i)",
                                   type, width, height, colorFormat, depthFormat));
        return nullptr;
    }
    builtinTextures[type] = texture;
    return texture;
}

void CameraStackRenderingState::ReleaseTemporaries()
{
    for (RenderTexture*& texture : builtinTextures)
        ReleaseToPool(texture);
    ReleaseToPool(intermediate);
    ReleaseToPool(eyeIntermediates[0]);
    ReleaseToPool(eyeIntermediates[1]);
}

ScopedCameraStack::ScopedCameraStack(Camera& camera)
    : m_SavedCamera(RenderManager::GetCurrentCamera()),
      m_SavedStack(RenderManager::GetCurrentStackState())
{
    RenderManager::SetCurrentCamera(&camera, &m_State);
    m_State.InitFromCamera(camera);
}

ScopedCameraStack::~ScopedCameraStack()
{
    m_State.ReleaseTemporaries();
    RenderManager::SetCurrentCamera(m_SavedCamera, m_SavedStack);
}
