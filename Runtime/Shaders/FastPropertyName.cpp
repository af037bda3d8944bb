#include "Runtime/Shaders/FastPropertyName.h"

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/ReadWriteSpinLock.h"

#include <zlib.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
constexpr const char* kNotInitialized = "<noninit>";
constexpr std::uint32_t kHashMask = 0xfffffffu;

struct PropertyNameTable
{
    // Byte-wise ordered, so that FindIdByHash breaks ties the same way every run.
    std::map<std::string, std::int32_t> names;
    // The same names hashed for lookups (script code may look a name up on every call); the
    // views point into the map's keys, which never move.
    std::unordered_map<std::string_view, std::int32_t> index;
    // By user id; the texts live in the map's keys.
    std::vector<const char*> nameArray;

    const std::int32_t* Find(std::string_view name) const
    {
        const auto found = index.find(name);
        return found != index.end() ? &found->second : nullptr;
    }
};

struct PendingRequest
{
    FastPropertyName* holder;
    const char* name;
};

constexpr int kPendingCapacity = 500;
PendingRequest s_Pending[kPendingCapacity];
int s_PendingCount = 0;

ReadWriteSpinLock s_Lock;
PropertyNameTable* s_Table = nullptr;
bool s_Started = false;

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

// Tools and tests look names up without the engine's start-up pass: the table then comes
// into being on first use, and the shutdown pass frees it all the same.
PropertyNameTable& EnsureTable()
{
    if (s_Table == nullptr)
    {
        WriteSpinLockScope write(s_Lock);
        if (s_Table == nullptr)
            s_Table = new PropertyNameTable();
    }
    return *s_Table;
}

std::int32_t Register(std::string_view name)
{
    PropertyNameTable& table = EnsureTable();
    {
        ReadSpinLockScope read(s_Lock);
        if (const std::int32_t* found = table.Find(name))
            return *found;
    }
    std::string text(name);
    std::int32_t id = BuiltinIdForName(text.c_str());
    WriteSpinLockScope write(s_Lock);
    if (const std::int32_t* found = table.Find(name))
        return *found;
    const bool builtin = id != -1;
    if (!builtin)
        id = static_cast<std::int32_t>(table.nameArray.size());
    const auto inserted = table.names.emplace(std::move(text), id).first;
    table.index.emplace(std::string_view(inserted->first), id);
    if (!builtin)
        table.nameArray.push_back(inserted->first.c_str());
    return id;
}

const StaticInitCleanupRegistrar s_NameTablePass([](void*)
                                                 { FastPropertyName::StaticInitialize(); },
                                                 [](void*) { FastPropertyName::StaticCleanup(); },
                                                 0);
} // namespace

std::int32_t PropertyIdForName(const char* name)
{
    if (name == nullptr)
        return -1;
    return PropertyIdForName(std::string_view(name));
}

std::int32_t PropertyIdForName(std::string_view name)
{
    if (name.empty() || name == kNotInitialized)
        return -1;
    return Register(name);
}

std::int32_t PropertyNameToId(const char* name)
{
    return PropertyIdForName(name);
}

std::uint32_t PropertyNameHash(const char* name)
{
    const auto* bytes = reinterpret_cast<const Bytef*>(name);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(std::strlen(name)));
    return static_cast<std::uint32_t>(crc) & kHashMask;
}

void FastPropertyName::Init(const char* name)
{
    index = PropertyIdForName(name);
}

void FastPropertyName::InitByName(FastPropertyName& holder, const char* name)
{
    if (!s_Started && s_Table == nullptr)
    {
        if (s_PendingCount < kPendingCapacity)
        {
            s_Pending[s_PendingCount++] = PendingRequest{&holder, name};
            return;
        }
        // Past the queue's room the name is registered at once.
    }
    holder.index = PropertyIdForName(name);
}

void FastPropertyName::FindIdByHash(std::int32_t& id, std::uint32_t hash)
{
    id = -1;
    if (s_Table == nullptr)
        return;
    ReadSpinLockScope read(s_Lock);
    for (const auto& [name, nameId] : s_Table->names)
        if (PropertyNameHash(name.c_str()) == hash)
            id = nameId;
}

void FastPropertyName::StaticInitialize()
{
    BuiltinShaderParamNames::Create();
    EnsureTable();
    s_Started = true;
    for (int i = 0; i < s_PendingCount; ++i)
        s_Pending[i].holder->index = PropertyIdForName(s_Pending[i].name);
}

void FastPropertyName::StaticCleanup()
{
    WriteSpinLockScope write(s_Lock);
    delete s_Table;
    s_Table = nullptr;
    s_Started = false;
    BuiltinShaderParamNames::Destroy();
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return kNotInitialized;
    const auto bits = static_cast<std::uint32_t>(index);
    const int tableIndex = static_cast<int>(bits & 0x3FFFFFFFu);
    const char* builtin = nullptr;
    switch (bits & 0xC0000000u)
    {
    case kBuiltinVectorParamIdBit:
        builtin = GetBuiltinVectorParamName(tableIndex);
        break;
    case kBuiltinMatrixParamIdBit:
        builtin = GetBuiltinMatrixParamName(tableIndex);
        break;
    case kBuiltinTexEnvParamIdBits:
        builtin = GetBuiltinTexEnvParamName(tableIndex);
        break;
    default:
        if (s_Table == nullptr)
            return kNotInitialized;
        ReadSpinLockScope read(s_Lock);
        return static_cast<std::size_t>(index) < s_Table->nameArray.size()
                   ? s_Table->nameArray[static_cast<std::size_t>(index)]
                   : kNotInitialized;
    }
    return builtin != nullptr && builtin[0] != '\0' ? builtin : kNotInitialized;
}
