#include "Runtime/Camera/RenderLoops/SkyboxDrawing.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DeviceMatrixBackup.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Half the box's edge as a share of the far plane: its corners (at sqrt(3) of it) stay inside.
constexpr float kBoxShareOfFar = 0.55f;

Material* ActiveSkyboxMaterial()
{
    const RenderSettings* settings = GetRenderSettingsInstance();
    if (settings == nullptr || settings->m_SkyboxMaterial == 0)
        return nullptr;
    return PPtr<Material>(settings->m_SkyboxMaterial);
}

// The unit box, each face's corners listed so that it faces the inside.
void DrawUnitBox(GfxDevice& device)
{
    static const int kFaces[6][4] = {{5, 7, 3, 1}, {2, 6, 4, 0}, {3, 7, 6, 2},
                                     {4, 5, 1, 0}, {6, 7, 5, 4}, {1, 3, 2, 0}};
    device.ImmediateBeginPrimitive(kPrimitiveQuads);
    for (const auto& face : kFaces)
        for (int corner : face)
            device.ImmediateAddVertex((corner & 1) != 0 ? 1.0f : -1.0f,
                                      (corner & 2) != 0 ? 1.0f : -1.0f,
                                      (corner & 4) != 0 ? 1.0f : -1.0f);
    device.ImmediateEndAndDraw();
}
} // namespace

void DrawCameraSkybox(Camera& camera)
{
    GfxDevice* device = GetGfxDevicePointer();
    Material* material = ActiveSkyboxMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    if (device == nullptr || shader == nullptr)
        return;
    PassContext context;
    if (const PassContext* global = PassContext::GetGlobal())
        PassContext::CopyFrom(context, *global);
    DeviceMatrixBackup backup;
    backup.Save(*device);
    if (material->SetPass(0, context, Shader::GetActiveSubShaderIndex(*shader), 0) == -1)
        return;
    const float size = camera.GetFar() * kBoxShareOfFar;
    Matrix4x4f world;
    world.SetTranslate(camera.GetPosition());
    Matrix4x4f scale;
    scale.SetScale(Vector3f(size, size, size));
    device->SetWorldMatrixAndKind(world * scale, 0);
    DrawUnitBox(*device);
}
