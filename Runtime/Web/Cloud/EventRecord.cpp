#include "Runtime/Web/Cloud/EventRecord.h"

namespace VeltaEngine::CloudWebService
{
EventRecord* EventRecord::Create(const basic_string& text, std::uint32_t flags, std::int32_t mode,
                                 const basic_string& url)
{
    auto* record = new EventRecord;
    record->text = text;
    record->flags = flags;
    record->mode = mode;
    record->url = url;
    return record;
}

void EventRecord::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}
} // namespace VeltaEngine::CloudWebService
