#pragma once

class RenderLoopContext;
struct ImageFilterLists;

// The render-loop side of one camera: the context of the render in progress (null between
// renders) and the camera's image filter lists, which the image filter code owns and frees
// through the hook it installs with them.
struct CameraRenderLoopState
{
    CameraRenderLoopState() = default;
    CameraRenderLoopState(const CameraRenderLoopState&) = delete;
    CameraRenderLoopState& operator=(const CameraRenderLoopState&) = delete;
    ~CameraRenderLoopState()
    {
        if (imageFilters != nullptr && destroyImageFilters != nullptr)
            destroyImageFilters(imageFilters);
    }

    ImageFilterLists* GetImageFilters() const { return imageFilters; }

    RenderLoopContext* currentContext = nullptr;
    ImageFilterLists* imageFilters = nullptr;
    void (*destroyImageFilters)(ImageFilterLists*) = nullptr;
};
