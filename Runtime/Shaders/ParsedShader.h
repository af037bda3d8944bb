#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceFwd.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class GrabPassPreparationMap;
class PassValueStreams;
class Shader;
class ShaderPropertySheet;
struct PassContext;
namespace Chromaform
{
class Program;
class SubProgram;
} // namespace Chromaform

using ShaderTagMap = std::map<ShaderTagId, ShaderTagId>;

// A render-state value: fixed, or read from a float property when state objects are made.
struct ShaderStateValue
{
    float value = 0.0f;
    std::int32_t property = -1;
    bool IsFixed(float fixedValue) const { return property == -1 && value == fixedValue; }
};

struct ShaderStencilFace
{
    ShaderStateValue comparison{8.0f, -1};
    ShaderStateValue pass, fail, depthFail;
};

// The device state objects a pass binds for one state key.
struct StateObjectSet
{
    std::int32_t key = 0;
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
};

// The render state and stage programs of one pass.
struct PassState
{
    static constexpr int kStageCount = 6;
    static constexpr int kRenderTargetCount = 8;
    enum BlendField
    {
        kSrcFactor,
        kDestFactor,
        kSrcAlphaFactor,
        kDestAlphaFactor,
        kBlendOp,
        kBlendOpAlpha,
        kWriteMask,
        kBlendFieldCount
    };

    ShaderStateValue stencilRef;
    Chromaform::Program* programs[kStageCount] = {};
    bool unusable = false;
    dynamic_array<std::int32_t> statePropertyIds;
    bool dependsOnUndeclaredProperties = false;
    ShaderStateValue blend[kRenderTargetCount][kBlendFieldCount];
    ShaderStateValue alphaToMask;
    bool separateMRTBlend = false;
    ShaderStateValue zWrite, zTest, culling, offsetUnits, offsetFactor;
    ShaderStateValue stencilReadMask{255.0f, -1};
    ShaderStateValue stencilWriteMask{255.0f, -1};
    ShaderStencilFace stencilOp, stencilOpFront, stencilOpBack;
    std::int32_t gpuProgramID = -1;
    std::vector<StateObjectSet> stateObjectSets;
    dynamic_array<ShaderKeywordSet> unsupportedKeywordSets;

    PassState() = default;
    ~PassState();
    PassState(const PassState&) = delete;
    PassState& operator=(const PassState&) = delete;

    // Takes over the caller's reference.
    void SetProgram(int stage, Chromaform::Program* program);
    int UsedRenderTargetCount() const { return separateMRTBlend ? kRenderTargetCount : 1; }
    // Gathers the user property ids the state values read; notes ids the defaults lack as floats.
    void CollectStateProperties(const ShaderPropertySheet* defaults);
    // Evaluates the state values (material sheet, then global sheet, else 0) into device state.
    StateObjectSet MakeStateObjects(const ShaderPropertySheet* material,
                                    const ShaderPropertySheet* global) const;
    // The variants of the six stages for the keywords; a stage without a program gives null.
    void SelectSubPrograms(const ShaderKeywordSet& keywords, bool jobified, const Shader* owner,
                           Chromaform::SubProgram* out[kStageCount]);
};

// Evaluates one state value the way state objects are made.
float EvaluateStateValue(const ShaderStateValue& value, const ShaderPropertySheet* material,
                         const ShaderPropertySheet* global);

// One pass; shared by reference between the sub-shaders of fallbacks and UsePass entries.
class ShaderPass
{
public:
    enum Type
    {
        kTypeNormal = 0,
        kTypeUse = 1,
        kTypeGrab = 2,
    };
    static constexpr int kLightModeNone = 0;
    static constexpr int kLightModeUnknown = 13;
    enum Requirement
    {
        kRequireSoftVegetation = 1,
        kRequireOnlyDirectional = 2,
    };

    explicit ShaderPass(Type type);
    ShaderPass(const ShaderPass&) = delete;
    ShaderPass& operator=(const ShaderPass&) = delete;

    void Retain() { ++m_RefCount; }
    void Release();
    int RefCount() const { return m_RefCount; }

    void ReadPassTags();
    bool IsSupported(const char* shaderName) const;
    // Render path 0 to 5 of the light mode, -1 when it has none.
    int RenderPath() const;
    void AddProgramPropertyId(std::int32_t id);
    // Binds the pass's programs, their values and the pass's state for a draw; the vertex
    // variant's device value, -1 when no programs were bound. With `kept`, the value streams of
    // the last application through it are reused when they still fit (main thread only). A grab
    // pass binds nothing: it copies the screen into its grab texture, through the render loop's
    // prepared grab passes when given.
    std::int32_t Apply(std::int32_t stateKey, const ShaderPropertySheet* material,
                       PassContext& context, const Shader* owner, int passIndex,
                       Chromaform::SubProgram* outSubPrograms[PassState::kStageCount],
                       PassValueStreams* kept = nullptr,
                       GrabPassPreparationMap* preparedGrabPasses = nullptr);

    Type type;
    PassState state;
    basic_string name;
    ShaderTagMap tags;
    int lightMode = kLightModeNone;
    std::uint32_t requirements = 0;
    std::int32_t grabTextureName = -1;
    bool hasInstancingVariant = false;
    // Sorted, distinct.
    dynamic_array<std::int32_t> programPropertyIds;

private:
    ~ShaderPass() = default;
    bool BlendSupported() const;
    int m_RefCount = 1;
};

class SubShader
{
public:
    SubShader() = default;
    // A copy taken from a fallback: shares the passes; flags are recomputed by PostLoad.
    SubShader(const SubShader& source);
    SubShader& operator=(const SubShader&) = delete;
    ~SubShader();

    // Takes over the caller's reference.
    void AddPass(ShaderPass* pass);
    // Appends to target every pass of source named exactly name, one more reference each.
    static void CollectPassesByName(const SubShader& source, const basic_string& name,
                                    SubShader& target);
    bool RemoveUnsupportedPasses(const char* shaderName);
    void PostLoad(const Shader* owner);
    int FindShadowCasterPass() const;
    ShaderTagId FindTag(ShaderTagId name) const;

    std::vector<ShaderPass*> passes;
    int passCount = 0;
    ShaderTagMap tags;
    int lod = 0;
    std::uint32_t renderPathMask = 0;
    bool hasForwardAddPass = false;
    bool forwardBaseOnlyDirectional = false;
    bool forwardAddShadows = false;
    bool hasLitPasses = false;
    int castsShadows = 1;
    int shadowCasterPass = -1;
    int renderQueue = -1;

private:
    void RemovePassAt(std::size_t index);
};

// The runtime form of a shader: what renderers, materials and the scripting API use once the
// stored form has been built.
class ParsedShader
{
public:
    static constexpr int kRenderPathCount = 6;
    static constexpr int kDefaultRenderQueue = 2000;

    ParsedShader() = default;
    ParsedShader(const ParsedShader&) = delete;
    ParsedShader& operator=(const ParsedShader&) = delete;
    ~ParsedShader();

    // The dependency list is where found shaders are looked for (baked) or recorded.
    void AddFallbackSubShaders(Shader* shader, std::vector<PPtr<Shader>>& dependencies, bool baked);
    void CheckDependencies(Shader* shader, std::vector<PPtr<Shader>>& dependencies, bool baked);
    void RemoveUnsupportedSubShaders();
    void PostLoad(const Shader* owner);
    void EnsureStateObjects(std::int32_t key, const ShaderPropertySheet* material,
                            const ShaderPropertySheet* global);

    ShaderTagId FindTagValue(ShaderTagId name, bool activeOnly) const;
    const char* FindDependency(const char* dependencyName) const;
    int SubShaderRenderQueue(int subShaderIndex) const;
    // A new sheet (one reference) holding a copy of the default values.
    ShaderPropertySheet* CreatePropertySheet(MemLabelIdentifier label) const;
    // Takes over the caller's reference.
    void SetDefaultProperties(ShaderPropertySheet* sheet);
    const ShaderPropertySheet* GetDefaultProperties() const { return defaultProperties; }

    std::vector<SubShader*> subShaders;
    int bestSubShaderForPath[kRenderPathCount] = {-1, -1, -1, -1, -1, -1};
    int activeSubShader = 0;
    int renderQueue = kDefaultRenderQueue;
    int maximumLOD = -1;
    bool ignoreProjector = false;
    int disableBatching = 0;
    bool hasLitPasses = false;
    dynamic_array<std::int32_t> statePropertyIds;
    basic_string name;
    basic_string customEditorName;
    basic_string fallbackName;
    std::vector<std::pair<basic_string, basic_string>> dependencies;

private:
    ShaderPropertySheet* defaultProperties = nullptr;
};

// The builder and the shader object name the same runtime form.
using RuntimeShader = ParsedShader;

// "Geometry", "Transparent-50", "Overlay 10"...; false (value untouched) for an unknown name.
bool ParseRenderQueue(const basic_string& text, int* value);
