#pragma once

#include "Runtime/Shaders/FastPropertyName.h"

// The property ids of the constant buffers that program set-up treats specially; set by the
// property-name table's start-up pass.
namespace ShaderModuleState
{
extern FastPropertyName kStereoGlobals;
extern FastPropertyName kStereoGlobalsLeftRight;
extern FastPropertyName kStereoEyeIndex;
extern FastPropertyName kEyeIndexLeft;
extern FastPropertyName kEyeIndexRight;
extern FastPropertyName kStereoEyeIndices;
extern FastPropertyName kStereoEyeIndicesLeftRight;
extern FastPropertyName kDrawCallInfo;
} // namespace ShaderModuleState
