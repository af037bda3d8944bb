#include "Runtime/UI/CanvasRendering.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/SharedGfxBuffer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/RenderFrame.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/UIScriptCallbacks.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatch.h"
#include "Runtime/UI/CanvasBatchIntermediateRenderer.h"
#include "Runtime/UI/CanvasManager.h"

#include <cmath>

namespace UI
{
namespace
{
constexpr std::uint32_t kBuiltinMaterialHideFlags = 61;
// GUI shaders compare depth with this: always (8) over the overlays, less-equal (4) in cameras.
constexpr float kOverlayZTest = 8.0f;

PPtr<Material> s_DefaultMaterial;
PPtr<Material> s_ETC1Material;

std::vector<Canvas*> SortingRootsCopy()
{
    CanvasManager* manager = GetCanvasManager();
    return manager != nullptr ? manager->SortingRoots() : std::vector<Canvas*>();
}

void SetGlobalZTestMode(float value)
{
    static const std::int32_t id = PropertyIdForName("velta_GUIZTestMode");
    if (PassContext* context = PassContext::GetGlobal())
        if (context->properties != nullptr)
            context->properties->SetFloatValue(id, value);
}

Material* MakeDefaultMaterial(PPtr<Material>& cache, const char* shaderName, const char* name)
{
    if (Material* existing = cache)
        return existing;
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    Material* material = Material::CreateWithShader(shader, kBuiltinMaterialHideFlags);
    if (material == nullptr)
        return nullptr;
    material->SetName(name);
    cache = PPtr<Material>(material);
    return material;
}

void InvokeWillRenderCanvases()
{
    if (ManagerFromSlot(kQuenixManagerSlot) == nullptr)
        return;
    const ScriptingMethod* method = GetUIScriptCallbacks().sendWillRenderCanvases;
    if (method == nullptr)
        return;
    ManagedInvocation invocation = ManagedInvocation::ForMethod(method);
    ScriptingObjectPtr exception;
    invocation.Invoke(&exception);
}

void SetOverlayMatrices(GfxDevice& device, Canvas& canvas)
{
    const Vector2f size = CanvasDisplaySize(canvas.m_TargetDisplay);
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, size.x, 0.0f, size.y, -1000.0f, 1000.0f);
    Canvas* root = canvas.GetRootCanvas();
    root->m_OverlayViewProjection = ortho * root->GetTransformRef().LocalToWorldMatrix();
    device.StoreProjectionMatrix(root->m_OverlayViewProjection);
    device.StoreViewMatrix(Matrix4x4f::identity);
    device.StoreWorldMatrix(Matrix4x4f::identity);
    device.UpdateDerivedMatrices();
}

void DrawGroup(GfxDevice& device, Canvas& canvas, const CanvasBatchGroup& group)
{
    CanvasGeometry& geometry = canvas.m_Geometry;
    if (geometry.vertexBuffer == nullptr || geometry.indexBuffer == nullptr ||
        geometry.vertexBuffer->GetBuffer() == nullptr ||
        geometry.indexBuffer->GetBuffer() == nullptr)
        return;
    auto* material = dynamic_cast<Material*>(InstanceIdToObject(group.material));
    PassContext* context = PassContext::GetGlobal();
    if (material == nullptr || context == nullptr)
        return;
    GfxBuffer* vertexBuffer = geometry.vertexBuffer->GetBuffer();
    const std::uint32_t stride = geometry.stride;
    const int passCount = material->GetPassCount();
    for (int pass = 0; pass < passCount; ++pass)
    {
        if (material->SetPass(pass, *context, 0, 0) == -1)
            continue;
        for (int r = 0; r < group.recordCount; ++r)
        {
            const CanvasDrawRecord& record = geometry.records[std::size_t(group.firstRecord + r)];
            if (record.sheet != nullptr)
                device.ApplyPropertySheet(*record.sheet);
            device.DrawBufferRanges(geometry.indexBuffer->GetBuffer(), &vertexBuffer, &stride, 1,
                                    &record.range, 1, geometry.declaration);
        }
    }
}
} // namespace

void DrawOverlayTree(Canvas& canvas)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    CanvasBatch::WaitForBuild(canvas);
    const CanvasGeometry& geometry = canvas.m_Geometry;
    std::size_t nextChild = 0;
    if (geometry.groups.empty())
    {
        for (Canvas* child : canvas.m_Children)
            DrawOverlayTree(*child);
        return;
    }
    for (const CanvasBatchGroup& group : geometry.groups)
    {
        if (group.isNested)
        {
            if (nextChild < canvas.m_Children.size())
                DrawOverlayTree(*canvas.m_Children[nextChild++]);
            continue;
        }
        SetOverlayMatrices(*device, canvas);
        DrawGroup(*device, canvas, group);
    }
}

void CanvasRendering::RefitRootCanvases()
{
    for (Canvas* canvas : SortingRootsCopy())
        Canvas::UpdateRootRectTransform(*canvas, false);
}

void CanvasRendering::PlaceCameraCanvases()
{
    for (Canvas* canvas : SortingRootsCopy())
        if (canvas->GetRenderMode() == RenderModeCamera)
            if (const std::uint32_t changed = Canvas::PlaceInFrontOfCamera(*canvas))
                canvas->GetTransformRef().NotifyHierarchyChanged(changed);
}

void CanvasRendering::UpdateAllCanvases()
{
    InvokeWillRenderCanvases();
    for (Canvas* canvas : SortingRootsCopy())
        CanvasBatch::UpdateCanvas(*canvas, false);
}

void CanvasRendering::DrawOverlays(int display)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    bool first = true;
    for (Canvas* canvas : SortingRootsCopy())
    {
        if (canvas->GetEffectiveTargetDisplay() != display ||
            canvas->GetRenderMode() != RenderModeOverlay)
            continue;
        if (first)
        {
            first = false;
            const float black[4] = {0, 0, 0, 0};
            device->ClearTarget(kGfxClearStencil, black, 1.0f, 0);
            const Vector2f size = CanvasDisplaySize(display);
            device->SetViewportRect(
                RectInt{0, 0, int(std::lround(size.x)), int(std::lround(size.y))});
            if (size.x > 0 && size.y > 0)
                device->GetBuiltinParamValues().SetVectorParam(
                    kShaderVecScreenParams,
                    Vector4f(size.x, size.y, 1 + 1 / size.x, 1 + 1 / size.y));
            SetGlobalZTestMode(kOverlayZTest);
        }
        DrawOverlayTree(*canvas);
    }
}

namespace
{
constexpr float kCameraZTest = 4.0f;

bool CanDrawTo(const Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObject();
    return camera.GetEnabled() && gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

// The canvas's batch groups as renderers of the camera, nested canvases where their groups
// stand; `counter` numbers the renderers of one emission pass.
void EmitTree(Canvas& canvas, Camera& camera, std::uint16_t& counter)
{
    CanvasBatch::WaitForBuild(canvas);
    const CanvasGeometry& geometry = canvas.m_Geometry;
    if (geometry.groups.empty())
    {
        for (Canvas* child : canvas.m_Children)
            EmitTree(*child, camera, counter);
        return;
    }
    const CanvasBox& box = geometry.bounds;
    if (!(box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z))
        return;
    const AABB bounds((box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f);
    const GameObject* gameObject = canvas.GetGameObject();
    const int layer = gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
    const Matrix4x4f matrix = canvas.GetRootCanvas()->GetTransformRef().LocalToWorldMatrix();
    const Canvas* sortingRoot = canvas.GetSortingRoot();
    const std::uint32_t sortingKey =
        ((std::uint32_t(std::uint16_t(sortingRoot->m_SortingLayerValue)) << 16) ^ 0x80000000u) |
        std::uint32_t(std::uint16_t(sortingRoot->GetEffectiveSortingOrder() + 0x8000));
    std::size_t nextChild = 0;
    for (const CanvasBatchGroup& group : geometry.groups)
    {
        if (group.isNested)
        {
            if (nextChild < canvas.m_Children.size())
                EmitTree(*canvas.m_Children[nextChild++], camera, counter);
            continue;
        }
        ++counter;
        CanvasBatchIntermediateRenderer* renderer = CanvasBatchIntermediateRenderer::Create(
            geometry.vertexBuffer, geometry.declaration, geometry.stride, geometry.indexBuffer,
            matrix, counter, bounds, group.material, layer, &camera.GetIntermediateRenderers());
        if (renderer == nullptr)
            continue;
        renderer->SetSortingKey(sortingKey);
        for (int r = 0; r < group.recordCount; ++r)
        {
            const CanvasDrawRecord& record = geometry.records[std::size_t(group.firstRecord + r)];
            renderer->AddDrawRecord(record.range, record.sheet);
        }
    }
}
} // namespace

void CanvasRendering::EmitToCameraList(const std::vector<Camera*>& cameras)
{
    SetGlobalZTestMode(kCameraZTest);
    std::uint16_t counter = 0;
    for (Canvas* canvas : SortingRootsCopy())
    {
        const int mode = canvas->GetRenderMode();
        if (mode != RenderModeCamera && mode != RenderModeWorld)
            continue;
        for (Camera* camera : cameras)
            if (camera != nullptr && CanDrawTo(*camera) &&
                (mode == RenderModeWorld || canvas->GetEffectiveCamera() == camera))
                EmitTree(*canvas, *camera, counter);
    }
}

void CanvasRendering::EmitToCamera(Camera& camera)
{
    SetGlobalZTestMode(kCameraZTest);
    std::uint16_t counter = 0;
    for (Canvas* canvas : SortingRootsCopy())
    {
        const int mode = canvas->GetRenderMode();
        if (mode == RenderModeWorld ||
            (mode == RenderModeCamera && canvas->GetEffectiveCamera() == &camera))
            EmitTree(*canvas, camera, counter);
    }
}

void CanvasRendering::ReleaseAllGeometry()
{
    std::vector<Object*> canvases;
    CollectObjectsOfTypeRecord(Canvas::s_TypeRecord, canvases, false);
    for (Object* object : canvases)
        static_cast<Canvas*>(object)->ReleaseGeometry();
}

void CanvasRendering::StartModule()
{
    CreateCanvasManager();
    CanvasBatch::InitializePropertyIds();
    PlayerLoopSlotTable[kRenderHookCanvasPrepare] = []
    {
        RefitRootCanvases();
        PlaceCameraCanvases();
    };
    PlayerLoopSlotTable[kRenderHookCanvasWillRender] = &UpdateAllCanvases;
    PlayerLoopSlotTable[kRenderHookCanvasGeometryOffScreen] = []
    {
        if (RenderManager* manager = GetRenderManagerPointer())
            EmitToCameraList(manager->GetOffscreenCameras());
    };
    PlayerLoopSlotTable[kRenderHookCanvasGeometryOnScreen] = []
    {
        if (RenderManager* manager = GetRenderManagerPointer())
            EmitToCameraList(manager->GetOnscreenCameras());
    };
    SetDisplayRenderHook(kRenderHookDisplayCanvas, &DrawOverlays);
}

void CanvasRendering::StopModule()
{
    PlayerLoopSlotTable[kRenderHookCanvasPrepare] = nullptr;
    PlayerLoopSlotTable[kRenderHookCanvasWillRender] = nullptr;
    PlayerLoopSlotTable[kRenderHookCanvasGeometryOffScreen] = nullptr;
    PlayerLoopSlotTable[kRenderHookCanvasGeometryOnScreen] = nullptr;
    SetDisplayRenderHook(kRenderHookDisplayCanvas, nullptr);
    DestroyCanvasManager();
}

Material* GetDefaultCanvasMaterial()
{
    return MakeDefaultMaterial(s_DefaultMaterial, "UI/Default", "Default UI Material");
}

Material* GetETC1SupportedCanvasMaterial()
{
    return MakeDefaultMaterial(s_ETC1Material, "UI/DefaultETC1", "ETC1 Supported UI Material");
}

void ForgetDefaultCanvasMaterials()
{
    s_DefaultMaterial = PPtr<Material>();
    s_ETC1Material = PPtr<Material>();
}
} // namespace UI
