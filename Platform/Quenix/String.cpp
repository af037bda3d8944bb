#include "Platform/Quenix/String.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/ObjectPrefix.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/StringObject.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace Quenix
{
namespace
{
std::u16string DecodeUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::uint32_t codePoint = 0xFFFD;
        std::size_t length = 1;
        if (lead < 0x80)
            codePoint = lead;
        else if (lead >= 0xC2 && lead < 0xF5)
        {
            length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            if (i + length > text.size())
                length = 1;
            else
            {
                codePoint = lead & (0x3F >> (length - 1));
                for (std::size_t k = 1; k < length; ++k)
                {
                    const unsigned char next = static_cast<unsigned char>(text[i + k]);
                    if ((next & 0xC0) != 0x80)
                    {
                        codePoint = 0xFFFD;
                        length = k;
                        break;
                    }
                    codePoint = (codePoint << 6) | (next & 0x3F);
                }
                const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
                if (overlong || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint < 0xE000))
                    codePoint = 0xFFFD;
            }
        }
        i += length;
        if (codePoint >= 0x10000)
        {
            codePoint -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(codePoint));
    }
    return out;
}

String MakeString(const char16_t* characters, std::int32_t length)
{
    StringObject* object = StringObject::Allocate(length);
    if (length > 0)
        std::memcpy(object->MutableChars(), characters, static_cast<std::size_t>(length) * sizeof(char16_t));
    String result(object);
    detail::Release(object); // the handle holds it now
    return result;
}

StringObject* CheckedObject(StringObject* object)
{
    if (object == nullptr) [[unlikely]]
        detail::ThrowNullReference();
    return object;
}
} // namespace

StringObject* StringObject::Allocate(std::int32_t length)
{
    if (length < 0)
        Throw<System::ArgumentOutOfRangeException>(String::FromUtf8("length"));
    const std::size_t size = kCharsOffset + (static_cast<std::size_t>(length) + 1) * sizeof(char16_t);
    void* memory = detail::AllocateObjectMemory(size < sizeof(StringObject) ? sizeof(StringObject) : size);
    if (memory == nullptr)
        throw std::bad_alloc();
    detail::SetConstructingClass(&Corlib::StringClass());
    StringObject* object = new (memory) StringObject();
    object->m_Length = length;
    return object;
}

String StringObject::ToString()
{
    return String(this);
}

bool StringObject::Equals(Object* other)
{
    if (other == nullptr || other->GetClass() != GetClass())
        return false;
    return String(this) == String(static_cast<StringObject*>(other));
}

std::int32_t StringObject::GetHashCode()
{
    return String(this).GetHashCode();
}

struct StringLiteralStorage
{
    static StringObject* Make(const char* utf8, std::int32_t byteCount)
    {
        const std::u16string text = DecodeUtf8(std::string_view(utf8, static_cast<std::size_t>(byteCount)));
        const std::size_t size = StringObject::kCharsOffset + (text.size() + 1) * sizeof(char16_t);
        void* block = std::calloc(1, sizeof(detail::ObjectPrefix) + size);
        if (block == nullptr)
            throw std::bad_alloc();
        detail::ObjectPrefix* prefix = static_cast<detail::ObjectPrefix*>(block);
        prefix->refCount = 1u << 30;
        prefix->flags = detail::kPrefixImmortal;
        StringObject* object = new (prefix + 1) StringObject(&Corlib::StringClass());
        object->m_Length = static_cast<std::int32_t>(text.size());
        std::memcpy(object->MutableChars(), text.data(), text.size() * sizeof(char16_t));
        return object;
    }
};

namespace detail
{
StringObject* InternLiteral(const char* utf8, std::int32_t byteCount)
{
    return StringLiteralStorage::Make(utf8, byteCount);
}
} // namespace detail

String::String(StringObject* object) : m_Object(object)
{
    detail::Retain(object);
}

String::String(const String& other) : m_Object(other.m_Object)
{
    detail::Retain(m_Object);
}

String::~String()
{
    detail::Release(m_Object);
}

String& String::operator=(const String& other)
{
    detail::Retain(other.m_Object);
    StringObject* old = m_Object;
    m_Object = other.m_Object;
    detail::Release(old);
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    if (this != &other)
    {
        StringObject* old = m_Object;
        m_Object = other.m_Object;
        other.m_Object = nullptr;
        detail::Release(old);
    }
    return *this;
}

String& String::operator=(decltype(nullptr))
{
    StringObject* old = m_Object;
    m_Object = nullptr;
    detail::Release(old);
    return *this;
}

String String::FromUtf8(const char* text)
{
    if (text == nullptr)
        return nullptr;
    return StringFromUtf8(std::string_view(text));
}

String String::FromUtf8(const char* text, std::int32_t byteCount)
{
    if (text == nullptr || byteCount < 0)
        return nullptr;
    return StringFromUtf8(std::string_view(text, static_cast<std::size_t>(byteCount)));
}

String String::FromUtf16(const char16_t* characters, std::int32_t length)
{
    if (characters == nullptr && length > 0)
        return nullptr;
    return MakeString(characters, length < 0 ? 0 : length);
}

const String& String::Empty()
{
    static const String empty(StringLiteralStorage::Make("", 0));
    return empty;
}

std::int32_t String::Length() const
{
    return CheckedObject(m_Object)->Length();
}

const char16_t* String::Data() const
{
    return CheckedObject(m_Object)->Chars();
}

char16_t String::operator[](std::int32_t index) const
{
    StringObject* object = CheckedObject(m_Object);
    if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(object->Length()))
        ThrowIndexOutOfRange();
    return object->Chars()[index];
}

bool String::operator==(const String& other) const
{
    if (m_Object == other.m_Object)
        return true;
    if (m_Object == nullptr || other.m_Object == nullptr)
        return false;
    const std::int32_t length = m_Object->Length();
    return length == other.m_Object->Length() &&
           std::memcmp(m_Object->Chars(), other.m_Object->Chars(), static_cast<std::size_t>(length) * 2) == 0;
}

std::int32_t String::GetHashCode() const
{
    // The 32-bit text hash of the original library's 64-bit build.
    StringObject* object = CheckedObject(m_Object);
    const char16_t* chars = object->Chars();
    std::int32_t hash1 = 5381;
    std::int32_t hash2 = hash1;
    const std::int32_t length = object->Length();
    for (std::int32_t i = 0; i < length; i += 2)
    {
        hash1 = static_cast<std::int32_t>((static_cast<std::uint32_t>(hash1) << 5) + static_cast<std::uint32_t>(hash1)) ^ chars[i];
        if (i + 1 < length)
            hash2 = static_cast<std::int32_t>((static_cast<std::uint32_t>(hash2) << 5) + static_cast<std::uint32_t>(hash2)) ^ chars[i + 1];
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(hash1) +
                                     static_cast<std::uint32_t>(hash2) * 1566083941u);
}

std::size_t EncodeUtf8(const char16_t* characters, std::int32_t length, char* out)
{
    char* p = out;
    for (std::int32_t i = 0; i < length; ++i)
    {
        std::uint32_t codePoint = characters[i];
        if (codePoint >= 0xD800 && codePoint < 0xDC00 && i + 1 < length && characters[i + 1] >= 0xDC00 &&
            characters[i + 1] < 0xE000)
        {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (characters[i + 1] - 0xDC00);
            ++i;
        }
        else if (codePoint >= 0xD800 && codePoint < 0xE000)
            codePoint = 0xFFFD;
        if (codePoint < 0x80)
            *p++ = static_cast<char>(codePoint);
        else if (codePoint < 0x800)
        {
            *p++ = static_cast<char>(0xC0 | (codePoint >> 6));
            *p++ = static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        else if (codePoint < 0x10000)
        {
            *p++ = static_cast<char>(0xE0 | (codePoint >> 12));
            *p++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        else
        {
            *p++ = static_cast<char>(0xF0 | (codePoint >> 18));
            *p++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }
    return static_cast<std::size_t>(p - out);
}

std::string ToUtf8(const char16_t* characters, std::int32_t length)
{
    if (length <= 0)
        return std::string();
    std::string out(static_cast<std::size_t>(length) * 3, '\0');
    out.resize(EncodeUtf8(characters, length, out.data()));
    return out;
}

std::string ToUtf8(const String& value)
{
    if (value.IsNull())
        return std::string();
    return ToUtf8(value.Data(), value.Length());
}

String StringFromUtf8(std::string_view text)
{
    const std::u16string decoded = DecodeUtf8(text);
    return MakeString(decoded.data(), static_cast<std::int32_t>(decoded.size()));
}

String operator+(const String& a, const String& b)
{
    return String::Concat(a, b);
}
} // namespace Quenix
