#include "ScriptApi/VeltaEngine/PlayerPrefs.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/PlayerPrefsWriteException.h"

namespace VeltaEngine
{
using namespace Quenix::Literals;

namespace
{
void RequireWritten(bool written)
{
    if (!written)
        Quenix::Throw<PlayerPrefsWriteException>("Could not store preference value"_qs);
}
} // namespace

bool PlayerPrefs::TrySetInt(const Quenix::String& key, std::int32_t value)
{
    return InternalCall<"VeltaEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)",
                        bool(Quenix::Object*, std::int32_t)>::Invoke(key.Get(), value);
}

bool PlayerPrefs::TrySetFloat(const Quenix::String& key, float value)
{
    return InternalCall<"VeltaEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)",
                        bool(Quenix::Object*, float)>::Invoke(key.Get(), value);
}

bool PlayerPrefs::TrySetSetString(const Quenix::String& key, const Quenix::String& value)
{
    return InternalCall<"VeltaEngine.PlayerPrefs::TrySetSetString(System.String,System.String)",
                        bool(Quenix::Object*, Quenix::Object*)>::Invoke(key.Get(), value.Get());
}

void PlayerPrefs::SetInt(const Quenix::String& key, std::int32_t value)
{
    RequireWritten(TrySetInt(key, value));
}

void PlayerPrefs::SetFloat(const Quenix::String& key, float value)
{
    RequireWritten(TrySetFloat(key, value));
}

void PlayerPrefs::SetString(const Quenix::String& key, const Quenix::String& value)
{
    RequireWritten(TrySetSetString(key, value));
}

std::int32_t PlayerPrefs::GetInt(const Quenix::String& key, std::int32_t defaultValue)
{
    return InternalCall<"VeltaEngine.PlayerPrefs::GetInt(System.String,System.Int32)",
                        std::int32_t(Quenix::Object*, std::int32_t)>::Invoke(key.Get(), defaultValue);
}

std::int32_t PlayerPrefs::GetInt(const Quenix::String& key)
{
    return GetInt(key, 0);
}

float PlayerPrefs::GetFloat(const Quenix::String& key, float defaultValue)
{
    return InternalCall<"VeltaEngine.PlayerPrefs::GetFloat(System.String,System.Single)",
                        float(Quenix::Object*, float)>::Invoke(key.Get(), defaultValue);
}

float PlayerPrefs::GetFloat(const Quenix::String& key)
{
    return GetFloat(key, 0.0f);
}

Quenix::String PlayerPrefs::GetString(const Quenix::String& key, const Quenix::String& defaultValue)
{
    Quenix::Ref<Quenix::Object> text =
        InternalCall<"VeltaEngine.PlayerPrefs::GetString(System.String,System.String)",
                     Quenix::Ref<Quenix::Object>(Quenix::Object*, Quenix::Object*)>::Invoke(key.Get(),
                                                                                           defaultValue.Get());
    return Quenix::String(static_cast<Quenix::StringObject*>(text.Get()));
}

Quenix::String PlayerPrefs::GetString(const Quenix::String& key)
{
    return GetString(key, ""_qs);
}

bool PlayerPrefs::HasKey(const Quenix::String& key)
{
    return InternalCall<"VeltaEngine.PlayerPrefs::HasKey(System.String)", bool(Quenix::Object*)>::Invoke(key.Get());
}

void PlayerPrefs::DeleteKey(const Quenix::String& key)
{
    InternalCall<"VeltaEngine.PlayerPrefs::DeleteKey(System.String)", void(Quenix::Object*)>::Invoke(key.Get());
}

const Quenix::ClassInfo& PlayerPrefs::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<PlayerPrefs>("VeltaEngine", "PlayerPrefs");
    return info;
}
} // namespace VeltaEngine
