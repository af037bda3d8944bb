#include "Runtime/Shaders/ShaderModuleState.h"

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Shaders/Shader.h"

namespace ShaderModuleState
{
FastPropertyName kStereoGlobals;
FastPropertyName kStereoGlobalsLeftRight;
FastPropertyName kStereoEyeIndex;
FastPropertyName kEyeIndexLeft;
FastPropertyName kEyeIndexRight;
FastPropertyName kStereoEyeIndices;
FastPropertyName kStereoEyeIndicesLeftRight;
FastPropertyName kDrawCallInfo;
} // namespace ShaderModuleState

namespace
{
struct Registration
{
    Registration()
    {
        using namespace ShaderModuleState;
        const std::pair<FastPropertyName*, const char*> ids[] = {
            {&kStereoGlobals, "VeltaStereoGlobals"},
            {&kStereoGlobalsLeftRight, "VeltaStereoGlobals_LeftRight"},
            {&kStereoEyeIndex, "VeltaStereoEyeIndex"},
            {&kEyeIndexLeft, "VeltaEyeIndex_Left"},
            {&kEyeIndexRight, "VeltaEyeIndex_Right"},
            {&kStereoEyeIndices, "VeltaStereoEyeIndices"},
            {&kStereoEyeIndicesLeftRight, "VeltaStereoEyeIndices_LeftRight"},
            {&kDrawCallInfo, "VeltaDrawCallInfo"}};
        for (const auto& [holder, name] : ids)
        {
            holder->index = -1;
            FastPropertyName::InitByName(*holder, name);
        }
        // The shader loader's deferred lists are emptied and freed at shutdown.
        RegisterInitCleanupPair(
            nullptr, [](void*) { Shader::ClearPendingFallbacks(); }, 0, nullptr);
    }
};
const Registration s_Registration;
} // namespace
