#include "Runtime/Core/Log/ConsolePrint.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Log/LogText.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
ConsolePrintOverride g_ConsolePrintOverride = nullptr;
FILE* g_ConsoleStream = nullptr;

FILE* ConsoleStream()
{
    if (g_ConsoleStream == nullptr)
        g_ConsoleStream = stdout;
    return g_ConsoleStream;
}

constexpr int kDefaultLongTextPieceLength = 1023;

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

const char* SkipLineBreaks(const char* text)
{
    while (IsLineBreak(*text))
        ++text;
    return text;
}
} // namespace

void SetConsolePrintOverride(ConsolePrintOverride function)
{
    g_ConsolePrintOverride = function;
}

ConsolePrintOverride GetConsolePrintOverride()
{
    return g_ConsolePrintOverride;
}

void VPrintfToConsole(int level, const char* format, va_list arguments)
{
    va_list streamArguments;
    va_copy(streamArguments, arguments);
    const bool toStream =
        g_ConsolePrintOverride == nullptr || (g_ConsolePrintOverride(level, format, arguments) & 1);
    FILE* stream = toStream ? ConsoleStream() : nullptr;
    if (stream != nullptr)
    {
        std::vfprintf(stream, format, streamArguments);
        std::fflush(stream);
    }
    va_end(streamArguments);
}

#define VELTA_DEFINE_CONSOLE_PRINT(name, level)                                                    \
    void name(const char* format, ...)                                                             \
    {                                                                                              \
        va_list arguments;                                                                         \
        va_start(arguments, format);                                                               \
        VPrintfToConsole(level, format, arguments);                                                \
        va_end(arguments);                                                                         \
    }

VELTA_DEFINE_CONSOLE_PRINT(PrintfToConsole, kConsoleLevelPlain)
VELTA_DEFINE_CONSOLE_PRINT(ConsolePrintError, kConsoleLevelError)
VELTA_DEFINE_CONSOLE_PRINT(ConsolePrintAssert, kConsoleLevelAssert)
VELTA_DEFINE_CONSOLE_PRINT(ConsolePrintWarning, kConsoleLevelWarning)
VELTA_DEFINE_CONSOLE_PRINT(ConsolePrintLog, kConsoleLevelLog)

#undef VELTA_DEFINE_CONSOLE_PRINT

void PrintLongTextToConsole(const char* text, int maximumPieceLength)
{
    if (text == nullptr)
        return;
    const size_t maximum =
        maximumPieceLength < 0 ? kDefaultLongTextPieceLength : size_t(maximumPieceLength);
    // A zero maximum would never advance; one character per piece is the least that does.
    const size_t pieceLimit = maximum == 0 ? 1 : maximum;
    const char* cursor = SkipLineBreaks(text);
    while (*cursor != '\0')
    {
        const size_t lineLength = std::strcspn(cursor, "\r\n");
        const size_t pieceLength = lineLength < pieceLimit ? lineLength : pieceLimit;
        try
        {
            const LogText piece(cursor, pieceLength);
            PrintfToConsole("%s\n", piece.c_str());
        }
        catch (const std::bad_alloc&)
        {
            return; // out of system memory: the rest of the text is not printed
        }
        cursor += pieceLength;
        if (pieceLength == lineLength)
            cursor = SkipLineBreaks(cursor);
    }
}
