#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace System::Text
{
class Encoding;
}

namespace VeltaEngine
{
// The text fields of an upload, each with its encoded value and content type, and a random
// multipart boundary of 40 letters and digits.
class UploadForm : public Quenix::Object
{
    QUENIX_CLASS(UploadForm, Quenix::Object);

public:
    UploadForm();

    // Encoded as UTF-8.
    void AddTextField(const Quenix::String& fieldName, const Quenix::String& value);
    void AddTextFieldEncoded(const Quenix::String& fieldName, const Quenix::String& value,
                             const Quenix::Ref<System::Text::Encoding>& encoding);

    Quenix::List<Quenix::Array<std::uint8_t>> formData;
    Quenix::List<Quenix::String> fieldNames;
    Quenix::List<Quenix::String> fileNames;
    Quenix::List<Quenix::String> types;
    Quenix::Array<std::uint8_t> boundary;
    bool containsFiles = false;
};
} // namespace VeltaEngine
