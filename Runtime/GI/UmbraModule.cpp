#include "Runtime/GI/UmbraModule.h"

#include "Runtime/Core/Utilities/ModuleInterfaces.h"

namespace
{
UmbraModule* g_UmbraModule = nullptr;
} // namespace

void InitializeUmbraModule()
{
    if (g_UmbraModule != nullptr)
        return;
    g_UmbraModule = new UmbraModule();
    SetIUmbraInterface(g_UmbraModule);
}

void CleanupUmbraModule()
{
    if (g_UmbraModule == nullptr)
        return;
    delete g_UmbraModule;
    g_UmbraModule = nullptr;
    SetIUmbraInterface(nullptr);
}
