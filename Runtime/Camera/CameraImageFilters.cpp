#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraRenderLoopState.h"
#include "Runtime/Camera/ImageFilters.h"

namespace
{
void DestroyImageFilterLists(ImageFilterLists* lists)
{
    delete lists;
}
} // namespace

void Camera::AddImageFilter(const ImageFilter& filter)
{
    if (filter.callback == nullptr)
        return;
    CameraRenderLoopState& state = GetRenderLoopState();
    if (state.imageFilters == nullptr)
    {
        state.imageFilters = new ImageFilterLists();
        state.destroyImageFilters = &DestroyImageFilterLists;
    }
    state.imageFilters->Add(filter);
}

void Camera::RemoveImageFilter(const Object* behaviour)
{
    if (ImageFilterLists* lists = GetRenderLoopState().GetImageFilters())
        lists->Remove(behaviour);
}

bool Camera::HasImageFilters() const
{
    const ImageFilterLists* lists = m_RenderLoopState->GetImageFilters();
    return lists != nullptr && (!lists->opaque.empty() || !lists->final.empty());
}
