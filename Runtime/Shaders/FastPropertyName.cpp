#include "Runtime/Shaders/FastPropertyName.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace
{
struct PropertyNameRegistry
{
    std::mutex mutex;
    std::unordered_map<std::string, std::int32_t> ids;
    // Stable storage: names are handed out by pointer.
    std::deque<std::string> names;
};

PropertyNameRegistry& Registry()
{
    static PropertyNameRegistry registry;
    return registry;
}

std::int32_t BuiltinIdForName(const char* name)
{
    int index = -1;
    if (FindBuiltinVectorParam(name, &index))
        return static_cast<std::int32_t>(kBuiltinVectorParamIdBit |
                                         static_cast<std::uint32_t>(index));
    if (FindBuiltinMatrixParam(name, &index))
        return static_cast<std::int32_t>(kBuiltinMatrixParamIdBit |
                                         static_cast<std::uint32_t>(index));
    if (FindBuiltinTexEnvParam(name, &index))
        return static_cast<std::int32_t>(kBuiltinTexEnvParamIdBits |
                                         static_cast<std::uint32_t>(index));
    return -1;
}
} // namespace

std::int32_t PropertyIdForName(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return -1;
    const std::int32_t builtin = BuiltinIdForName(name);
    if (builtin != -1)
        return builtin;
    PropertyNameRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.ids.find(name);
    if (found != registry.ids.end())
        return found->second;
    const auto id = static_cast<std::int32_t>(registry.names.size());
    registry.names.emplace_back(name);
    registry.ids.emplace(registry.names.back(), id);
    return id;
}

void FastPropertyName::Init(const char* name)
{
    index = PropertyIdForName(name);
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return "";
    const auto bits = static_cast<std::uint32_t>(index);
    const int tableIndex = static_cast<int>(bits & 0x3FFFFFFFu);
    switch (bits & 0xC0000000u)
    {
    case kBuiltinVectorParamIdBit:
        return GetBuiltinVectorParamName(tableIndex);
    case kBuiltinMatrixParamIdBit:
        return GetBuiltinMatrixParamName(tableIndex);
    case kBuiltinTexEnvParamIdBits:
        return GetBuiltinTexEnvParamName(tableIndex);
    default:
        break;
    }
    PropertyNameRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return static_cast<std::size_t>(index) < registry.names.size() ? registry.names[index].c_str()
                                                                   : "";
}
