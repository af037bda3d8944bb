#include "Runtime/Shaders/ShaderModuleState.h"

FastPropertyName kSLPropStereoGlobals, kSLPropStereoGlobalsLeftRight, kSLPropStereoEyeIndex,
    kSLPropEyeIndexLeft, kSLPropEyeIndexRight, kSLPropStereoEyeIndices,
    kSLPropStereoEyeIndicesLeftRight, kSLPropDrawCallInfo;

void InitializeShaderModuleProperties()
{
    const struct
    {
        FastPropertyName* property;
        const char* name;
    } properties[] = {
        {&kSLPropStereoGlobals, "VeltaStereoGlobals"},
        {&kSLPropStereoGlobalsLeftRight, "VeltaStereoGlobals_LeftRight"},
        {&kSLPropStereoEyeIndex, "VeltaStereoEyeIndex"},
        {&kSLPropEyeIndexLeft, "VeltaEyeIndex_Left"},
        {&kSLPropEyeIndexRight, "VeltaEyeIndex_Right"},
        {&kSLPropStereoEyeIndices, "VeltaStereoEyeIndices"},
        {&kSLPropStereoEyeIndicesLeftRight, "VeltaStereoEyeIndices_LeftRight"},
        {&kSLPropDrawCallInfo, "VeltaDrawCallInfo"},
    };
    for (const auto& entry : properties)
        entry.property->Init(entry.name);
}
