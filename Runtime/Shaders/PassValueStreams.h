#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <cstdint>
#include <vector>

class BuiltinShaderParamValues;
class ShaderPropertySheet;
namespace Chromaform
{
class SubProgram;
}

// The value streams of one pass application, one per device stage with a selected program:
// each parameter from the material sheet, then the global sheet, then the device's built-in
// values. Kept with a material's live data, the streams of the last application are reused
// while the same variants are drawn with the same sheets: only the values that did not come
// from the material are read again. The owner forgets them whenever the material sheet may
// change.
class PassValueStreams
{
public:
    static constexpr int kPassStageCount = 6;

    PassValueStreams();
    PassValueStreams(const PassValueStreams&) = delete;
    PassValueStreams& operator=(const PassValueStreams&) = delete;
    ~PassValueStreams();

    // Fills parameters and streams for the selected sub-programs (indexed by pass stage).
    void Prepare(Chromaform::SubProgram* const selected[kPassStageCount],
                 const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                 const BuiltinShaderParamValues* builtins);
    void Forget() { m_Reusable = false; }
    // Whether the last Prepare took the streams it already held.
    bool LastWasReused() const { return m_LastReused; }

    const GpuProgramParameters* parameters[kShaderStageCount] = {};
    const std::uint8_t* streams[kShaderStageCount] = {};

private:
    bool Matches(Chromaform::SubProgram* const selected[kPassStageCount],
                 const ShaderPropertySheet* material, const ShaderPropertySheet* global) const;
    void Build(Chromaform::SubProgram* const selected[kPassStageCount],
               const ShaderPropertySheet* material, const ShaderPropertySheet* global,
               const BuiltinShaderParamValues* builtins);
    void PointAtStreams();

    std::uint64_t m_Serials[kPassStageCount] = {};
    const ShaderPropertySheet* m_Material = nullptr;
    const ShaderPropertySheet* m_Global = nullptr;
    // Every stage's stream, one after the other.
    dynamic_array<std::uint8_t> m_Bytes;
    std::uint32_t m_Offsets[kShaderStageCount] = {};
    std::vector<GpuProgramParameters::ValuePatch> m_Patches;
    bool m_Reusable = false;
    bool m_LastReused = false;
};
