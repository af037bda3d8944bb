#include "Runtime/Shadows/ScreenSpaceShadows.h"

#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/GI/LightEvents.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shadows/ShadowReceiver.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
constexpr int kFormatARGB32 = 0;
}

RenderTexture* MaterialShadowCollector::Collect(const ShadowMapRecord& map, const ActiveLight& light,
                                                PassContext& context)
{
    GfxDevice* device = GetGfxDevicePointer();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (device == nullptr || pool == nullptr || map.texture == nullptr || m_Width <= 0 || m_Height <= 0)
        return nullptr;
    const std::int32_t id = pool->Acquire(m_Width, m_Height, 0, kFormatARGB32, 0, 1, 0, 1);
    auto* texture = static_cast<RenderTexture*>(id != 0 ? InstanceIdToObject(id) : nullptr);
    if (texture == nullptr || (!texture->IsCreated() && !texture->Create()))
    {
        if (id != 0)
            pool->Release(id);
        return nullptr;
    }
    texture->SetName("ScreenSpaceShadows");
    texture->ReapplySamplerSettings();
    SetShadowReceiverConstants(map, m_CullData, LightDataOf(light).m_Shadows.m_Strength, *device, context);

    const Matrix4x4f savedView = device->FetchViewMatrix();
    const Matrix4x4f savedProjection = device->FetchProjectionMatrix();
    const RectInt savedViewport = device->GetViewportRect();
    RenderTexture::BindAsRenderTarget(texture, 0, -1, 0, 0);
    device->SetViewportRect({0, 0, m_Width, m_Height});
    const float unshadowed[4] = {1, 1, 1, 1};
    device->ClearTarget(kGfxClearColor, unshadowed, 1.0f, 0);
    const SharedLightData& data = LightDataOf(light);
    InvokeLightEvent(data, kLightEventBeforeScreenspaceMask, kLightEventMaskAll);
    if (m_Material.SetPass(0, context, 0, 0) != -1)
    {
        Matrix4x4f ortho;
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
        device->StoreProjectionMatrix(ortho);
        device->StoreViewMatrix(Matrix4x4f::identity);
        device->SetWorldMatrixAndKind(Matrix4x4f::identity, 0);
        device->ImmediateBeginPrimitive(kPrimitiveQuads);
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const auto& corner : corners)
            device->ImmediateAddVertex(corner[0], corner[1], 0.0f);
        device->ImmediateEndAndDraw();
    }
    InvokeLightEvent(data, kLightEventAfterScreenspaceMask, kLightEventMaskAll);
    device->StoreProjectionMatrix(savedProjection);
    device->StoreViewMatrix(savedView);
    device->SetViewportRect(savedViewport);
    return texture;
}
