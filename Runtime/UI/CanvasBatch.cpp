#include "Runtime/UI/CanvasBatch.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

namespace UI
{
void CanvasBox::Encapsulate(const CanvasBox& other)
{
    if (other.IsEmpty())
        return;
    Encapsulate(other.min);
    Encapsulate(other.max);
}

void CanvasBox::Encapsulate(const Vector3f& point)
{
    min.x = std::min(min.x, point.x);
    min.y = std::min(min.y, point.y);
    min.z = std::min(min.z, point.z);
    max.x = std::max(max.x, point.x);
    max.y = std::max(max.y, point.y);
    max.z = std::max(max.z, point.z);
}

CanvasBox CanvasBox::Transformed(const Matrix4x4f& matrix) const
{
    CanvasBox result;
    if (IsEmpty())
        return result;
    for (int corner = 0; corner < 8; ++corner)
        result.Encapsulate(matrix.MultiplyPoint3(Vector3f((corner & 1) ? max.x : min.x,
                                                          (corner & 2) ? max.y : min.y,
                                                          (corner & 4) ? max.z : min.z)));
    return result;
}

void CanvasInstruction::RecomputeCanvasBounds()
{
    canvasBounds = localBounds.Transformed(localToRoot);
    const CanvasBox& b = canvasBounds;
    overlapLow = Vector4f(b.min.x, b.min.y, -b.max.x, -b.max.y);
    overlapHigh = Vector4f(b.max.x, b.max.y, -b.min.x, -b.min.y);
    flat = !b.IsEmpty() && std::fabs(b.min.z) <= 0.001f && std::fabs(b.max.z) <= 0.001f;
    if (b.IsEmpty())
        flat = true;
}

namespace
{
constexpr int kMaxCollectDepth = 4096;

void ReleaseInstructionMeshes(CanvasBatchData& data)
{
    for (CanvasInstruction& instruction : data.instructions)
        if (instruction.mesh != nullptr)
        {
            instruction.mesh->Release();
            instruction.mesh = nullptr;
        }
}

// The child canvas of `canvas` on the way up from `found`.
Canvas* ChildOnTheWayUp(Canvas* found, const Canvas& canvas)
{
    for (int guard = 0; found != nullptr && guard < kMaxCollectDepth; ++guard)
    {
        if (found->m_ParentCanvas == &canvas || found->m_ParentCanvas == nullptr)
            return found;
        found = found->m_ParentCanvas;
    }
    return found;
}

void AppendPlaceholder(Canvas& canvas, Canvas& child)
{
    CanvasInstruction placeholder;
    placeholder.nested = true;
    placeholder.drawCount = 0;
    placeholder.index = int(canvas.m_BatchData.instructions.size());
    placeholder.localToRoot =
        canvas.m_BatchData.rootWorldToLocal * child.GetTransformRef().LocalToWorldMatrix();
    if (RectTransform* rect = child.GetRectTransform())
    {
        const Rectf& r = rect->GetRect();
        placeholder.localBounds.min = Vector3f(r.x, r.y, 0);
        placeholder.localBounds.max = Vector3f(r.x + r.width, r.y + r.height, 0);
    }
    placeholder.RecomputeCanvasBounds();
    canvas.m_BatchData.instructions.push_back(placeholder);
}

void CollectFrom(Canvas& canvas, Transform& transform, int& counter, int depth)
{
    if (depth > kMaxCollectDepth)
        return;
    GameObject* gameObject = transform.GetGameObject();
    CanvasRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<CanvasRenderer>() : nullptr;
    if (renderer != nullptr && gameObject->IsActiveInHierarchy())
    {
        Canvas* nearest = FindCanvasInParents(*renderer);
        if (nearest == &canvas)
        {
            CanvasBatch::AttachRenderer(*renderer, canvas, false);
            for (std::size_t i = 0; i < transform.GetChildCount(); ++i)
                CollectFrom(canvas, *transform.GetChild(i), counter, depth + 1);
            if (renderer->GetHasPopInstruction() && gameObject->IsActiveInHierarchy())
                CanvasBatch::AttachRenderer(*renderer, canvas, true);
            return;
        }
        Canvas* child = ChildOnTheWayUp(nearest, canvas);
        if (child != nullptr && child != &canvas && child->m_NestedOrderMark == -1.0f &&
            std::find(canvas.m_Children.begin(), canvas.m_Children.end(), child) !=
                canvas.m_Children.end())
        {
            AppendPlaceholder(canvas, *child);
            child->m_NestedOrderMark = float(counter++);
        }
        return;
    }
    for (std::size_t i = 0; i < transform.GetChildCount(); ++i)
        CollectFrom(canvas, *transform.GetChild(i), counter, depth + 1);
}

void NumberDepths(Canvas& canvas, int& counter, int depth)
{
    if (depth > kMaxCollectDepth)
        return;
    std::size_t nextChild = 0;
    auto numberChild = [&]() {
        if (nextChild < canvas.m_Children.size())
            NumberDepths(*canvas.m_Children[nextChild++], counter, depth + 1);
    };
    int position = 0;
    for (CanvasInstructionRef* reference : canvas.m_BatchData.references)
    {
        if (reference == nullptr)
            continue;
        // Placeholders sit between the renderers' instructions: their children come first.
        while (reference->instruction > position)
        {
            if (canvas.m_BatchData.instructions[std::size_t(position)].nested)
                numberChild();
            ++position;
        }
        reference->depth = counter++;
        position = std::max(position, reference->instruction + 1);
    }
    while (nextChild < canvas.m_Children.size())
        numberChild();
}
} // namespace

void CanvasBatch::ClearBatchData(CanvasBatchData& data, bool freeArrays)
{
    for (CanvasInstructionRef* reference : data.references)
        if (reference != nullptr)
            reference->Detach();
    ReleaseInstructionMeshes(data);
    data.references.clear();
    data.instructions.clear();
    if (freeArrays)
    {
        data.references.shrink_to_fit();
        data.instructions.shrink_to_fit();
    }
    data.totalVertices = 0;
    data.totalIndices = 0;
}

void CanvasBatch::WaitForBuild(Canvas& canvas)
{
    WaitForBuild(canvas.m_Geometry);
}

void CanvasBatch::AttachRenderer(CanvasRenderer& renderer, Canvas& canvas, bool pop)
{
    CanvasBatchData& data = canvas.m_BatchData;
    CanvasInstruction instruction;
    instruction.index = int(data.instructions.size());
    data.instructions.push_back(instruction);
    CanvasInstructionRef& reference = renderer.GetInstructionRef(pop);
    reference.batch = &data;
    reference.instruction = instruction.index;
    reference.reference = int(data.references.size());
    reference.depth = -1;
    data.references.push_back(&reference);
    data.flags |= kBatchGeometryDirty | kBatchHierarchyDirty;
    if (!pop)
        renderer.AttachToCanvas(canvas, pop);
    else
        renderer.MarkDirty(0xbff);
}

void CanvasBatch::Collect(Canvas& canvas)
{
    CanvasBatchData& data = canvas.m_BatchData;
    if (!(data.flags & kBatchHierarchyDirty))
        return;
    WaitForBuild(canvas);
    ClearBatchData(data, false);
    for (Canvas* child : canvas.m_Children)
        child->m_NestedOrderMark = -1.0f;
    int counter = 0;
    CollectFrom(canvas, canvas.GetTransformRef(), counter, 0);
    std::stable_sort(canvas.m_Children.begin(), canvas.m_Children.end(), &NestedOrderLess);
    if (canvas.IsSortingRoot())
    {
        int depthCounter = 0;
        NumberDepths(canvas, depthCounter, 0);
    }
    data.flags = std::uint16_t((data.flags & ~kBatchHierarchyDirty) | kBatchGeometryDirty);
}

void CanvasBatch::ApplyDirtyRenderers(Canvas& canvas)
{
    CanvasManager* manager = GetCanvasManager();
    if (manager == nullptr)
        return;
    for (CanvasRenderer* renderer : manager->TakeDirtyRenderers(canvas))
        renderer->ApplyDirty();
}

int CanvasBatch::GridCellSize(const Canvas& canvas)
{
    RectTransform* rect = canvas.GetRectTransform();
    if (rect == nullptr)
        return 120;
    float bucket = canvas.GetRootCanvas()->m_SortingBucketNormalizedSize;
    if (bucket == 0.0f)
        bucket = 0.1f;
    const Vector2f size = rect->GetSizeDelta();
    const float cell = std::max(size.x, size.y) * bucket;
    const int value = std::isfinite(cell) ? int(std::clamp(cell, -1.0e9f, 1.0e9f)) : 1;
    return value < 2 ? 1 : value;
}

void CanvasBatch::UpdateCanvas(Canvas& canvas, bool refit)
{
    CompleteJobFence(canvas.m_Geometry.buildFence);
    if (refit)
        Canvas::UpdateRootRectTransform(canvas, true);
    const float alpha = InheritedAlpha(canvas);
    Collect(canvas);
    ApplyDirtyRenderers(canvas);
    CanvasBatchData& data = canvas.m_BatchData;
    if (data.flags & kBatchGeometryDirty)
    {
        CanvasBuildParams params;
        params.notWorld = canvas.GetRenderMode() != RenderModeWorld;
        params.bucket = canvas.GetRootCanvas()->m_SortingBucketNormalizedSize;
        if (params.bucket == 0.0f)
            params.bucket = 0.1f;
        params.cellSize = GridCellSize(canvas);
        params.channels = canvas.m_AdditionalShaderChannelsFlag;
        const int count = alpha > 0.0f ? int(data.instructions.size()) : 0;
        Build(canvas.m_Geometry, count, data.instructions.data(), data.totalVertices,
              data.totalIndices, params, alpha);
        data.flags = std::uint16_t(data.flags & ~kBatchGeometryDirty);
        canvas.MarkBoundsDirtyUpwards();
    }
    // A child may leave the list while it updates (its renderers' messages): walk a copy.
    const std::vector<Canvas*> children = canvas.m_Children;
    for (Canvas* child : children)
        UpdateCanvas(*child, false);
}
} // namespace UI
