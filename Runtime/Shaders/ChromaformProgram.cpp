#include "Runtime/Shaders/ChromaformProgram.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <atomic>
#include <bit>
#include <climits>
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace Chromaform
{
namespace
{
constexpr std::uint32_t kKeywordHashSeed = 0x8f37154bu;
constexpr int kExtraKeywordPenalty = 16;
std::atomic<std::uint64_t> g_NextSubProgramSerial{1};

bool OnNullRenderer()
{
    const GfxDevice* device = GetGfxDevicePointer();
    return device == nullptr || device->GetRenderer() == kGfxRendererNull;
}

int Score(const ShaderKeywordSet& variant, const ShaderKeywordSet& requested)
{
    int matched = 0;
    int extra = 0;
    for (int w = 0; w < 4; ++w)
    {
        matched += std::popcount(variant.words[w] & requested.words[w]);
        extra += std::popcount(variant.words[w] & ~requested.words[w]);
    }
    return matched - kExtraKeywordPenalty * extra;
}
} // namespace

std::uint32_t HashKeywordSet(const ShaderKeywordSet& set)
{
    return XXH32(set.words, sizeof(set.words), kKeywordHashSeed);
}

SubProgram::SubProgram(int programType, const ShaderKeywordSet& keywords,
                       dynamic_array<std::uint8_t> code)
    : m_Keywords(keywords), m_ProgramType(programType), m_Code(std::move(code)),
      m_Serial(g_NextSubProgramSerial.fetch_add(1, std::memory_order_relaxed))
{
}

SubProgram::~SubProgram()
{
    if (m_GpuProgram == nullptr)
        return;
    if (GfxDevice* device = GetGfxDevicePointer())
        device->ReleaseGpuProgram(m_GpuProgram);
}

void SubProgram::EnsureBuilt()
{
    if (m_GpuProgram != nullptr)
        return;
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    GpuProgramSource source;
    source.data = reinterpret_cast<const char*>(m_Code.data());
    source.dataSize = m_Code.size();
    source.parameters = &m_Parameters.GetEmbedded();
    m_GpuProgram = device->BuildGpuProgram(static_cast<GpuProgramType>(m_ProgramType), source);
    if (m_GpuProgram != nullptr)
        m_Code = dynamic_array<std::uint8_t>();
    else
        // A later build starts from an empty layout, not from what this one left.
        GpuProgramParametersHolder::Reset(m_Parameters);
}

const GpuProgramParameters* SubProgram::GetParameters() const
{
    return m_GpuProgram != nullptr ? &m_Parameters.GetEmbedded() : nullptr;
}

bool SubProgram::IsUsable() const
{
    return (m_GpuProgram != nullptr && m_GpuProgram->IsSupported()) || OnNullRenderer();
}

Program::Program(int subProgramCount, int stage) : m_Stage(stage)
{
    m_SubPrograms.Reserve(static_cast<std::size_t>(subProgramCount));
    m_SubProgramKeywords.Reserve(static_cast<std::size_t>(subProgramCount));
    m_VariantCache.reserve(32);
}

Program::~Program()
{
    for (SubProgram* subProgram : m_SubPrograms)
        delete subProgram;
}

void Program::AddSubProgram(std::unique_ptr<SubProgram> subProgram)
{
    m_Initialized = true;
    GpuProgram* built = subProgram->GetGpuProgram();
    if (built == nullptr || built->IsSupported() || OnNullRenderer())
    {
        m_SubProgramKeywords.PushBack(subProgram->GetKeywords());
        m_SubPrograms.PushBack(subProgram.release());
        return;
    }
    WriteSpinLockScope write(m_Lock);
    m_UnsupportedKeywordSets.PushBack(subProgram->GetKeywords());
}

bool Program::HasVariantWithKeyword(int keyword) const
{
    for (const ShaderKeywordSet& keywords : m_SubProgramKeywords)
        if (keywords.IsEnabled(keyword))
            return true;
    return false;
}

bool Program::IsUnsupportedLocked(const ShaderKeywordSet& set) const
{
    for (const ShaderKeywordSet& unsupported : m_UnsupportedKeywordSets)
        if (unsupported == set)
            return true;
    return false;
}

SubProgram* Program::FindBestSubProgram(const ShaderKeywordSet& requested) const
{
    SubProgram* best = nullptr;
    int bestScore = INT_MIN;
    for (std::size_t i = 0; i < m_SubPrograms.size(); ++i)
    {
        const ShaderKeywordSet& keywords = m_SubProgramKeywords[i];
        if (IsUnsupportedLocked(keywords))
            continue;
        const int score = Score(keywords, requested);
        if (best == nullptr || score > bestScore)
        {
            best = m_SubPrograms[i];
            bestScore = score;
        }
    }
    return best;
}

SubProgram* Program::SelectSubProgram(const ShaderKeywordSet& requested,
                                      ShaderKeywordSet* substitute, int* status)
{
    if (status != nullptr)
        *status = kSelectFine;
    if (m_SubPrograms.empty() && storedId == -1)
        return nullptr;
    const CacheKey key{requested, HashKeywordSet(requested)};
    SubProgram* found = nullptr;
    {
        ReadSpinLockScope read(m_Lock);
        const auto cached = m_VariantCache.find(key);
        if (cached != m_VariantCache.end())
            return cached->second;
        found = FindBestSubProgram(requested);
    }
    if (found != nullptr)
    {
        found->EnsureBuilt();
        if (!found->IsUsable())
        {
            MarkUnsupported(requested);
            if (substitute != nullptr)
            {
                MarkUnsupported(found->GetKeywords());
                *substitute = found->GetKeywords();
            }
            if (status != nullptr)
                *status = kSelectRetry;
            return found;
        }
    }
    WriteSpinLockScope write(m_Lock);
    m_VariantCache.emplace(key, found);
    return found;
}

void Program::MarkUnsupported(const ShaderKeywordSet& set)
{
    WriteSpinLockScope write(m_Lock);
    if (!IsUnsupportedLocked(set))
        m_UnsupportedKeywordSets.PushBack(set);
}

bool Program::UsesUnsupported(const dynamic_array<ShaderKeywordSet>& sets) const
{
    for (const ShaderKeywordSet& keywords : m_SubProgramKeywords)
        for (const ShaderKeywordSet& set : sets)
            if (keywords == set)
                return true;
    return false;
}

void Program::RemoveSubPrograms(const dynamic_array<ShaderKeywordSet>& sets)
{
    m_VariantCache.clear();
    for (const ShaderKeywordSet& set : sets)
    {
        std::size_t i = 0;
        while (i < m_SubPrograms.size())
        {
            if (!(m_SubProgramKeywords[i] == set))
            {
                ++i;
                continue;
            }
            delete m_SubPrograms[i];
            m_SubPrograms[i] = m_SubPrograms.back();
            m_SubProgramKeywords[i] = m_SubProgramKeywords.back();
            m_SubPrograms.Resize(m_SubPrograms.size() - 1);
            m_SubProgramKeywords.Resize(m_SubProgramKeywords.size() - 1);
        }
    }
}
} // namespace Chromaform
