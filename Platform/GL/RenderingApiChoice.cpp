#include "Platform/GL/RenderingApiChoice.h"

#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDisplay.h"

#include <algorithm>

namespace
{
bool s_Selected = false;
RenderingApiChoice s_Choice;
} // namespace

RenderingApiChoice ChooseRenderingApi(GlDisplay* display, const int* list, int count)
{
    static const int kFallback[] = {apiOpenGLES2};
    if (list == nullptr || count <= 0)
    {
        list = kFallback;
        count = 1;
    }
    count = std::min(count, 3);
    RenderingApiChoice choice;
    for (int i = 0; i < count; ++i)
    {
        const int api = list[i];
        if ((api != apiOpenGLES2 && api != apiOpenGLES3) || display == nullptr)
            continue;
        std::shared_ptr<GlContext> context = GlContext::Create(*display, api, nullptr);
        if (context)
        {
            choice.api = api;
            choice.context = std::move(context);
            return choice;
        }
    }
    return choice;
}

bool SelectRenderingApi(const int* list, int count)
{
    if (s_Selected)
        return false;
    s_Selected = true;
    s_Choice = ChooseRenderingApi(GetGlDisplay(), list, count);
    return true;
}

bool SelectMetalRenderingApi()
{
    if (s_Selected)
        return false;
    s_Selected = true;
    s_Choice = RenderingApiChoice();
    s_Choice.api = apiMetal;
    return true;
}

bool IsRenderingApiSelected()
{
    return s_Selected;
}

int VeltaSelectedRenderingAPI()
{
    return s_Choice.api;
}

GlContext* ShellGlesContext()
{
    return s_Choice.context.get();
}

void ResetRenderingApiSelection()
{
    s_Choice = RenderingApiChoice();
    s_Selected = false;
}
