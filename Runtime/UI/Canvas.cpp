#include "Runtime/UI/Canvas.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/UI/CanvasBatch.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasMessages.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

namespace UI
{
namespace
{
constexpr int kMaxParentWalk = 4096;

void HandleTransformChanged(Object* receiver, std::int32_t, MessageData& data)
{
    static_cast<Canvas*>(receiver)->OnTransformChanged(data.GetData<std::int32_t>());
}

void HandleCanvasHierarchyChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<Canvas*>(receiver)->OnCanvasHierarchyChanged();
}

template <class Step>
const Canvas* WalkUp(const Canvas* canvas, Step continueFrom)
{
    for (int guard = 0; guard < kMaxParentWalk; ++guard)
    {
        if (!continueFrom(*canvas))
            return canvas;
        canvas = canvas->m_ParentCanvas;
    }
    return canvas;
}

bool Differs(float a, float b)
{
    return std::fabs(a - b) > 1e-6f;
}

bool SameQuaternion(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Marks the pixel-snap re-check of every renderer on the canvas's game object and below it,
// stopping at game objects that carry another canvas.
void MarkPixelSnapRecheck(Transform& transform, const Canvas& canvas, int depth)
{
    GameObject* gameObject = transform.GetGameObject();
    if (gameObject == nullptr || depth > kMaxParentWalk)
        return;
    Canvas* own = gameObject->QueryComponent<Canvas>();
    if (own != nullptr && own != &canvas)
        return;
    if (CanvasRenderer* renderer = gameObject->QueryComponent<CanvasRenderer>())
        renderer->SetPixelSnapRecheck();
    for (std::size_t i = 0; i < transform.GetChildCount(); ++i)
        MarkPixelSnapRecheck(*transform.GetChild(i), canvas, depth + 1);
}
} // namespace

TypeRecord Canvas::s_TypeRecord;

Canvas::Canvas(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Canvas::~Canvas() = default;

void Canvas::InitializeClass()
{
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    registry.RegisterHandler(s_TypeRecord, kOnTransformChanged, &HandleTransformChanged,
                             &MessageParameterTypes::Int);
    registry.RegisterHandler(s_TypeRecord, kOnCanvasHierarchyChanged,
                             &HandleCanvasHierarchyChanged, nullptr);
}

void Canvas::CleanupClass() {}

Transform& Canvas::GetTransformRef() const
{
    return *static_cast<Transform*>(GetGameObject()->QueryTransform());
}

RectTransform* Canvas::GetRectTransform() const
{
    GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return nullptr;
    Velta::Component* transform = gameObject->QueryTransform();
    return transform != nullptr && transform->IsDerivedFrom(RectTransform::s_TypeRecord)
               ? static_cast<RectTransform*>(transform)
               : nullptr;
}

// Effective settings

const Canvas* Canvas::GetRootCanvas() const
{
    return WalkUp(this, [](const Canvas& c) { return c.m_ParentCanvas != nullptr; });
}

Canvas* Canvas::GetRootCanvas()
{
    return const_cast<Canvas*>(static_cast<const Canvas*>(this)->GetRootCanvas());
}

const Canvas* Canvas::GetSortingRoot() const
{
    return WalkUp(this,
                  [](const Canvas& c) { return c.m_ParentCanvas != nullptr && !c.m_OverrideSorting; });
}

Canvas* Canvas::GetSortingRoot()
{
    return const_cast<Canvas*>(static_cast<const Canvas*>(this)->GetSortingRoot());
}

const Canvas* Canvas::GetPixelPerfectRoot() const
{
    return WalkUp(this, [](const Canvas& c) {
        return c.m_ParentCanvas != nullptr && !c.m_OverridePixelPerfect;
    });
}

Camera* Canvas::GetEffectiveCamera() const
{
    Camera* camera = GetRootCanvas()->m_Camera;
    return camera;
}

int Canvas::GetRenderMode() const
{
    const Canvas* root = GetRootCanvas();
    if (root->m_RenderMode == RenderModeCamera && root->GetEffectiveCamera() == nullptr)
        return RenderModeOverlay;
    return root->m_RenderMode;
}

bool Canvas::GetEffectivePixelPerfect() const
{
    return GetPixelPerfectRoot()->m_PixelPerfect;
}

float Canvas::GetEffectiveScaleFactor() const
{
    return GetRootCanvas()->m_ScaleFactor;
}

int Canvas::GetEffectiveTargetDisplay() const
{
    return GetRootCanvas()->m_TargetDisplay;
}

int Canvas::GetEffectiveSortingOrder() const
{
    return GetSortingRoot()->m_SortingOrder;
}

int Canvas::GetEffectiveSortingLayerID() const
{
    return GetSortingRoot()->m_SortingLayerID;
}

int Canvas::GetRenderOrder() const
{
    const CanvasManager* manager = GetCanvasManager();
    if (manager == nullptr)
        return 0;
    const int index = manager->IndexOf(this);
    return index < 0 ? int(manager->SortingRoots().size()) : index;
}

// Setters

void Canvas::SetScaleFactor(float value)
{
    Canvas* root = GetRootCanvas();
    if (std::isnan(value))
        return;
    value = std::max(value, 0.0001f);
    if (value == root->m_ScaleFactor)
        return;
    root->m_ScaleFactor = value;
    UpdateRootRectTransform(*root, true);
    BroadcastDimensionsChange(root->GetTransformRef());
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas* root = GetRootCanvas();
    if (std::isnan(value))
        return;
    value = std::max(value, 0.0001f);
    if (value == root->m_ReferencePixelsPerUnit)
        return;
    root->m_ReferencePixelsPerUnit = value;
    BroadcastDimensionsChange(root->GetTransformRef());
}

void Canvas::SetOverrideSorting(bool value)
{
    if (m_ParentCanvas == nullptr || value == m_OverrideSorting)
        return;
    m_OverrideSorting = value;
    ApplyOverrideSorting();
}

void Canvas::SetSortingOrder(int value)
{
    if (!IsSortingRoot())
        return;
    m_SortingOrder = std::int16_t(value);
    if (GetRenderMode() == RenderModeOverlay)
        if (CanvasManager* manager = GetCanvasManager())
            manager->SortSortingRoots();
}

void Canvas::SetSortingLayerID(int id)
{
    if (GetRenderMode() == RenderModeOverlay || !IsSortingRoot())
        return;
    TagManager* tags = GetTagManagerInstance();
    if (tags == nullptr || !tags->HasSortingLayerId(std::uint32_t(id)))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    RefreshSortingLayerValue();
}

void Canvas::RefreshSortingLayerValue()
{
    TagManager* tags = GetTagManagerInstance();
    m_SortingLayerValue =
        tags != nullptr ? std::int16_t(tags->SortingLayerValueForId(std::uint32_t(m_SortingLayerID))) : 0;
}

// Structure

void Canvas::MarkBoundsDirtyUpwards()
{
    int guard = 0;
    for (Canvas* c = this; c != nullptr && guard < kMaxParentWalk; c = c->m_ParentCanvas, ++guard)
        c->m_BoundsDirty = 1;
}

const CanvasBox& Canvas::GetCombinedBounds()
{
    if (m_BoundsDirty)
    {
        CanvasBatch::WaitForBuild(*this);
        m_CombinedBounds = m_Geometry.bounds;
        for (Canvas* child : m_Children)
            m_CombinedBounds.Encapsulate(child->GetCombinedBounds());
        m_BoundsDirty = 0;
    }
    return m_CombinedBounds;
}

void Canvas::CopyRootMatrix()
{
    m_BatchData.rootWorldToLocal = GetRootCanvas()->GetTransformRef().WorldToLocalMatrix();
}

void Canvas::LeaveCurrentPlace()
{
    CanvasManager* manager = GetCanvasManager();
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->RemoveSortingRoot(*this);
    }
    else
    {
        auto& siblings = m_ParentCanvas->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_ParentCanvas->m_BatchData.flags |= kBatchHierarchyDirty;
        if (manager != nullptr)
            manager->ForgetCanvas(*this);
    }
}

void Canvas::JoinPlace(Canvas* parent)
{
    if (parent == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManager())
            manager->InsertSortingRoot(*this);
    }
    else
    {
        auto& siblings = parent->m_Children;
        if (std::find(siblings.begin(), siblings.end(), this) == siblings.end())
            siblings.push_back(this);
        parent->m_BatchData.flags |= kBatchHierarchyDirty;
    }
}

void Canvas::UpdateParentCanvas()
{
    Canvas* found = nullptr;
    Transform* at = GetTransformRef().GetParent();
    for (int guard = 0; at != nullptr && guard < kMaxParentWalk; ++guard)
    {
        GameObject* gameObject = at->GetGameObject();
        if (gameObject == nullptr)
            break;
        auto* candidate = static_cast<Canvas*>(FindComponentInParents(*gameObject, s_TypeRecord));
        if (candidate == nullptr)
            break;
        GameObject* candidateObject = candidate->GetGameObject();
        if ((candidateObject->IsActiveInHierarchy() || candidate->IsAddedToManager()) &&
            candidate->m_Disabled == 0 && candidate != this)
        {
            found = candidate;
            break;
        }
        at = candidate->GetTransformRef().GetParent();
    }
    if (found == m_ParentCanvas)
        return;
    // A parent link that would close a loop is refused.
    for (Canvas* c = found; c != nullptr; c = c->m_ParentCanvas)
        if (c == this)
            return;
    if (m_ParentCanvas != nullptr)
    {
        m_BoundsDirty = 1;
        m_ParentCanvas->MarkBoundsDirtyUpwards();
        if (found != nullptr)
            found->MarkBoundsDirtyUpwards();
    }
    LeaveCurrentPlace();
    JoinPlace(found);
    m_ParentCanvas = found;
    CopyRootMatrix();
    MarkHierarchyDirty();
}

void Canvas::ApplyOverrideSorting()
{
    m_CachedOverrideSorting = m_OverrideSorting;
    if (m_ParentCanvas != nullptr)
    {
        CanvasManager* manager = GetCanvasManager();
        auto& siblings = m_ParentCanvas->m_Children;
        if (m_OverrideSorting)
        {
            siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
            if (manager != nullptr)
                manager->InsertSortingRoot(*this);
        }
        else
        {
            if (manager != nullptr)
                manager->RemoveSortingRoot(*this);
            if (std::find(siblings.begin(), siblings.end(), this) == siblings.end())
                siblings.push_back(this);
        }
        m_ParentCanvas->m_BatchData.flags |= kBatchHierarchyDirty;
    }
    BroadcastCanvasHierarchyChanged(GetTransformRef());
    CopyRootMatrix();
    MarkHierarchyDirty();
}

// Root fitting

Vector2f CanvasDisplaySize(int)
{
    // The shell drives one display: every index gets the screen's size.
    ScreenManager* screen = GetScreenManagerPointer();
    if (screen == nullptr)
        return Vector2f(0, 0);
    return Vector2f(float(screen->GetWidth()), float(screen->GetHeight()));
}

void Canvas::UpdateRootRectTransform(Canvas& canvas, bool placeInFrontOfCamera)
{
    RectTransform* rect = canvas.GetRectTransform();
    if (canvas.m_ParentCanvas == nullptr && canvas.m_RenderMode != RenderModeWorld && rect != nullptr)
    {
        std::uint32_t changed = 0;
        if (canvas.m_RenderMode == RenderModeOverlay)
        {
            Vector3f local = rect->LocalPosition();
            if (std::fabs(local.z) > 1e-6f)
            {
                local.z = 0;
                rect->SetLocalPosition(local);
                changed |= Transform::kPositionChanged;
            }
        }
        rect->SetAnchorMin(Vector2f(0, 0));
        rect->SetAnchorMax(Vector2f(0, 0));
        rect->SetPivot(Vector2f(0.5f, 0.5f));
        const float scale = canvas.m_ScaleFactor;
        Vector2f size;
        double unitsPerPixel = 1.0;
        Camera* camera = canvas.GetEffectiveCamera();
        const bool cameraMode = canvas.GetRenderMode() == RenderModeCamera;
        if (cameraMode)
        {
            const Rectf viewport = camera->ComputePixelViewport(true);
            size = Vector2f(viewport.width, viewport.height);
            if (viewport.height != 0.0f && !std::isnan(viewport.height))
            {
                const double span = camera->GetOrthographic()
                                        ? 2.0 * double(camera->GetOrthographicSize())
                                        : 2.0 * double(canvas.m_PlaneDistance) *
                                              std::tan(double(camera->GetFieldOfView()) / 2.0 *
                                                       (2.0 * 3.14159265358979323846 / 360.0));
                unitsPerPixel = span / double(viewport.height);
            }
            unitsPerPixel *= double(scale);
        }
        else
        {
            size = CanvasDisplaySize(canvas.m_TargetDisplay);
            unitsPerPixel = double(scale);
        }
        const float u = float(unitsPerPixel);
        const Vector2f sizeDelta(size.x / scale, size.y / scale);
        if (!(rect->GetSizeDelta().x == sizeDelta.x && rect->GetSizeDelta().y == sizeDelta.y))
            rect->SetSizeDelta(sizeDelta);
        const Vector3f scale3(u, u, u);
        if (cameraMode)
        {
            const Vector3f localScale = rect->LocalScale();
            if (localScale.x != u || localScale.y != u || localScale.z != u)
            {
                rect->SetLocalScale(scale3);
                changed |= Transform::kScaleChanged;
            }
            if (placeInFrontOfCamera)
                changed |= PlaceInFrontOfCamera(canvas);
        }
        else
        {
            const Vector3f centre(size.x / 2, size.y / 2, 0);
            rect->SetAnchoredPosition(Vector2f(centre.x, centre.y));
            const Vector3f localScale = rect->LocalScale();
            if (localScale.x != u || localScale.y != u || localScale.z != u)
                changed |= Transform::kScaleChanged;
            if (!SameQuaternion(rect->WorldRotation(), Quaternionf::identity))
                changed |= Transform::kRotationChanged;
            const Vector3f world = rect->WorldPosition();
            if (world.x != centre.x || world.y != centre.y || world.z != 0)
                changed |= Transform::kPositionChanged;
            if (changed != 0)
                rect->SetLocalPositionRotationScale(centre, Quaternionf::identity, scale3);
        }
        (void)changed;
    }
    const std::vector<Canvas*> children = canvas.m_Children;
    for (Canvas* child : children)
        UpdateRootRectTransform(*child, true);
}

std::uint32_t Canvas::PlaceInFrontOfCamera(Canvas& canvas)
{
    Camera* camera = canvas.GetEffectiveCamera();
    if (camera == nullptr || camera->GetGameObject() == nullptr)
        return 0;
    Transform& own = canvas.GetTransformRef();
    auto* cameraTransform = static_cast<Transform*>(camera->GetGameObject()->QueryTransform());
    if (cameraTransform == nullptr || cameraTransform == &own || cameraTransform->IsChildOf(own))
        return 0;
    std::uint32_t changed = 0;
    const Quaternionf rotation = cameraTransform->WorldRotation();
    const Vector3f target = cameraTransform->WorldPosition() +
                            RotateVectorByQuat(rotation, Vector3f(0, 0, canvas.m_PlaneDistance));
    const Vector3f world = own.WorldPosition();
    if (Differs(world.x, target.x) || Differs(world.y, target.y) || Differs(world.z, target.z))
    {
        own.SetWorldPosition(target);
        changed |= Transform::kPositionChanged;
    }
    if (!SameQuaternion(own.WorldRotation(), rotation))
    {
        own.SetWorldRotation(rotation);
        changed |= Transform::kRotationChanged;
    }
    return changed;
}

// Messages

void Canvas::OnTransformChanged(std::int32_t flags)
{
    if (!IsAddedToManager())
        return;
    if (flags & Transform::kParentChanged)
        UpdateParentCanvas();
    if ((flags & Transform::kChildrenChanged) && m_ParentCanvas != nullptr)
        m_ParentCanvas->m_BatchData.flags |= kBatchHierarchyDirty;
    MarkPixelSnapRecheck(GetTransformRef(), *this, 0);
    CopyRootMatrix();
    MarkHierarchyDirty();
}

void Canvas::OnCanvasHierarchyChanged()
{
    if (CanvasManager* manager = GetCanvasManager())
    {
        std::vector<Canvas*> pending(manager->SortingRoots().begin(), manager->SortingRoots().end());
        for (std::size_t i = 0; i < pending.size() && i < 100000; ++i)
        {
            pending[i]->m_BatchData.flags |= kBatchHierarchyDirty;
            pending.insert(pending.end(), pending[i]->m_Children.begin(), pending[i]->m_Children.end());
        }
    }
    if (IsAddedToManager())
        UpdateParentCanvas();
}

// Life cycle

void Canvas::ActivateAfterLoad(std::int32_t awakeMode)
{
    Behaviour::ActivateAfterLoad(awakeMode);
    MarkHierarchyDirty();
    if ((awakeMode & 0x5) && IsAddedToManager())
    {
        UpdateRootRectTransform(*this, true);
        BroadcastDimensionsChange(GetTransformRef());
    }
    if (awakeMode & 0xD)
        RefreshSortingLayerValue();
    if (awakeMode & 0x3)
    {
        m_CachedPlaneDistance = m_PlaneDistance;
        m_CachedPixelPerfect = m_PixelPerfect;
        m_CachedOverrideSorting = m_OverrideSorting;
        m_CachedSortingBucket = m_SortingBucketNormalizedSize;
    }
    if (awakeMode & 0x10)
    {
        if (m_PlaneDistance != m_CachedPlaneDistance)
        {
            m_CachedPlaneDistance = m_PlaneDistance;
            if (m_ParentCanvas == nullptr)
                if (CanvasManager* manager = GetCanvasManager())
                    manager->SortSortingRoots();
            MarkHierarchyDirty();
        }
        if (m_PixelPerfect != m_CachedPixelPerfect)
        {
            m_CachedPixelPerfect = m_PixelPerfect;
            BroadcastDimensionsChange(GetTransformRef());
        }
        if (m_OverrideSorting != m_CachedOverrideSorting)
            ApplyOverrideSorting();
        const float bucket = std::isnan(m_SortingBucketNormalizedSize)
                                 ? 0.0f
                                 : std::clamp(m_SortingBucketNormalizedSize, 0.0f, 1.0f);
        m_SortingBucketNormalizedSize = bucket;
        if (bucket != m_CachedSortingBucket)
        {
            m_CachedSortingBucket = bucket;
            MarkHierarchyDirty();
        }
    }
}

void Canvas::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (!(m_ScaleFactor >= 0.001f))
        m_ScaleFactor = 0.001f;
    if (!std::isfinite(m_PlaneDistance))
        m_PlaneDistance = 100.0f;
    if (m_ParentCanvas != nullptr)
    {
        CanvasManager* manager = GetCanvasManager();
        auto& siblings = m_ParentCanvas->m_Children;
        const bool inChildren = std::find(siblings.begin(), siblings.end(), this) != siblings.end();
        const bool inRoots = manager != nullptr && manager->Contains(this);
        if (m_OverrideSorting && inChildren)
        {
            siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
            if (manager != nullptr)
                manager->InsertSortingRoot(*this);
        }
        else if (!m_OverrideSorting && inRoots)
        {
            manager->RemoveSortingRoot(*this);
            siblings.push_back(this);
        }
    }
    if (GetRenderMode() == RenderModeOverlay)
        if (CanvasManager* manager = GetCanvasManager())
            manager->SortSortingRoots();
    MarkHierarchyDirty();
}

void Canvas::AddToManager()
{
    if (CanvasManager* manager = GetCanvasManager())
        manager->InsertSortingRoot(*this);
    m_Disabled = 0;
    BroadcastCanvasHierarchyChanged(GetTransformRef());
    CopyRootMatrix();
    MarkHierarchyDirty();
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkHierarchyDirty();
}

void Canvas::RemoveFromManager()
{
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkHierarchyDirty();
    LeaveCurrentPlace();
    m_Disabled = 1;
    // Nested canvases find their new parents through the broadcast.
    BroadcastCanvasHierarchyChanged(GetTransformRef());
    m_ParentCanvas = nullptr;
    ReleaseBatchData(true);
}

void Canvas::ReleaseBatchData(bool freeArrays)
{
    CanvasBatch::WaitForBuild(*this);
    CanvasBatch::ClearBatchData(m_BatchData, freeArrays);
    MarkHierarchyDirty();
}

void Canvas::ReleaseBeforeDestroy()
{
    ReleaseBatchData(false);
    CanvasBatch::ReleaseGeometry(m_Geometry);
    m_BatchRenderers.clear();
    for (Canvas* child : m_Children)
        if (child->m_ParentCanvas == this)
            child->m_ParentCanvas = nullptr;
    m_Children.clear();
    if (CanvasManager* manager = GetCanvasManager())
        manager->RemoveSortingRoot(*this);
    Behaviour::ReleaseBeforeDestroy();
}

void Canvas::ReleaseGeometry()
{
    CanvasBatch::ReleaseGeometry(m_Geometry);
    MarkHierarchyDirty();
}

// Ordering

bool RenderOrderLess(const Canvas* a, const Canvas* b)
{
    const int modeA = a->GetRenderMode(), modeB = b->GetRenderMode();
    if (modeA != modeB)
        return modeA < modeB;
    if (modeA == RenderModeCamera && a->m_PlaneDistance != b->m_PlaneDistance)
        return a->m_PlaneDistance > b->m_PlaneDistance;
    if (modeA == RenderModeOverlay)
    {
        const int orderA = a->GetEffectiveSortingOrder(), orderB = b->GetEffectiveSortingOrder();
        if (orderA != orderB)
            return orderA < orderB;
    }
    return a->GetInstanceID() < b->GetInstanceID();
}

bool NestedOrderLess(const Canvas* a, const Canvas* b)
{
    if (a->GetRenderMode() != RenderModeOverlay)
    {
        const std::int16_t layerA = a->GetSortingRoot()->m_SortingLayerValue;
        const std::int16_t layerB = b->GetSortingRoot()->m_SortingLayerValue;
        if (layerA != layerB)
            return layerA < layerB;
    }
    const int orderA = a->GetEffectiveSortingOrder(), orderB = b->GetEffectiveSortingOrder();
    if (orderA != orderB)
        return orderA < orderB;
    const float markA = a->m_NestedOrderMark, markB = b->m_NestedOrderMark;
    if (markA == -1.0f || markB == -1.0f)
        return markA != -1.0f && markB == -1.0f;
    return markA < markB;
}

void BroadcastDimensionsChange(Transform& transform)
{
    MessageData data;
    transform.SendMessageToSubtree(kOnRectTransformDimensionsChange, data);
}

void BroadcastCanvasHierarchyChanged(Transform& transform)
{
    MessageData data;
    transform.SendMessageToSubtree(kOnCanvasHierarchyChanged, data);
}
} // namespace UI
