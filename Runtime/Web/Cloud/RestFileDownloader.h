#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Web/Cloud/RestDownloader.h"
#include "Runtime/Web/Cloud/WWWRestClient.h"

#include <cstdio>

namespace VeltaEngine::CloudWebService
{
// A REST downloader that writes the response body to a file (owner-only; what the services
// download describes this device's project). A body beyond the longest stored file is
// refused, leaving the file empty.
class RestFileDownloader : public RestDownloader
{
public:
    static constexpr std::uint64_t kLongestFile = 4u << 20;

    ~RestFileDownloader() override;

    std::size_t OnReceiveData(const void* bytes, std::size_t length) override;
    void OnReceiveLength(std::uint64_t length) override { m_Length = length; }
    void OnComplete() override;
    void OnError() override;
    // Closes a file still open, creates the parent folders and the file; true when prepared.
    virtual bool SetFilePath(const basic_string& path);

    std::uint64_t BytesWritten() const { return m_BytesWritten; }

private:
    void CloseFile();

    bool m_Prepared = false;
    bool m_Opened = false;
    bool m_OpenFailed = false;
    basic_string m_Path;
    FILE* m_File = nullptr;
    std::uint64_t m_Length = 0;
    std::uint64_t m_BytesWritten = 0;
};

// A file download with its own client, an optional request body and an ETag check: after it
// is done, changed tells whether the response's ETag differs from the If-None-Match sent.
class WebFileDownloader : public RestFileDownloader
{
public:
    WebFileDownloader() { m_Client.SetRestDownloader(this); }

    bool SetFilePath(const basic_string& path) override;
    void Start();
    void CheckETag();

    WWWRestClient& Client() { return m_Client; }
    const basic_string& GetETag() const { return m_ETag; }
    bool IsChanged() const { return m_Changed; }
    const basic_string& GetFileName() const { return m_FileName; }
    void SetFileName(const basic_string& name) { m_FileName = name; }
    void SetBody(const basic_string& body) { m_Body = body; }

private:
    WWWRestClient m_Client;
    basic_string m_ETag;
    bool m_Changed = true;
    basic_string m_FileName;
    basic_string m_Body;
};
} // namespace VeltaEngine::CloudWebService
