#pragma once

#include "Platform/Quenix/FormatArg.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"

#include <cstdint>
#include <string>

namespace System::Text
{
// System.Text.StringBuilder. Append of a number writes it as its ToString() would.
class StringBuilder final : public Quenix::Object
{
    QUENIX_CLASS(StringBuilder, Quenix::Object);

public:
    StringBuilder() = default;
    explicit StringBuilder(std::int32_t capacity);
    explicit StringBuilder(const Quenix::String& value);

    StringBuilder* Append(const Quenix::String& value);
    StringBuilder* Append(char16_t value);
    StringBuilder* Append(const Quenix::FormatArg& value);
    StringBuilder* Append(char16_t value, std::int32_t repeatCount);
    StringBuilder* AppendLine();
    StringBuilder* AppendLine(const Quenix::String& value);
    template <class... Arguments>
    StringBuilder* AppendFormat(const Quenix::String& format, const Arguments&... arguments)
    {
        return Append(Quenix::String::Format(format, arguments...));
    }
    StringBuilder* Insert(std::int32_t index, const Quenix::String& value);
    StringBuilder* Remove(std::int32_t startIndex, std::int32_t length);
    StringBuilder* Replace(const Quenix::String& oldValue, const Quenix::String& newValue);
    StringBuilder* Clear();

    std::int32_t get_Length() const { return static_cast<std::int32_t>(m_Text.size()); }
    void set_Length(std::int32_t length);
    std::int32_t get_Capacity() const { return static_cast<std::int32_t>(m_Text.capacity()); }
    char16_t get_Chars(std::int32_t index) const;
    void set_Chars(std::int32_t index, char16_t value);
    Quenix::String ToString() override;
    Quenix::String ToString(std::int32_t startIndex, std::int32_t length);

private:
    std::u16string m_Text;
};
} // namespace System::Text

namespace System::IO
{
// System.IO.StringReader over one string.
class StringReader final : public Quenix::Object
{
    QUENIX_CLASS(StringReader, Quenix::Object);

public:
    explicit StringReader(const Quenix::String& text);

    // The next line without its end (line feed, carriage return or both); null at the end.
    Quenix::String ReadLine();
    Quenix::String ReadToEnd();
    // The next character, or -1 at the end.
    std::int32_t Peek();
    std::int32_t Read();
    void Dispose() { m_Text = nullptr; }

private:
    StringReader() = default;
    const char16_t* Characters();
    Quenix::String m_Text;
    std::int32_t m_Position = 0;
};
} // namespace System::IO
