#include "Runtime/Objects/Transform/RectTransform.h"

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace UI
{
namespace
{
constexpr int kScriptingManagerSlot = 5;
constexpr std::uint32_t kRectLayoutMoveFlags = Transform::kPositionChanged | 0x100;
// Activation modes that do not notify: loaded from a file, added or cloned, activated.
constexpr std::int32_t kSilentAwakeModes = 0xD;
constexpr std::int64_t kMaxUlps = 10;

const Vector2f kCenter(0.5f, 0.5f);
const Vector2f kDefaultSizeDelta(100.0f, 100.0f);

bool ApproximatelyEqualUlps(float a, float b)
{
    std::int32_t ia;
    std::int32_t ib;
    std::memcpy(&ia, &a, sizeof(ia));
    std::memcpy(&ib, &b, sizeof(ib));
    if ((ia < 0) != (ib < 0))
        return a == b;
    return std::llabs(static_cast<std::int64_t>(ia) - static_cast<std::int64_t>(ib)) <= kMaxUlps;
}

Vector2f Scaled(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x * b.x, a.y * b.y);
}
} // namespace

bool ApproximatelyEqualUlps(const Vector2f& a, const Vector2f& b)
{
    return ApproximatelyEqualUlps(a.x, b.x) && ApproximatelyEqualUlps(a.y, b.y);
}

TypeRecord RectTransform::s_TypeRecord;

RectTransform::RectTransform(MemLabelIdentifier label, ObjectCreationMode mode)
    : Transform(label, mode), m_AnchorMin(kCenter), m_AnchorMax(kCenter),
      m_AnchoredPosition(0.0f, 0.0f), m_SizeDelta(kDefaultSizeDelta), m_Pivot(kCenter), m_Dirty(1)
{
}

RectTransform::~RectTransform() = default;

void RectTransform::ResetToDefaults()
{
    Transform::ResetToDefaults();
    m_AnchorMin = kCenter;
    m_AnchorMax = kCenter;
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = kDefaultSizeDelta;
    m_Pivot = kCenter;
    m_Rect = Rectf();
    m_Dirty = 1;
}

void RectTransform::ActivateAfterLoad(std::int32_t awakeMode)
{
    Transform::ActivateAfterLoad(awakeMode);
    UpdateRect((awakeMode & kSilentAwakeModes) == 0);
    SendReapplyDrivenProperties();
}

void RectTransform::ResetAfterAdd()
{
    GameObject* gameObject = GetGameObject();
    SpriteRenderer* renderer =
        gameObject != nullptr ? gameObject->QueryComponent<SpriteRenderer>() : nullptr;
    if (renderer == nullptr)
        return;
    const Sprite* sprite = renderer->GetSprite();
    if (sprite == nullptr)
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    // A sprite without a scale to units would give an infinite size; it lays out as empty.
    const float pixelsPerUnit = sprite->GetPixelsPerUnit();
    const float scale = pixelsPerUnit != 0.0f ? 1.0f / pixelsPerUnit : 0.0f;
    const Vector2f size(sprite->GetRect().width * scale, sprite->GetRect().height * scale);
    SetSizeDelta(size);
    if (size.x == 0.0f || size.y == 0.0f)
        return;
    const AABB bounds = sprite->GetBounds(Vector2f(0.0f, 0.0f), false, false);
    const Vector3f lower = bounds.m_Center - bounds.m_Extent;
    SetPivot(Vector2f(-lower.x / size.x, -lower.y / size.y));
}

void RectTransform::InitializeLayoutDefaults()
{
    m_AnchorMin = kCenter;
    m_AnchorMax = kCenter;
    m_SizeDelta = kDefaultSizeDelta;
    m_Pivot = kCenter;
    m_Dirty = 1;
    ResetAfterAdd();
}

void RectTransform::Deactivate(std::int32_t operation)
{
    Transform::Deactivate(operation);
    if (operation == 1)
    {
        MessageData data;
        SendMessageToSubtree(kOnRectTransformRemoved, data);
    }
    SendReapplyDrivenProperties();
}

RectTransform::Edges RectTransform::ComputeEdges()
{
    Rectf parentRect;
    // The class is tested with dynamic_cast: other transform classes may share the rect
    // transform's registered name in a registry that never registered this class.
    if (auto* parent = dynamic_cast<RectTransform*>(GetParent()))
        parentRect = parent->GetRect();
    const Vector2f parentOrigin(parentRect.x, parentRect.y);
    const Vector2f parentSize(parentRect.width, parentRect.height);
    const Vector2f anchorMinPosition = parentOrigin + Scaled(parentSize, m_AnchorMin);
    const Vector2f anchorMaxPosition = parentOrigin + Scaled(parentSize, m_AnchorMax);
    Edges edges;
    edges.size = anchorMaxPosition - anchorMinPosition + m_SizeDelta;
    const Vector2f rectMin = anchorMinPosition + m_AnchoredPosition - Scaled(m_SizeDelta, m_Pivot);
    edges.pivotPosition = rectMin + Scaled(edges.size, m_Pivot);
    return edges;
}

std::uint32_t RectTransform::Recompute()
{
    const Edges edges = ComputeEdges();
    std::uint32_t result = 0;
    const Vector3f position = LocalPosition();
    if (position.x != edges.pivotPosition.x || position.y != edges.pivotPosition.y)
    {
        SetLocalPositionDeferred(
            Vector3f(edges.pivotPosition.x, edges.pivotPosition.y, position.z));
        result |= kMoved;
    }
    Rectf rect;
    rect.x = -edges.size.x * m_Pivot.x;
    rect.y = -edges.size.y * m_Pivot.y;
    rect.width = edges.size.x;
    rect.height = edges.size.y;
    if (rect != m_Rect)
    {
        m_Rect = rect;
        result |= kRectChanged;
    }
    m_Dirty = 0;
    return result;
}

const Rectf& RectTransform::GetRect()
{
    if (m_Dirty != 0)
        UpdateRect(false);
    return m_Rect;
}

void RectTransform::UpdateRect(bool notify, const Rectf* given)
{
    if (given != nullptr)
    {
        if (*given == m_Rect)
            return;
        m_Rect = *given;
    }
    else
    {
        const std::uint32_t changes = Recompute();
        if ((changes & kMoved) != 0 && notify)
        {
            TransformHierarchy& store = *GetHierarchy();
            TransformHierarchy::SendTransformChanged(store, GetNodeIndex(), kRectLayoutMoveFlags);
            if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
                dispatch->QueueHierarchy(store);
        }
        if ((changes & kRectChanged) == 0)
            return;
    }
    for (std::size_t i = 0; i < GetChildCount(); ++i)
        if (auto* child = dynamic_cast<RectTransform*>(GetChild(i)))
            child->UpdateRect(notify);
    if (!notify)
        return;
    if (GameObject* gameObject = GetGameObject())
    {
        MessageData data;
        gameObject->SendMessageToComponents(kOnRectTransformDimensionsChange, data);
    }
}

void RectTransform::StoreAndUpdate(Vector2f& field, const Vector2f& value)
{
    if (ApproximatelyEqualUlps(field, value))
        return;
    field = value;
    UpdateRect(true);
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    StoreAndUpdate(m_AnchorMin, value);
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    StoreAndUpdate(m_AnchorMax, value);
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    StoreAndUpdate(m_AnchoredPosition, value);
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    StoreAndUpdate(m_SizeDelta, value);
}

void RectTransform::SetPivot(const Vector2f& value)
{
    StoreAndUpdate(m_Pivot, value);
}

RectTransform::WorldRect RectTransform::CaptureWorldRect()
{
    if (m_Dirty != 0)
        UpdateRect(false);
    return {WorldPosition(), Vector2f(m_Rect.width, m_Rect.height)};
}

void RectTransform::RestoreWorldRect(const Vector3f& worldPosition, const Vector2f& size,
                                     bool notify)
{
    m_SizeDelta += size - ComputeEdges().size;
    Recompute();
    const Vector3f offset = worldPosition - WorldPosition();
    const Transform* frame = GetParent() != nullptr ? GetParent() : this;
    float worldToLocal[12];
    TransformHierarchy::WorldToLocalAffine(*frame->GetHierarchy(), frame->GetNodeIndex(),
                                           worldToLocal);
    // Column-major: column c holds the images of the c-th world axis.
    m_AnchoredPosition.x +=
        worldToLocal[0] * offset.x + worldToLocal[3] * offset.y + worldToLocal[6] * offset.z;
    m_AnchoredPosition.y +=
        worldToLocal[1] * offset.x + worldToLocal[4] * offset.y + worldToLocal[7] * offset.z;
    UpdateRect(notify);
}

void RectTransform::OnTransformChanged(std::int32_t flags)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(flags);
    if ((bits & kParentChanged) != 0)
    {
        UpdateRect(true);
        return;
    }
    if ((bits & (kPositionChanged | kPlainLoadFlag | kChildrenChanged)) != kPositionChanged)
        return;
    const Vector3f position = LocalPosition();
    const Edges edges = ComputeEdges();
    SetAnchoredPosition(Vector2f(position.x, position.y) + m_AnchoredPosition -
                        edges.pivotPosition);
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (ManagerFromSlot(kScriptingManagerSlot) == nullptr)
        return;
    const ScriptingMethod* method = GetCoreScriptingClasses().rectTransformSendReapplyDrivenProperties;
    if (method == nullptr)
        return;
    ManagedInvocation invocation = ManagedInvocation::ForMethod(method);
    invocation.AddObject(GetOrCreateManagedWrapper(this));
    invocation.SetInstanceId(GetInstanceID());
    invocation.Invoke(nullptr);
}
} // namespace UI
