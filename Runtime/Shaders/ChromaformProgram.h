#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GpuProgramParametersHolder.h"
#include "Runtime/GfxDevice/ReadWriteSpinLock.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class GpuProgram;

namespace Chromaform
{
// The 32-bit hash of a keyword set (xxHash32 of its 32 bytes).
std::uint32_t HashKeywordSet(const ShaderKeywordSet& set);

// One compiled variant of a pass stage; its device program is built on first use.
class SubProgram
{
public:
    SubProgram(int programType, const ShaderKeywordSet& keywords, dynamic_array<std::uint8_t> code);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    void EnsureBuilt();
    // Built and supported, or on the null renderer (which runs everything).
    bool IsUsable() const;

    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    // Where each property goes in the built program's value stream; null before building.
    const GpuProgramParameters* GetParameters() const;
    int GetDeviceValue() const { return m_DeviceValue; }
    // Unique for the process's lifetime, so that a cache can tell a new variant from a freed
    // one at the same address.
    std::uint64_t GetSerial() const { return m_Serial; }

    struct ConstantBufferSlot
    {
        std::int32_t propertyId = -1;
        std::int32_t size = 0;
        std::int32_t bindIndex = -1;
        // 0 ordinary, 1 per instance, 2 stereo.
        std::int32_t kind = 0;
    };
    static constexpr int kTexcoordChannelCount = 8;
    // By source channel: the texture coordinate it feeds, -1 none.
    std::int32_t texcoordRemap[kTexcoordChannelCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::uint32_t vertexInputMask = 1;
    dynamic_array<ConstantBufferSlot> constantBuffers;

private:
    GpuProgram* m_GpuProgram = nullptr;
    // The build fills the layout held in place.
    GpuProgramParametersHolder m_Parameters;
    ShaderKeywordSet m_Keywords;
    int m_ProgramType;
    dynamic_array<std::uint8_t> m_Code;
    int m_DeviceValue = 0;
    std::uint64_t m_Serial;
};

// The variants of one pass stage. The best variant for a keyword set is chosen by score
// (matched keywords minus 16 per keyword not asked for, the earliest of equal scores) and
// remembered per keyword set; sets whose variants the device cannot run are never chosen again.
class Program : public ThreadSharedObject
{
public:
    enum SelectStatus
    {
        kSelectFine = 0,
        kSelectRetry = 2,
    };

    Program(int subProgramCount, int stage);

    void AddSubProgram(std::unique_ptr<SubProgram> subProgram);
    SubProgram* SelectSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet* substitute,
                                 int* status);
    SubProgram* FindBestSubProgram(const ShaderKeywordSet& requested) const;
    void MarkUnsupported(const ShaderKeywordSet& set);
    bool UsesUnsupported(const dynamic_array<ShaderKeywordSet>& sets) const;
    void RemoveSubPrograms(const dynamic_array<ShaderKeywordSet>& sets);

    bool HasVariantWithKeyword(int keyword) const;
    SubProgram* FirstSubProgram() const
    {
        return m_SubPrograms.empty() ? nullptr : m_SubPrograms[0];
    }
    int GetSubProgramCount() const { return static_cast<int>(m_SubPrograms.size()); }
    bool IsInitialized() const { return m_Initialized; }
    std::int32_t storedId = -1;

protected:
    ~Program() override;

private:
    struct CacheKey
    {
        ShaderKeywordSet set;
        std::uint32_t hash;
        bool operator==(const CacheKey& other) const { return set == other.set; }
    };
    struct CacheHash
    {
        std::size_t operator()(const CacheKey& key) const { return key.hash; }
    };

    bool IsUnsupportedLocked(const ShaderKeywordSet& set) const;

    dynamic_array<SubProgram*> m_SubPrograms;
    dynamic_array<ShaderKeywordSet> m_SubProgramKeywords;
    std::unordered_map<CacheKey, SubProgram*, CacheHash> m_VariantCache;
    dynamic_array<ShaderKeywordSet> m_UnsupportedKeywordSets;
    mutable ReadWriteSpinLock m_Lock;
    int m_Stage;
    bool m_Initialized = false;
};
} // namespace Chromaform
