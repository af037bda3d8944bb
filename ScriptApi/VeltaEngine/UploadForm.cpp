#include "ScriptApi/VeltaEngine/UploadForm.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Encoding.h"
#include "Platform/Quenix/ListImpl.h"
#include "ScriptApi/VeltaEngine/Random.h"

namespace VeltaEngine
{
using namespace Quenix::Literals;
using Quenix::String;

UploadForm::UploadForm()
    : formData(Quenix::List<Quenix::Array<std::uint8_t>>::New()), fieldNames(Quenix::List<String>::New()),
      fileNames(Quenix::List<String>::New()), types(Quenix::List<String>::New()),
      boundary(Quenix::Array<std::uint8_t>::New(40))
{
    // 48..109 maps onto the 62 characters 0-9, A-Z, a-z with equal weight.
    for (std::int32_t i = 0; i < 40; ++i)
    {
        std::int32_t c = Random::Range(48, 110);
        if (c > 57)
            c += 7;
        if (c > 90)
            c += 6;
        boundary[i] = static_cast<std::uint8_t>(c);
    }
}

void UploadForm::AddTextField(const String& fieldName, const String& value)
{
    AddTextFieldEncoded(fieldName, value, System::Text::Encoding::get_UTF8());
}

void UploadForm::AddTextFieldEncoded(const String& fieldName, const String& value,
                                     const Quenix::Ref<System::Text::Encoding>& encoding)
{
    fieldNames.Add(fieldName);
    fileNames.Add(nullptr);
    formData.Add(encoding->GetBytes(value));
    types.Add("text/plain; charset=\""_qs + encoding->get_WebName() + "\""_qs);
}

const Quenix::ClassInfo& UploadForm::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&UploadForm::formData, "formData", kFieldPrivate),
        DescribeField(&UploadForm::fieldNames, "fieldNames", kFieldPrivate),
        DescribeField(&UploadForm::fileNames, "fileNames", kFieldPrivate),
        DescribeField(&UploadForm::types, "types", kFieldPrivate),
        DescribeField(&UploadForm::boundary, "boundary", kFieldPrivate),
        DescribeField(&UploadForm::containsFiles, "containsFiles", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&UploadForm::AddTextField>("AddTextField"),
        DescribeMethod<&UploadForm::AddTextFieldEncoded>("AddTextFieldEncoded"),
    };
    static const ClassInfo info = DescribeClass<UploadForm>("VeltaEngine", "UploadForm", fields, methods);
    return info;
}
} // namespace VeltaEngine
