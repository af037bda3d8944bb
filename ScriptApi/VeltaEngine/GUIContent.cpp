#include "ScriptApi/VeltaEngine/GUIContent.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

namespace VeltaEngine
{
namespace
{
GUIContent& MadeOnFirstUse(Quenix::Ref<GUIContent>& slot)
{
    if (slot.Get() == nullptr)
        slot = Quenix::New<GUIContent>();
    return *slot;
}

const GUIContent& Source(const Quenix::Ref<GUIContent>& source)
{
    if (source.Get() == nullptr)
        Quenix::Throw<System::NullReferenceException>();
    return *source;
}
} // namespace

GUIContent::GUIContent(const Quenix::Ref<GUIContent>& source)
    : m_Text(Source(source).m_Text), m_Image(source->m_Image), m_Tooltip(source->m_Tooltip)
{
}

Quenix::Ref<GUIContent> GUIContent::Scratch(const Quenix::String& text)
{
    GUIContent& scratch = MadeOnFirstUse(s_ScratchText);
    scratch.m_Text = text;
    scratch.m_Tooltip = Quenix::String::Empty();
    return s_ScratchText;
}

Quenix::Ref<GUIContent> GUIContent::ScratchImage(const Quenix::Ref<Texture>& image)
{
    GUIContent& scratch = MadeOnFirstUse(s_ScratchImage);
    scratch.m_Image = image;
    scratch.m_Tooltip = Quenix::String::Empty();
    return s_ScratchImage;
}

void GUIContent::ClearScratch()
{
    GUIContent& text = MadeOnFirstUse(s_ScratchText);
    text.m_Text = Quenix::String();
    text.m_Tooltip = Quenix::String::Empty();
    GUIContent& image = MadeOnFirstUse(s_ScratchImage);
    image.m_Image = nullptr;
    image.m_Tooltip = Quenix::String::Empty();
    GUIContent& both = MadeOnFirstUse(s_ScratchTextImage);
    both.m_Text = Quenix::String();
    both.m_Image = nullptr;
}

Quenix::Ref<GUIContent> GUIContent::get_none()
{
    if (s_None.Get() == nullptr)
        s_None = Quenix::New<GUIContent>(Quenix::String::Empty());
    return s_None;
}

const Quenix::ClassInfo& GUIContent::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&GUIContent::m_Text, "m_Text", kFieldPrivate),
        DescribeField(&GUIContent::m_Image, "m_Image", kFieldPrivate),
        DescribeField(&GUIContent::m_Tooltip, "m_Tooltip", kFieldPrivate),
        DescribeStaticField(&GUIContent::s_ScratchText, "scratchText", kFieldPrivate),
        DescribeStaticField(&GUIContent::s_ScratchImage, "scratchImage", kFieldPrivate),
        DescribeStaticField(&GUIContent::s_ScratchTextImage, "scratchTextImage", kFieldPrivate),
        DescribeStaticField(&GUIContent::s_None, "none", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<GUIContent>("VeltaEngine", "GUIContent", fields);
    return info;
}
} // namespace VeltaEngine
