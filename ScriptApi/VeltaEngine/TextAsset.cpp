#include "ScriptApi/VeltaEngine/TextAsset.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
Quenix::String TextAsset::get_text()
{
    Quenix::Ref<Quenix::Object> text =
        InternalCall<"VeltaEngine.TextAsset::get_text()", Quenix::Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this);
    return Quenix::String(static_cast<Quenix::StringObject*>(text.Get()));
}

Quenix::Array<std::uint8_t> TextAsset::get_bytes()
{
    Quenix::Ref<Quenix::Object> bytes =
        InternalCall<"VeltaEngine.TextAsset::get_bytes()", Quenix::Ref<Quenix::Object>(Quenix::Object*)>::Invoke(
            this);
    return Quenix::Array<std::uint8_t>(
        Quenix::Ref<Quenix::ArrayObject>(static_cast<Quenix::ArrayObject*>(bytes.Get())));
}

const Quenix::ClassInfo& TextAsset::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<TextAsset>("VeltaEngine", "TextAsset");
    return info;
}
} // namespace VeltaEngine
