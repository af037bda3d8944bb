#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace System::Text
{
class Encoding;
}

namespace VeltaEngine
{
// The script handle of one engine HTTP download, started when it is made. The script side
// turns the raw header text into a dictionary and picks the body's text encoding from the
// response's content type; nothing is cached here.
class WWW : public Quenix::Object
{
    QUENIX_CLASS(WWW, Quenix::Object);

public:
    // A GET without extra headers.
    explicit WWW(const Quenix::String& url);
    // A POST of the body when it has bytes, else a GET; headers as name, value pairs.
    WWW(const Quenix::String& url, const Quenix::Array<std::uint8_t>& postData,
        const Quenix::Array<Quenix::String>& headers);
    ~WWW() override;

    // Aborts a running transfer and lets the engine request go.
    void Dispose();

    bool get_isDone();
    Quenix::Array<std::uint8_t> get_bytes();
    // Null on success.
    Quenix::String get_error();
    Quenix::String get_url();
    Quenix::String get_responseHeadersString();
    // Raise VeltaException until the download is done.
    Quenix::Dictionary<Quenix::String, Quenix::String> get_responseHeaders();
    Quenix::String get_text();

    // Header names in upper case; the status line under "STATUS"; repeated headers joined with
    // ", " in arrival order. Lines without ": " are skipped.
    static Quenix::Dictionary<Quenix::String, Quenix::String> ParseHeaderText(const Quenix::String& text);

    // The engine request's address, set by the engine.
    void* m_Ptr = nullptr;

private:
    WWW() = default;
    void InitWWW(const Quenix::String& url, const Quenix::Array<std::uint8_t>& postData,
                 const Quenix::Array<Quenix::String>& headers);
    void DestroyWWW(bool cancel);
    // The content type's charset, UTF-8 when none is named or the name is unknown (logged).
    Quenix::Ref<System::Text::Encoding> ChooseTextEncoding();
    bool m_FinalizeSuppressed = false;
};
} // namespace VeltaEngine
