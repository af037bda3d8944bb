#include "Runtime/Camera/RenderLoops/RenderToCubemap.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStackRenderingState.h"
#include "Runtime/Camera/CubemapBlend.h"
#include "Runtime/Camera/Culling/CameraCulling.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/DeviceMatrixBackup.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/CameraRenderManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/RenderTextureDesc.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TextureFormat.h"

namespace
{
constexpr int kCubeDimension = 4;

// Which kind of cube the texture is, or null with the reason reported.
struct CubeTarget
{
    Cubemap* cubemap = nullptr;
    RenderTexture* renderTexture = nullptr;
};

bool IsCubemapFormatReadable(const Cubemap& cubemap)
{
    const std::int32_t format = cubemap.EffectiveFormat();
    return format == kTexFormatRGBA32 || format == kTexFormatARGB32 || format == kTexFormatRGB24 ||
           format == kTexFormatRGBAFloat || format == kTexFormatRGBAHalf;
}

bool ResolveCubeTarget(Texture* texture, const Camera& camera, CubeTarget& target)
{
    const char* problem = nullptr;
    if (texture != nullptr && texture->IsDerivedFrom(Cubemap::s_TypeRecord))
    {
        target.cubemap = static_cast<Cubemap*>(texture);
        if (!target.cubemap->IsReadable())
            problem = "Unable to render to cubemap, make sure it's marked as'Readable'";
        else if (!IsCubemapFormatReadable(*target.cubemap))
            problem = "Unsupported texture format to render to cubemap - needs to be RGBA32, "
                      "ARGB32, RGB24, RGBAFloat or RGBAHalf";
    }
    else if (texture != nullptr && texture->IsDerivedFrom(RenderTexture::s_TypeRecord))
    {
        target.renderTexture = static_cast<RenderTexture*>(texture);
        if (target.renderTexture->TextureDimension() != kCubeDimension)
            problem = "Render texture must be a cubemap";
    }
    else
    {
        problem = "A valid Cubemap texture or render texture must be provided";
    }
    if (problem != nullptr)
        ErrorStringObject(problem, camera.GetInstanceID());
    return problem == nullptr;
}

RenderTexture* AcquireFaceTemporary(const CubeTarget& target)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    RenderTextureDesc desc;
    desc.width = desc.height = target.cubemap != nullptr ? target.cubemap->Width()
                                                         : target.renderTexture->Width();
    desc.depthFormat = 2;
    desc.colorFormat = target.cubemap != nullptr ? RenderTextureDesc::kDefaultColorFormat
                                                 : target.renderTexture->GetColorFormat();
    desc.antiAliasing = target.cubemap != nullptr ? 1 : target.renderTexture->GetAntiAliasing();
    Object* object = InstanceIdToObject(pool->AcquireWithDesc(desc));
    if (object == nullptr || !object->IsDerivedFrom(RenderTexture::s_TypeRecord))
        return nullptr;
    return static_cast<RenderTexture*>(object);
}

void ReleaseFaceTemporary(RenderTexture* temporary)
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->Release(temporary->GetInstanceID());
}

// The camera settings a cube render changes, put back when it ends.
class CubeRenderCameraState
{
public:
    explicit CubeRenderCameraState(Camera& camera)
        : m_Camera(camera), m_RenderingPath(camera.GetRenderingPath()),
          m_FieldOfView(camera.GetFieldOfView()), m_Aspect(camera.GetAspect()),
          m_ImplicitAspect(camera.IsAspectImplicit()), m_ImplicitView(camera.IsViewImplicit()),
          m_View(camera.GetWorldToCameraMatrix()), m_Target(camera.GetTargetTexture())
    {
    }

    void Restore()
    {
        m_Camera.SetRenderingPath(m_RenderingPath);
        if (m_ImplicitView)
            m_Camera.ResetWorldToCameraMatrix();
        else
            m_Camera.SetWorldToCameraMatrix(m_View);
        m_Camera.SetFieldOfView(m_FieldOfView);
        if (m_ImplicitAspect)
            m_Camera.ResetAspect();
        else
            m_Camera.SetAspect(m_Aspect);
        m_Camera.SetTargetTexture(m_Target);
        m_Camera.SetCurrentTargetTexture(m_Target);
    }

private:
    Camera& m_Camera;
    int m_RenderingPath;
    float m_FieldOfView;
    float m_Aspect;
    bool m_ImplicitAspect;
    bool m_ImplicitView;
    Matrix4x4f m_View;
    RenderTexture* m_Target;
};

void PrepareCameraForFaces(Camera& camera, RenderTexture& temporary)
{
    camera.SetTargetTexture(&temporary);
    camera.SetFieldOfView(90.0f);
    camera.SetAspect(1.0f);
    const int path = camera.CalculateRenderingPath();
    if (path != kRenderingPathForward && path != kRenderingPathDeferred)
        camera.SetRenderingPath(kRenderingPathForward);
}

void CopyFaceInto(const CubeTarget& target, RenderTexture& temporary, int face)
{
    if (target.cubemap != nullptr)
    {
        RenderTexture::BindAsRenderTarget(&temporary, 0, -1, 0, 0);
        const int size = temporary.Width();
        target.cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, false, false);
        return;
    }
    Material* copy = GetBlitCopyMaterial(false);
    PassContext* context = PassContext::GetGlobal();
    if (copy == nullptr || context == nullptr)
        return;
    ImageFilters::MarkResolvedSource(target.renderTexture, false);
    BlitWithMaterial(*context, &temporary, target.renderTexture, 0, *copy, -1,
                                   kBlitBindTarget, face, Vector2f(1.0f, 1.0f),
                                   Vector2f(0.0f, 0.0f));
}

void RenderFace(Camera& camera, RenderTexture& temporary, int face, const CubeTarget& target)
{
    camera.SetCurrentTargetTexture(&temporary);
    camera.SetWorldToCameraMatrix(CubeFaceViewMatrix(face, camera.GetPosition()));
    SceneCullingOutput culling;
    CullCamera(camera, nullptr, 0, culling);
    camera.UpdateVelocity(0);
    RenderCulledCamera(camera, culling, kRenderEvenWhenDisabled | kRenderSetViewport);
    if (const CameraStackRenderingState* stack = RenderManager::GetCurrentStackState())
        ResolveStackTarget(*stack);
    camera.GetIntermediateRenderers().ClearFrom(0);
    CopyFaceInto(target, temporary, face);
}
} // namespace

bool RenderToCubemap(Camera& camera, Texture* texture, std::uint32_t faceMask)
{
    CubeTarget target;
    if (!ResolveCubeTarget(texture, camera, target))
        return false;
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || !GetGraphicsCaps().hasRenderTextures)
        return false;
    const bool openedFrame = !device->IsInsideFrame();
    if (openedFrame)
        device->OpenFrame();
    if (!device->IsDeviceUsable())
    {
        if (openedFrame)
            device->CloseFrame();
        return false;
    }
    RenderTexture* temporary = AcquireFaceTemporary(target);
    if (temporary == nullptr)
    {
        ErrorStringObject("Error while rendering to cubemap - failed to get temporary render "
                          "texture",
                          camera.GetInstanceID());
        if (openedFrame)
            device->CloseFrame();
        return false;
    }
    RenderTexture* const previousTarget = RenderTexture::FindActive(0);
    const RectInt previousViewport = device->GetViewportRect();
    DeviceMatrixBackup matrices;
    matrices.Save(*device);
    CubeRenderCameraState saved(camera);
    PrepareCameraForFaces(camera, *temporary);
    const bool invertedFrontFace = device->IsInvertedFrontFace();
    {
        ScopedCameraStack stack(camera);
        device->SetInvertedFrontFace(true);
        if (target.renderTexture != nullptr)
            ImageFilters::DiscardTargetContents(target.renderTexture);
        for (int face = 0; face < 6; ++face)
            if ((faceMask & (1u << face)) != 0)
                RenderFace(camera, *temporary, face, target);
    }
    saved.Restore();
    device->SetInvertedFrontFace(invertedFrontFace);
    RenderTexture::BindAsRenderTarget(previousTarget, 0, -1, 0, 0);
    device->SetViewportRect(previousViewport);
    matrices.Restore();
    ReleaseFaceTemporary(temporary);
    if (target.cubemap != nullptr)
        target.cubemap->Apply(true, false);
    if (openedFrame)
        device->CloseFrame();
    return true;
}
