#include "ScriptApi/VeltaEngine/WWW.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Dictionary.h"
#include "Platform/Quenix/Encoding.h"
#include "Platform/Quenix/StringBuilder.h"
#include "Platform/Quenix/StringComparer.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/VeltaException.h"


namespace VeltaEngine
{
using namespace Quenix::Literals;
using Quenix::Ref;
using Quenix::String;
using Headers = Quenix::Dictionary<String, String>;

namespace
{
String AsString(const Ref<Quenix::Object>& text)
{
    return String(static_cast<Quenix::StringObject*>(text.Get()));
}

// Apostrophes and quotation marks around a charset name.
Quenix::Array<char16_t> Quotes()
{
    return Quenix::Array<char16_t>::Of({u'\'', u'"'});
}
} // namespace


WWW::WWW(const String& url)
{
    InitWWW(url, nullptr, nullptr);
}

WWW::WWW(const String& url, const Quenix::Array<std::uint8_t>& postData, const Quenix::Array<String>& headers)
{
    InitWWW(url, postData, headers);
}

WWW::~WWW()
{
    if (m_FinalizeSuppressed)
        return;
    // The finalizer. A destructor cannot raise, so a failure of the release ends here.
    try
    {
        DestroyWWW(false);
    }
    catch (...)
    {
    }
}

void WWW::Dispose()
{
    DestroyWWW(true);
    m_FinalizeSuppressed = true;
}

void WWW::InitWWW(const String& url, const Quenix::Array<std::uint8_t>& postData,
                  const Quenix::Array<String>& headers)
{
    InternalCall<"VeltaEngine.WWW::InitWWW(System.String,System.Byte[],System.String[])",
                 void(Quenix::Object*, Quenix::Object*, Quenix::Object*, Quenix::Object*)>::Invoke(this, url.Get(),
                                                                                               postData.Get(),
                                                                                               headers.Get());
}

void WWW::DestroyWWW(bool cancel)
{
    InternalCall<"VeltaEngine.WWW::DestroyWWW(System.Boolean)", void(Quenix::Object*, bool)>::Invoke(this, cancel);
}

bool WWW::get_isDone()
{
    return InternalCall<"VeltaEngine.WWW::get_isDone()", bool(Quenix::Object*)>::Invoke(this);
}

Quenix::Array<std::uint8_t> WWW::get_bytes()
{
    Ref<Quenix::Object> bytes =
        InternalCall<"VeltaEngine.WWW::get_bytes()", Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this);
    return Quenix::Array<std::uint8_t>(Ref<Quenix::ArrayObject>(static_cast<Quenix::ArrayObject*>(bytes.Get())));
}

String WWW::get_error()
{
    return AsString(InternalCall<"VeltaEngine.WWW::get_error()", Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this));
}

String WWW::get_url()
{
    return AsString(InternalCall<"VeltaEngine.WWW::get_url()", Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this));
}

String WWW::get_responseHeadersString()
{
    return AsString(InternalCall<"VeltaEngine.WWW::get_responseHeadersString()",
                                 Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this));
}

Headers WWW::get_responseHeaders()
{
    if (!get_isDone())
        Quenix::Throw<VeltaException>("WWW is not finished downloading yet"_qs);
    return ParseHeaderText(get_responseHeadersString());
}

String WWW::get_text()
{
    if (!get_isDone())
        Quenix::Throw<VeltaException>("WWW is not ready downloading yet"_qs);
    const Quenix::Array<std::uint8_t> bytes = get_bytes();
    return ChooseTextEncoding()->GetString(bytes, 0, bytes.Length());
}

Headers WWW::ParseHeaderText(const String& text)
{
    if (text.IsNull())
        Quenix::Throw<System::ArgumentException>("The header text cannot be null."_qs, "text"_qs);
    Headers headers = Headers::New(System::StringComparer::get_OrdinalIgnoreCase());
    const Ref<System::IO::StringReader> reader = Quenix::New<System::IO::StringReader>(text);
    std::int32_t line = 0;
    for (String next = reader->ReadLine(); !next.IsNull(); next = reader->ReadLine(), ++line)
    {
        if (line == 0 && next.StartsWith("HTTP"_qs, Quenix::StringComparison::CurrentCulture))
        {
            headers.Set("STATUS"_qs, next);
            continue;
        }
        const std::int32_t separator = next.IndexOf(": "_qs, Quenix::StringComparison::Ordinal);
        if (separator == -1)
            continue;
        const String key = next.Substring(0, separator).ToUpper();
        String value = next.Substring(separator + 2);
        String existing;
        if (headers.TryGetValue(key, existing))
            value = existing + ", "_qs + value;
        headers.Set(key, value);
    }
    return headers;
}

Ref<System::Text::Encoding> WWW::ChooseTextEncoding()
{
    const Headers headers = get_responseHeaders();
    String contentType;
    if (!headers.TryGetValue("CONTENT-TYPE"_qs, contentType))
        return System::Text::Encoding::get_UTF8();
    const std::int32_t charset = contentType.IndexOf("charset"_qs, Quenix::StringComparison::OrdinalIgnoreCase);
    if (charset == -1)
        return System::Text::Encoding::get_UTF8();
    const std::int32_t equals = contentType.IndexOf(u'=', charset);
    if (equals == -1)
        return System::Text::Encoding::get_UTF8();
    // The parameters after the name go first, so that a quoted name followed by more
    // parameters loses its closing quote as well.
    String name = contentType.Substring(equals + 1);
    if (const std::int32_t semicolon = name.IndexOf(u';'); semicolon != -1)
        name = name.Substring(0, semicolon);
    name = name.Trim().Trim(Quotes()).Trim();
    try
    {
        return System::Text::Encoding::GetEncoding(name);
    }
    catch (const Quenix::Thrown<System::Exception>&)
    {
        Debug::Log("Unsupported encoding: '"_qs + name + "'"_qs);
        return System::Text::Encoding::get_UTF8();
    }
}

const Quenix::ClassInfo& WWW::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&WWW::m_Ptr, "m_Ptr", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&WWW::Dispose>("Dispose"),
        DescribeMethod<&WWW::get_isDone>("get_isDone"),
        DescribeMethod<&WWW::get_bytes>("get_bytes"),
        DescribeMethod<&WWW::get_error>("get_error"),
        DescribeMethod<&WWW::get_url>("get_url"),
        DescribeMethod<&WWW::get_text>("get_text"),
        DescribeMethod<&WWW::get_responseHeaders>("get_responseHeaders"),
    };
    static const ClassInfo info = DescribeClass<WWW>("VeltaEngine", "WWW", fields, methods);
    return info;
}
} // namespace VeltaEngine
