#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/GfxDevice/ReadWriteSpinLock.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace
{
const char* const kBuiltinKeywordNames[kBuiltinKeywordCount] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_DEPTH",
    "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES",
    "SHADOWS_SINGLE_CASCADE", "LIGHTMAP_ON", "DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_ON",
    "LIGHTMAP_SHADOW_MIXING", "SHADOWS_SHADOWMASK", "FOG_LINEAR", "FOG_EXP", "FOG_EXP2",
    "_EMISSION", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "VELTA_HDR_ON", "LOD_FADE_PERCENTAGE",
    "LOD_FADE_CROSSFADE", "INSTANCING_ON", "PROCEDURAL_INSTANCING_ON", "VELTA_SINGLE_PASS_STEREO",
    "ETC1_EXTERNAL_ALPHA", "STEREO_INSTANCING_ON", "STEREO_MULTIVIEW_ON", "EDITOR_VISUALIZATION",
};

struct ByteOrder
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct KeywordRegistry
{
    ReadWriteSpinLock lock;
    // Keys are owned copies, freed at clean-up.
    std::map<const char*, std::int32_t, ByteOrder> names;
    std::mutex reportedMutex;
    std::set<std::string> reported;
};

KeywordRegistry* g_Registry = nullptr;

// Before Initialize (tests, tools) the registry is created on first use.
KeywordRegistry& Registry()
{
    if (g_Registry == nullptr)
        ShaderKeywordRegistry::Initialize();
    return *g_Registry;
}

void ReportOverflowOnce(KeywordRegistry& registry, const char* name)
{
    std::string message = "Maximum number (" + std::to_string(ShaderKeywordSet::kMaxKeywords) +
                          ") of shader keywords exceeded, keyword " + name +
                          " will be ignored.\nYou will have to delete some shaders or make them "
                          "use less keywords.\nKeywords used in project now:";
    for (const auto& entry : registry.names)
    {
        message += ' ';
        message += entry.first;
    }
    {
        std::lock_guard<std::mutex> guard(registry.reportedMutex);
        if (!registry.reported.insert(message).second)
            return;
    }
    EmitLogEntry(message.c_str(), 0, "", __LINE__, kLogFlagScriptError, 0, 0, nullptr);
}
// The shader module's start-up and shut-down hooks: the keyword and tag registries. Both are
// also created on first use, for code that runs outside the engine's start-up.
void InitializeShaderModule(void*)
{
    ShaderKeywordRegistry::Initialize();
    ShaderTagRegistry::Initialize();
}

void CleanupShaderModule(void*)
{
    ShaderTagRegistry::Cleanup();
    ShaderKeywordRegistry::Cleanup();
}

const StaticInitCleanupRegistrar s_ShaderModuleHooks(&InitializeShaderModule, &CleanupShaderModule);
} // namespace

int ShaderKeywordSet::Count() const
{
    return std::popcount(words[0]) + std::popcount(words[1]) + std::popcount(words[2]) +
           std::popcount(words[3]);
}

std::int32_t ShaderKeyword::Create(const char* name)
{
    KeywordRegistry& registry = Registry();
    {
        ReadSpinLockScope read(registry.lock);
        const auto found = registry.names.find(name);
        if (found != registry.names.end())
            return found->second;
        if (registry.names.size() >= ShaderKeywordSet::kMaxKeywords)
        {
            ReportOverflowOnce(registry, name);
            return ShaderKeywordSet::kMaxKeywords - 1;
        }
    }
    const std::size_t length = std::strlen(name);
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), name, length + 1);
    {
        WriteSpinLockScope write(registry.lock);
        const auto found = registry.names.find(name);
        if (found != registry.names.end())
            return found->second;
        if (registry.names.size() < ShaderKeywordSet::kMaxKeywords)
        {
            const auto index = static_cast<std::int32_t>(registry.names.size());
            registry.names.emplace(copy.release(), index);
            return index;
        }
    }
    ReadSpinLockScope read(registry.lock);
    ReportOverflowOnce(registry, name);
    return ShaderKeywordSet::kMaxKeywords - 1;
}

const char* ShaderKeyword::GetName(int index)
{
    KeywordRegistry& registry = Registry();
    ReadSpinLockScope read(registry.lock);
    for (const auto& entry : registry.names)
        if (entry.second == index)
            return entry.first;
    return "";
}

void ShaderKeywordRegistry::Initialize()
{
    if (g_Registry != nullptr)
        return;
    g_Registry = new KeywordRegistry();
    for (const char* name : kBuiltinKeywordNames)
        ShaderKeyword::Create(name);
}

void ShaderKeywordRegistry::Cleanup()
{
    if (g_Registry == nullptr)
        return;
    for (const auto& entry : g_Registry->names)
        delete[] entry.first;
    delete g_Registry;
    g_Registry = nullptr;
}

int ShaderKeywordRegistry::GetCount()
{
    KeywordRegistry& registry = Registry();
    ReadSpinLockScope read(registry.lock);
    return static_cast<int>(registry.names.size());
}

void ShaderKeywordSet::ParseNames(const char* text, ShaderKeywordSet& out)
{
    out.Reset();
    const char* cursor = text;
    std::string token;
    while (*cursor != '\0')
    {
        const char* space = std::strchr(cursor, ' ');
        const char* end = space != nullptr ? space : cursor + std::strlen(cursor);
        if (end != cursor)
        {
            token.assign(cursor, end);
            out.Enable(ShaderKeyword::Create(token.c_str()));
        }
        if (space == nullptr)
            break;
        cursor = space + 1;
    }
}

void ShaderKeywordSet::GetNames(const ShaderKeywordSet& set, std::vector<basic_string>& out)
{
    out.clear();
    out.reserve(static_cast<std::size_t>(set.Count()));
    for (int i = 0; i < kMaxKeywords; ++i)
        if (set.IsEnabled(i))
            out.emplace_back(ShaderKeyword::GetName(i));
    std::sort(out.begin(), out.end());
}

void ShaderKeywordSet::ToString(const ShaderKeywordSet& set, basic_string& out)
{
    std::vector<basic_string> names;
    GetNames(set, names);
    JoinWithSpaces(names, out);
}

void JoinWithSpaces(const std::vector<basic_string>& names, basic_string& out)
{
    out.Deallocate();
    std::size_t total = 0;
    for (const basic_string& name : names)
        total += name.size();
    if (!names.empty())
        out.Reserve(total + names.size() - 1);
    for (const basic_string& name : names)
    {
        if (!out.empty())
            out += ' ';
        out += name;
    }
}
