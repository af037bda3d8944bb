#include "Runtime/Storage/AssetBundles/DownloadHandler.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/AssetBundles/HandlerScriptObject.h"

#include <algorithm>

DownloadHandler::~DownloadHandler()
{
    m_ScriptObject.Release();
}

void DownloadHandler::AttachScriptObject(ScriptingObject* object)
{
    ReplaceHandlerScriptObject(*this, object);
}

void DownloadHandler::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_relaxed);
}

void DownloadHandler::ReleaseReference()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    this->~DownloadHandler();
    LabelFree(this, kMemWebRequest);
}

void* DownloadHandler::Allocate(std::size_t size, std::size_t alignment)
{
    return LabelAllocate(size, alignment, kMemWebRequest, kAllocateOptionNone, __FILE__, __LINE__);
}

float DownloadProgress(bool done, std::uint64_t received, std::uint64_t expected)
{
    if (done)
        return 1.0f;
    if (expected == 0)
        return 0.0f;
    return std::min(
        1.0f, static_cast<float>(static_cast<double>(received) / static_cast<double>(expected)));
}
