#include "Runtime/Storage/Containers/LogMessageOnce.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/StaticObjectHolder.h"

namespace
{
StaticObjectHolder<LogMessageOnceSet>& LogMessagesHolder()
{
    static StaticObjectHolder<LogMessageOnceSet> holder(kMemUtility, 16, "LogMessages", "",
                                                        kStaticObjectCreateAtRuntimeInit);
    return holder;
}

// Registers the holder's start-up and shutdown pair while the static initializers run.
[[maybe_unused]] const bool s_HolderRegistered = (LogMessagesHolder(), true);

void Report(const char* message, std::uint32_t modeFlags, int instanceId)
{
    EmitLogEntry(message, 0, "", 0, modeFlags, instanceId, 0, nullptr);
}
} // namespace

bool LogMessageOnceKey::operator<(const LogMessageOnceKey& other) const
{
    if (instanceId != other.instanceId)
        return instanceId < other.instanceId;
    if (mode != other.mode)
        return mode < other.mode;
    return message.Less(other.message);
}

bool LogMessageOnceSet::ReportOnce(const char* message, std::uint32_t modeFlags, int instanceId)
{
    LogMessageOnceKey key{basic_string::FromCStringWithLabel(message, kMemUtility),
                          static_cast<int>(modeFlags), instanceId};
    if (!m_Keys.insert(std::move(key)).second)
        return false;
    Report(message, modeFlags, instanceId);
    return true;
}

LogMessageOnceSet* LogMessageOnceSet::Instance()
{
    return LogMessagesHolder().Get();
}

void LogMessageOnce(const char* message, std::uint32_t modeFlags, int instanceId)
{
    if (message == nullptr)
        message = "";
    if (LogMessageOnceSet* set = LogMessageOnceSet::Instance())
        set->ReportOnce(message, modeFlags, instanceId);
    else
        Report(message, modeFlags, instanceId);
}

void LogMessageOnceClear()
{
    if (LogMessageOnceSet* set = LogMessageOnceSet::Instance())
        set->Clear();
}
