#include "ScriptApi/VeltaEngine/FieldAttributes.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
HintAttribute::HintAttribute(const Quenix::String& text) : hintText(text) {}

SectionHeaderAttribute::SectionHeaderAttribute(const Quenix::String& text) : header(text) {}

const Quenix::ClassInfo& VerticalGapAttribute::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&VerticalGapAttribute::gapHeight, "gapHeight", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<VerticalGapAttribute>(
        "VeltaEngine", "VerticalGapAttribute", fields, Flags(kClassSealed));
    return info;
}

const Quenix::ClassInfo& MultiLineFieldAttribute::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&MultiLineFieldAttribute::minLineCount, "minLineCount", kFieldPublic),
        DescribeField(&MultiLineFieldAttribute::maxLineCount, "maxLineCount", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<MultiLineFieldAttribute>(
        "VeltaEngine", "MultiLineFieldAttribute", fields, Flags(kClassSealed));
    return info;
}

const Quenix::ClassInfo& HintAttribute::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&HintAttribute::hintText, "hintText", kFieldPublic),
    };
    static const ClassInfo info =
        DescribeClass<HintAttribute>("VeltaEngine", "HintAttribute", fields, Flags(kClassSealed));
    return info;
}

const Quenix::ClassInfo& SectionHeaderAttribute::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&SectionHeaderAttribute::header, "header", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<SectionHeaderAttribute>("VeltaEngine", "SectionHeaderAttribute",
                                                                        fields, Flags(kClassSealed));
    return info;
}

const Quenix::ClassInfo& HideInInspector::DescribeQuenixClass()
{
    using namespace Quenix;
    static const ClassInfo info = [] {
        ClassInfo described = DescribeClass<HideInInspector>("VeltaEngine", "HideInInspector", Flags(kClassSealed));
        described.parent = &Corlib::Attribute();
        return described;
    }();
    return info;
}
} // namespace VeltaEngine
