#include "bench/support/BenchGlContext.h"

#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDisplay.h"
#include "Platform/GL/GlDrawable.h"

#include <cstdlib>

bool MakeBenchGlContext(std::shared_ptr<GlContext>& context, std::unique_ptr<GlDrawable>& drawable,
                        int width, int height)
{
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    GlDisplay* display = GlDisplay::Open(GlPlatform::kSurfaceless);
    if (display == nullptr)
        return false;
    context = GlContext::Create(*display, 3, nullptr);
    drawable = GlDrawable::Create(*display, nullptr, width, height);
    return context != nullptr && drawable != nullptr && context->SetDrawable(drawable.get()) &&
           context->MakeCurrent();
}
