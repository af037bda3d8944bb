#pragma once

// The shipped UI shader built for GL ES 3 from its source, for the GL ES benchmarks that draw
// with it (canvas images, sprites). The including target defines VELTA_BUILTIN_SOURCES.
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace BenchUIShader
{
inline constexpr int kGlslEs3 = kShaderGpuProgramGLSLFirst + 2;

inline std::string ReadFile(const char* path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline Shader* BuildUIShader()
{
    const std::string text = ReadFile(VELTA_BUILTIN_SOURCES "/ui-default.glsl");
    if (text.empty())
        return nullptr;
    SerializedSubProgram variant;
    variant.m_GpuProgramType = kGlslEs3;
    variant.m_ProgramCode.Resize(text.size());
    std::memcpy(variant.m_ProgramCode.data(), text.data(), text.size());
    SerializedPass pass;
    pass.m_ProgramMask = 0x6;
    // As the shipped UI shader: no depth test or write, no culling.
    pass.m_State.zTest = {8.0f, -1};
    pass.m_State.zWrite = {0.0f, -1};
    pass.m_State.culling = {0.0f, -1};
    for (int stage = 1; stage <= 2; ++stage)
        pass.m_Programs[stage].m_SubPrograms = {variant};
    SerializedSubShader subShader;
    subShader.m_Passes.push_back(pass);
    SerializedShader parsed;
    parsed.m_Name = "UI/Default";
    parsed.m_SubShaders.push_back(subShader);
    for (const char* name : {"_MainTex", "_AlphaTex"})
    {
        SerializedProperty property;
        property.m_Name = name;
        property.m_Type = 4;
        property.m_DefTexture.m_DefaultName = "white";
        property.m_DefTexture.m_TexDim = 2;
        parsed.m_Props.push_back(property);
    }
    auto* shader = static_cast<Shader*>(
        ProduceObject(Shader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    *shader->GetParsedForm() = parsed;
    shader->PrepareOnLoadThread();
    shader->EnsureBuilt();
    return shader;
}
} // namespace BenchUIShader
