#include "Runtime/Web/UploadHandler.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/AssetBundles/HandlerScriptObject.h"

UploadHandler::~UploadHandler()
{
    m_ScriptObject.Release();
}

void UploadHandler::ReleaseReference()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    this->~UploadHandler();
    LabelFree(this, kMemWebRequest);
}

void UploadHandler::AttachScriptObject(ScriptingObject* object)
{
    ReplaceHandlerScriptObject(*this, object);
}

void* UploadHandler::Allocate(std::size_t size, std::size_t alignment)
{
    return LabelAllocate(size, alignment, kMemWebRequest, kAllocateOptionNone, __FILE__, __LINE__);
}
