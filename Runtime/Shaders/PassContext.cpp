#include "Runtime/Shaders/PassContext.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
PassContext* g_GlobalPassContext = nullptr;
}

PassContext::PassContext() : properties(new ShaderPropertySheet(kMemShader)) {}

PassContext::~PassContext()
{
    properties->Release();
}

void PassContext::CreateGlobal()
{
    if (g_GlobalPassContext == nullptr)
        g_GlobalPassContext = new PassContext();
}

void PassContext::DestroyGlobal()
{
    delete g_GlobalPassContext;
    g_GlobalPassContext = nullptr;
}

PassContext* PassContext::GetGlobal()
{
    return g_GlobalPassContext;
}

void PassContext::CopyFrom(PassContext& destination, const PassContext& source)
{
    destination.slot = source.slot;
    destination.keywords = source.keywords;
    destination.flag = source.flag;
    destination.renderJobsEnabled = source.renderJobsEnabled;
    destination.properties->CopyFrom(*source.properties);
}
