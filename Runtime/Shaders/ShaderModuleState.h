#pragma once

#include "Runtime/Shaders/FastPropertyName.h"

// Property ids of the stereo and draw-call constant buffers that program set-up recognises;
// -1 until the shader module starts.
extern FastPropertyName kSLPropStereoGlobals;
extern FastPropertyName kSLPropStereoGlobalsLeftRight;
extern FastPropertyName kSLPropStereoEyeIndex;
extern FastPropertyName kSLPropEyeIndexLeft;
extern FastPropertyName kSLPropEyeIndexRight;
extern FastPropertyName kSLPropStereoEyeIndices;
extern FastPropertyName kSLPropStereoEyeIndicesLeftRight;
extern FastPropertyName kSLPropDrawCallInfo;

// Gives the ids above their names (the shader module's start-up).
void InitializeShaderModuleProperties();
