#include "Runtime/Web/Cloud/RestFileDownloader.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Web/Cloud/CloudFiles.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace VeltaEngine::CloudWebService
{
RestFileDownloader::~RestFileDownloader()
{
    CloseFile();
}

void RestFileDownloader::CloseFile()
{
    if (m_File != nullptr)
        std::fclose(m_File);
    m_File = nullptr;
    m_Opened = false;
}

bool RestFileDownloader::SetFilePath(const basic_string& path)
{
    CloseFile();
    m_OpenFailed = false;
    m_BytesWritten = 0;
    m_Path = path;
    m_Prepared = false;
    const std::filesystem::path parent = std::filesystem::path(path.c_str()).parent_path();
    std::error_code error;
    if (!parent.empty())
        std::filesystem::create_directories(parent, error);
    if (error || (!CloudPathExists(path) && !WritePrivateFile(path, "", 0)))
        return false;
    m_Prepared = true;
    return true;
}

std::size_t RestFileDownloader::OnReceiveData(const void* bytes, std::size_t length)
{
    if (m_OpenFailed || !m_Prepared)
        return 0;
    if (!m_Opened)
    {
        const int file = open(m_Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        m_File = file >= 0 ? fdopen(file, "wb") : nullptr;
        if (m_File == nullptr)
        {
            if (file >= 0)
                close(file);
            m_OpenFailed = true;
            return 0;
        }
        fchmod(fileno(m_File), 0600);
        m_Opened = true;
    }
    if (m_BytesWritten + length > kLongestFile)
    {
        WarningString(FormatString("The download for '%s' is larger than %llu bytes and was not kept.",
                                   m_Path.c_str(), static_cast<unsigned long long>(kLongestFile)));
        CloseFile();
        WritePrivateFile(m_Path, "", 0);
        m_OpenFailed = true;
        return 0;
    }
    const std::size_t written = length != 0 ? std::fwrite(bytes, 1, length, m_File) : 0;
    m_BytesWritten += written;
    return written;
}

void RestFileDownloader::OnComplete()
{
    if (m_Prepared)
        CloseFile();
    RestDownloader::OnComplete();
}

void RestFileDownloader::OnError()
{
    if (m_Prepared)
        CloseFile();
    RestDownloader::OnError();
}

bool WebFileDownloader::SetFilePath(const basic_string& path)
{
    m_FileName = path;
    return RestFileDownloader::SetFilePath(path);
}

void WebFileDownloader::Start()
{
    if (!m_Body.empty())
        m_Client.SetPostData(m_Body.c_str(), m_Body.size());
    m_Client.Post();
}

void WebFileDownloader::CheckETag()
{
    m_Changed = true;
    const basic_string* etag = m_Client.GetResponseHeader("ETag");
    if (etag == nullptr)
        return;
    m_ETag = *etag;
    const basic_string* sent = m_Client.GetRequestHeader("If-None-Match");
    if (sent == nullptr)
        return;
    m_Changed = !sent->Equals(m_ETag);
}
} // namespace VeltaEngine::CloudWebService
