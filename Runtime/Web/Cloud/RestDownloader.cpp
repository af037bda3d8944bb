#include "Runtime/Web/Cloud/RestDownloader.h"

namespace VeltaEngine::CloudWebService
{
void RestDownloader::OnComplete()
{
    m_Done = true;
    m_Failed = false;
    if (m_Listener != nullptr)
        m_Listener->OnDownloadFinished();
}

void RestDownloader::OnError()
{
    m_Done = true;
    m_Failed = true;
    if (m_Listener != nullptr)
        m_Listener->OnDownloadFinished();
}
} // namespace VeltaEngine::CloudWebService
