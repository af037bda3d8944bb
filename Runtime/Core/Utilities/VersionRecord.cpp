#include "Runtime/Core/Utilities/VersionRecord.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/StringComparison.h"

namespace
{
// Reads the text one field at a time; a syntax error logs and stops the parse.
class VersionTextReader
{
public:
    explicit VersionTextReader(const char* text) : m_Cursor(text) {}

    bool ReadNumber(int32_t& field)
    {
        if (AtEnd())
            return true;
        if (!IsDigit(*m_Cursor))
            return Fail("number digit(0 - 9)");
        int32_t value = 0;
        for (; IsDigit(*m_Cursor); ++m_Cursor)
            value = static_cast<int32_t>(static_cast<uint32_t>(value) * 10u + (*m_Cursor - '0'));
        field = value;
        return true;
    }

    bool SkipSeparator()
    {
        if (AtEnd())
            return true;
        if (*m_Cursor != '.')
            return Fail("separator (.)");
        ++m_Cursor;
        return true;
    }

    // Answers false when the parse ends here, by an error or after the letter x.
    bool ReadReleaseType(int32_t& field)
    {
        if (AtEnd())
        {
            field = VersionRecord::kFinal;
            return true;
        }
        switch (ToLowerAscii(*m_Cursor))
        {
        case 'a':
            field = VersionRecord::kAlpha;
            break;
        case 'b':
            field = VersionRecord::kBeta;
            break;
        case 'f':
            field = VersionRecord::kFinal;
            break;
        case 'p':
            field = VersionRecord::kPatch;
            break;
        case 'x':
            field = VersionRecord::kExperimental;
            return false;
        default:
            return Fail("release type(a|b|f|p|x)");
        }
        ++m_Cursor;
        return true;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    bool AtEnd() const { return *m_Cursor == '\0'; }

    bool Fail(const char* expected) const
    {
        const basic_string message = FormatString(
            "Invalid version provided - %s or end of string expected, got %c", expected, *m_Cursor);
        ErrorString(message);
        return false;
    }

    const char* m_Cursor;
};
} // namespace

VersionRecord ParseVersion(const char* text)
{
    VersionRecord version;
    VersionTextReader reader(text != nullptr ? text : "");
    if (reader.ReadNumber(version.m_Major) && reader.SkipSeparator() &&
        reader.ReadNumber(version.m_Minor) && reader.SkipSeparator() &&
        reader.ReadNumber(version.m_Revision) && reader.ReadReleaseType(version.m_ReleaseType))
    {
        reader.ReadNumber(version.m_ReleaseNumber);
    }
    return version;
}

bool VersionLess(const VersionRecord& a, const VersionRecord& b)
{
    const int32_t left[] = {a.m_Major, a.m_Minor, a.m_Revision, a.m_ReleaseType, a.m_ReleaseNumber};
    const int32_t right[] = {b.m_Major, b.m_Minor, b.m_Revision, b.m_ReleaseType,
                             b.m_ReleaseNumber};
    for (int i = 0; i < 5; ++i)
    {
        if (left[i] != right[i])
            return left[i] < right[i];
    }
    return false;
}
