#include "ScriptApi/VeltaEngine/HumanBone.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/StringUtf8.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace VeltaEngine
{
namespace
{
char* NewUtf8Buffer(const Quenix::String& text)
{
    if (text.IsNull())
        return nullptr;
    const std::string utf8 = Quenix::ToUtf8(text);
    char* buffer = static_cast<char*>(std::malloc(utf8.size() + 1));
    if (buffer != nullptr)
        std::memcpy(buffer, utf8.c_str(), utf8.size() + 1);
    return buffer;
}
} // namespace

void HumanBone::MarshalToNative(const HumanBone& bone, Native& native)
{
    native.boneName = NewUtf8Buffer(bone.m_BoneName);
    native.humanName = NewUtf8Buffer(bone.m_HumanName);
    native.limit = bone.limit;
}

void HumanBone::CleanUpNative(Native& native)
{
    std::free(native.boneName);
    std::free(native.humanName);
    native.boneName = nullptr;
    native.humanName = nullptr;
}

const Quenix::ClassInfo& HumanBone::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&HumanBone::m_BoneName, "m_BoneName", kFieldPrivate),
        DescribeField(&HumanBone::m_HumanName, "m_HumanName", kFieldPrivate),
        DescribeField(&HumanBone::limit, "limit", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<HumanBone>("VeltaEngine", "HumanBone", fields);
    return info;
}

const Quenix::ClassInfo& SkeletonBone::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<SkeletonBone>("VeltaEngine", "SkeletonBone");
    return info;
}
} // namespace VeltaEngine
