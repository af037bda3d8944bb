#include "Runtime/Shaders/ShaderTimeParameters.h"

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

void ComputeShaderTimeParameters(float time, float deltaTime, float smoothDeltaTime,
                                 Vector4f out[5])
{
    constexpr float kPi = 3.14159265f;
    const float t = time;
    const float dt = std::clamp(deltaTime, 0.005f, 0.2f);
    const float sdt = std::clamp(smoothDeltaTime, 0.005f, 0.2f);
    out[0] = Vector4f(t * 0.05f, t, 2.0f * t, 3.0f * t);
    out[1] = Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    out[2] = Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    out[3] = Vector4f(std::fmod(t, kPi), std::fmod(2.0f * t, kPi), std::fmod(3.0f * t, kPi),
                      std::fmod(4.0f * t, kPi));
    out[4] = Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt);
}

void SetShaderTimeParameters(float time)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    const TimeManager* timeManager = GetTimeManagerInstance();
    float deltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    if (timeManager != nullptr)
    {
        if (time < 0.0f)
            time = timeManager->GetTimeSinceLevelLoad();
        deltaTime = timeManager->GetDeltaTime();
        smoothDeltaTime = timeManager->FrameTime().m_SmoothDeltaTime;
    }
    if (time < 0.0f)
        time = 0.0f;
    Vector4f values[5];
    ComputeShaderTimeParameters(time, deltaTime, smoothDeltaTime, values);
    BuiltinShaderParamValues& builtins = device->GetBuiltinParamValues();
    const int indices[5] = {kShaderVecTime, kShaderVecSinTime, kShaderVecCosTime, kShaderVecPiTime,
                            kShaderVecDeltaTime};
    for (int i = 0; i < 5; ++i)
        builtins.SetVectorParam(indices[i], values[i]);
}
