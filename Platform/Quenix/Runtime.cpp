#include "Platform/Quenix/Runtime.h"

#include "Platform/Quenix/Collector.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/StaticFields.h"
#include "Platform/Quenix/Threads.h"

#include <string>

namespace Quenix
{
namespace detail
{
void MarkMainThread(bool isMain);
}

namespace
{
struct RuntimeState
{
    bool initialized = false;
    std::string domainName;
    Domain domain{""};
};

RuntimeState& State()
{
    static RuntimeState state;
    return state;
}
} // namespace

bool RuntimeInitialize(const char* domainName, int, const char* const*)
{
    RuntimeState& state = State();
    if (state.initialized)
        return true;
    CorlibImage();
    state.domainName = domainName != nullptr ? domainName : "";
    state.domain.name = state.domainName.c_str();
    AttachCurrentThread("Main Thread");
    detail::MarkMainThread(true);
    state.initialized = true;
    return true;
}

void RuntimeShutdown()
{
    RuntimeState& state = State();
    if (!state.initialized)
        return;
    ReleaseStaticFields();
    CollectFull();
    state.initialized = false;
    detail::MarkMainThread(false);
}

bool RuntimeIsInitialized()
{
    return State().initialized;
}

Domain* GetDomain()
{
    RuntimeState& state = State();
    return state.initialized ? &state.domain : nullptr;
}

Image* OpenAssembly(Domain* domain, const char* fileName)
{
    if (domain == nullptr || fileName == nullptr)
        return nullptr;
    return FindImage(fileName);
}
} // namespace Quenix
