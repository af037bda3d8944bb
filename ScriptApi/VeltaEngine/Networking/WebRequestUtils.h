#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"

namespace VeltaEngine::Networking
{
// The URL rules of the web request classes.
class WebRequestUtils : public Quenix::Object
{
    QUENIX_CLASS(WebRequestUtils, Quenix::Object);

public:
    // The base a request's URL is completed against.
    static Quenix::String LocalBaseUrl();

    // The target of a redirect: the redirect itself when absolute, else resolved against the
    // base. A null redirect raises NullReferenceException.
    static Quenix::String RedirectTo(const Quenix::String& baseUri, const Quenix::String& redirectUri);
    // A request's URL made absolute: a scheme-relative "//host/x" takes the local scheme, a
    // path "/x" the local scheme and host, a bare "host.tld/x" the local scheme. A text that
    // is escaped already (it holds a '%') is kept as given.
    static Quenix::String CompleteInitialUrl(const Quenix::String& targetUrl, const Quenix::String& localUrl);
};
} // namespace VeltaEngine::Networking
