#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"

void BuiltinShaderParamValues::Reset()
{
    for (Vector4f& vector : m_Vectors)
        vector = Vector4f();
    for (Matrix4x4f& matrix : m_Matrices)
        matrix.SetZero();
    for (TextureEnvironment& texEnv : m_TexEnvs)
        texEnv = TextureEnvironment();
    for (int light = 0; light < 8; ++light)
        m_Vectors[kShaderVecLightPosition0 + light].x = 1.0f;
    m_Vectors[kShaderVecStereoScaleOffset] = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
}
