#include "Runtime/Core/Log/LogCapture.h"

#include "Runtime/Core/Utilities/GlobalCallbacks.h"

#include <cstdio>

namespace
{
ScopedLogCapture* g_ConsoleCapture = nullptr;
}

ScopedLogCapture::ScopedLogCapture(bool silenceConsole)
    : m_SilenceConsole(silenceConsole), m_PreviousConsoleOverride(GetConsolePrintOverride()),
      m_PreviousConsoleCapture(g_ConsoleCapture)
{
    GetGlobalCallbacks().logEntry.Register(nullptr, &OnLogEntry, this);
    if (m_SilenceConsole)
    {
        g_ConsoleCapture = this;
        SetConsolePrintOverride(&OnConsolePrint);
    }
}

ScopedLogCapture::~ScopedLogCapture()
{
    GetGlobalCallbacks().logEntry.Unregister(&OnLogEntry, this);
    if (m_SilenceConsole)
    {
        SetConsolePrintOverride(m_PreviousConsoleOverride);
        g_ConsoleCapture = m_PreviousConsoleCapture;
    }
}

void ScopedLogCapture::OnLogEntry(void* capture, const char* message, const char* stackTrace,
                                  LogType type, bool onMainThread)
{
    ScopedLogCapture* self = static_cast<ScopedLogCapture*>(capture);
    std::lock_guard<std::mutex> lock(self->m_Mutex);
    self->m_Entries.push_back({message, stackTrace, type, onMainThread});
}

int ScopedLogCapture::OnConsolePrint(int, const char* format, va_list arguments)
{
    ScopedLogCapture* self = g_ConsoleCapture;
    if (self == nullptr)
        return 0;
    va_list measureArguments;
    va_copy(measureArguments, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measureArguments);
    va_end(measureArguments);
    if (length <= 0)
        return 0;
    std::string text(size_t(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    std::lock_guard<std::mutex> lock(self->m_Mutex);
    self->m_ConsoleText += text;
    return 0;
}

std::vector<CapturedLogEntry> ScopedLogCapture::Entries() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries;
}

size_t ScopedLogCapture::Count() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries.size();
}

size_t ScopedLogCapture::CountOfType(LogType type) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    size_t count = 0;
    for (const CapturedLogEntry& entry : m_Entries)
        count += entry.type == type ? 1 : 0;
    return count;
}

bool ScopedLogCapture::Contains(const char* text) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const CapturedLogEntry& entry : m_Entries)
    {
        if (entry.message.find(text) != std::string::npos)
            return true;
    }
    return false;
}

std::string ScopedLogCapture::ConsoleText() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ConsoleText;
}

void ScopedLogCapture::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Entries.clear();
    m_ConsoleText.clear();
}
