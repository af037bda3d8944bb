#include "ScriptApi/UI/ReusePool.h"

#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Debug.h"

namespace VeltaEngine::UI::ReusePoolDetail
{
void ReportDoubleRelease()
{
    Debug::LogError(Quenix::String::FromUtf8("Internal error. Trying to release an object that is already released "
                                             "to the pool.")
                        .Get());
}
} // namespace VeltaEngine::UI::ReusePoolDetail
