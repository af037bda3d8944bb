#include "ScriptApi/VeltaEngine/Networking/WebRequestUtils.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Regex.h"
#include "Platform/Quenix/Throw.h"
#include "Platform/Quenix/Uri.h"

namespace VeltaEngine::Networking
{
using namespace Quenix::Literals;
using Quenix::Ref;
using Quenix::String;
using System::Uri;
using System::UriKind;

namespace
{
// A host name with at least one dot and an optional port, then a path, a query or the end:
// "www.example.com/x", "cdn.example.com:8080".
const System::Text::RegularExpressions::Regex& BareDomainPattern()
{
    static System::Text::RegularExpressions::Regex* const pattern =
        Quenix::New<System::Text::RegularExpressions::Regex>(
            "^([A-Za-z0-9-]+\\.)+[A-Za-z0-9-]+(:[0-9]+)?([/?#]|$)"_qs)
            .Detach();
    return *pattern;
}
} // namespace

String WebRequestUtils::LocalBaseUrl()
{
    return "http://localhost/"_qs;
}

String WebRequestUtils::RedirectTo(const String& baseUri, const String& redirectUri)
{
    if (redirectUri.IsNull())
        Quenix::Throw<System::NullReferenceException>();
    const UriKind kind = redirectUri.Length() > 0 && redirectUri[0] == u'/' ? UriKind::Relative
                                                                             : UriKind::RelativeOrAbsolute;
    const Ref<Uri> redirect = Quenix::New<Uri>(redirectUri, kind);
    if (redirect->get_IsAbsoluteUri())
        return redirect->get_AbsoluteUri();
    const Ref<Uri> base = Quenix::New<Uri>(baseUri, UriKind::Absolute);
    return Quenix::New<Uri>(base, redirect)->get_AbsoluteUri();
}

String WebRequestUtils::CompleteInitialUrl(const String& targetUrl, const String& localUrl)
{
    const Ref<Uri> local = Quenix::New<Uri>(localUrl);
    String target = targetUrl;
    if (target.StartsWith("//"_qs, Quenix::StringComparison::CurrentCulture))
        target = local->get_Scheme() + ":"_qs + target;
    if (target.StartsWith("/"_qs, Quenix::StringComparison::CurrentCulture))
        target = local->get_Scheme() + "://"_qs + local->get_Host() + target;
    if (BareDomainPattern().IsMatch(target))
        target = local->get_Scheme() + "://"_qs + target;

    Ref<Uri> uri;
    try
    {
        uri = Quenix::New<Uri>(target);
    }
    catch (const Quenix::Thrown<System::UriFormatException>&)
    {
        if (!Uri::TryCreate(target, UriKind::Relative, uri))
            throw;
        uri = Quenix::New<Uri>(local, uri);
    }
    if (target.Contains("%"_qs))
        return uri->get_OriginalString().IsNull() ? uri->ToString() : uri->get_OriginalString();
    return uri->get_AbsoluteUri();
}

const Quenix::ClassInfo& WebRequestUtils::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&WebRequestUtils::RedirectTo>("RedirectTo"),
        DescribeMethod<&WebRequestUtils::CompleteInitialUrl>("CompleteInitialUrl"),
    };
    static const ClassInfo info =
        DescribeClass<WebRequestUtils>("VeltaEngine.Networking", "WebRequestUtils", methods);
    return info;
}
} // namespace VeltaEngine::Networking
