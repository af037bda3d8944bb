#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>
#include <vector>

// A set of shader keywords: 256 bits, keyword index i is bit (i mod 64) of word (i / 64).
// A plain value: copied, compared and combined word by word.
struct ShaderKeywordSet
{
    static constexpr int kMaxKeywords = 256;

    std::uint64_t words[4] = {};

    void Enable(int index) { words[index >> 6] |= std::uint64_t(1) << (index & 63); }
    void Disable(int index) { words[index >> 6] &= ~(std::uint64_t(1) << (index & 63)); }
    bool IsEnabled(int index) const { return (words[index >> 6] >> (index & 63)) & 1u; }
    void Reset() { words[0] = words[1] = words[2] = words[3] = 0; }
    bool IsEmpty() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }
    int Count() const;

    ShaderKeywordSet& operator|=(const ShaderKeywordSet& other)
    {
        for (int i = 0; i < 4; ++i)
            words[i] |= other.words[i];
        return *this;
    }
    friend bool operator==(const ShaderKeywordSet& a, const ShaderKeywordSet& b)
    {
        return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2] &&
               a.words[3] == b.words[3];
    }

    // The set named by a space-separated list; empty tokens are skipped.
    static void ParseNames(const char* text, ShaderKeywordSet& out);
    // The names of the set's bits, sorted byte-wise.
    static void GetNames(const ShaderKeywordSet& set, std::vector<basic_string>& out);
    // The sorted names joined by single spaces.
    static void ToString(const ShaderKeywordSet& set, basic_string& out);
};

void JoinWithSpaces(const std::vector<basic_string>& names, basic_string& out);

namespace ShaderKeyword
{
// The index of a keyword name, registering it when new. With the registry full a new name is
// reported once and gets 255.
std::int32_t Create(const char* name);
// The registered name of an index, "" when no name holds it. The text belongs to the registry.
const char* GetName(int index);
} // namespace ShaderKeyword

// The process-wide keyword registry. Initialize registers the 32 built-in keywords, whose
// indices renderers use directly.
namespace ShaderKeywordRegistry
{
void Initialize();
void Cleanup();
int GetCount();
} // namespace ShaderKeywordRegistry

// The indices of the built-in keywords.
enum BuiltinShaderKeyword
{
    kKeywordSpot = 0,
    kKeywordDirectional = 1,
    kKeywordShadowsDepth = 5,
    kKeywordShadowsSoft = 8,
    kKeywordFogExp = 17,
    kKeywordEmission = 19,
    kKeywordInstancingOn = 25,
    kKeywordProceduralInstancingOn = 26,
    kKeywordEditorVisualization = 31,
    kBuiltinKeywordCount = 32,
};
