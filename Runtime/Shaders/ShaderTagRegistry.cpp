#include "Runtime/Shaders/ShaderTagRegistry.h"

#include "Runtime/GfxDevice/ReadWriteSpinLock.h"

#include <cstring>
#include <map>
#include <memory>

ShaderTagId kLightModeTagId, kShadowCasterTagId, kShadowCollectorTagId, kVertexTagId,
    kVertexLMTagId, kVertexLMRGBMTagId, kTrueTagId, kQueueTagId, kRequireOptionsTagId,
    kForceNoShadowCastingTagId, kIgnoreProjectorTagId, kShadowSupportTagId, kPassFlagsTagId,
    kRenderTypeTagId, kDisableBatchingTagId, kLodFadingTagId, kRenderPipelineTagId;
ShaderTagId LightModeTagIds[kLightModeCount];

namespace
{
int CompareCaseInsensitive(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        auto ca = static_cast<unsigned char>(*a);
        auto cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb || ca == 0)
            return static_cast<int>(ca) - static_cast<int>(cb);
    }
}

struct CaseInsensitiveOrder
{
    bool operator()(const char* a, const char* b) const { return CompareCaseInsensitive(a, b) < 0; }
};

struct TagRegistry
{
    ReadWriteSpinLock lock;
    std::map<const char*, ShaderTagId, CaseInsensitiveOrder> entries;
};

TagRegistry* g_Tags = nullptr;

TagRegistry& Tags()
{
    if (g_Tags == nullptr)
        ShaderTagRegistry::Initialize();
    return *g_Tags;
}

ShaderTagId Register(const char* text)
{
    return ShaderTagRegistry::GetId(basic_string(text));
}
} // namespace

void ShaderTagRegistry::Initialize()
{
    if (g_Tags != nullptr)
        return;
    g_Tags = new TagRegistry();
    // "<invalid>" takes id 0 so that every other text gets a positive one.
    {
        const char* invalid = "<invalid>";
        char* copy = new char[std::strlen(invalid) + 1];
        std::strcpy(copy, invalid);
        g_Tags->entries.emplace(copy, 0);
    }
    ShaderTagId* const wellKnown[] = {
        &kLightModeTagId,      &kShadowCasterTagId,    &kShadowCollectorTagId,
        &kVertexTagId,         &kVertexLMTagId,        &kVertexLMRGBMTagId,
        &kTrueTagId,           &kQueueTagId,           &kRequireOptionsTagId,
        &kForceNoShadowCastingTagId, &kIgnoreProjectorTagId, &kShadowSupportTagId,
        &kPassFlagsTagId,      &kRenderTypeTagId,      &kDisableBatchingTagId,
        &kLodFadingTagId,      &kRenderPipelineTagId,
    };
    const char* const wellKnownTexts[] = {
        "LIGHTMODE", "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex", "VertexLM", "VertexLMRGBM",
        "true", "QUEUE", "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR",
        "SHADOWSUPPORT", "PASSFLAGS", "RenderType", "DisableBatching", "LodFading",
        "RenderPipeline",
    };
    for (std::size_t i = 0; i < std::size(wellKnown); ++i)
        *wellKnown[i] = Register(wellKnownTexts[i]);
    const char* const lightModes[kLightModeCount] = {
        "ALWAYS",       "VERTEX",          "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE",
        "FORWARDADD",   "PREPASSBASE",     "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR",
        "DEFERRED",     "META",            "MOTIONVECTORS", "NEVEREXECUTED",
    };
    for (int i = 0; i < kLightModeCount; ++i)
        LightModeTagIds[i] = Register(lightModes[i]);
}

void ShaderTagRegistry::Cleanup()
{
    if (g_Tags == nullptr)
        return;
    for (const auto& entry : g_Tags->entries)
        delete[] entry.first;
    delete g_Tags;
    g_Tags = nullptr;
}

ShaderTagId ShaderTagRegistry::GetId(const basic_string& text)
{
    if (text.empty())
        return 0;
    TagRegistry& tags = Tags();
    {
        ReadSpinLockScope read(tags.lock);
        const auto found = tags.entries.find(text.c_str());
        if (found != tags.entries.end())
            return found->second;
    }
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    WriteSpinLockScope write(tags.lock);
    const auto found = tags.entries.find(text.c_str());
    if (found != tags.entries.end())
        return found->second;
    const auto id = static_cast<ShaderTagId>(tags.entries.size());
    tags.entries.emplace(copy.release(), id);
    return id;
}

basic_string ShaderTagRegistry::GetName(ShaderTagId id)
{
    if (id == 0)
        return basic_string();
    TagRegistry& tags = Tags();
    ReadSpinLockScope read(tags.lock);
    for (const auto& entry : tags.entries)
        if (entry.second == id)
            return basic_string(entry.first);
    return basic_string("<unknown tag>");
}
