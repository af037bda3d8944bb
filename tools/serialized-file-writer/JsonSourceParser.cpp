#include "tools/serialized-file-writer/JsonSourceParser.h"

#include <rapidjson/error/en.h>

namespace
{
bool IsUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

std::string DescribePosition(const std::string& text, std::size_t offset)
{
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else if (!IsUtf8Continuation(text[i]))
            ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}
} // namespace

bool ParseJsonSource(const std::string& text, rapidjson::Document& document, std::string& error)
{
    // The document keeps its values in its memory pool, which frees them without walking
    // them: releasing a deeply nested document does not recurse either.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (!document.HasParseError())
        return true;
    error = DescribePosition(text, document.GetErrorOffset()) + ": " +
            rapidjson::GetParseError_En(document.GetParseError());
    return false;
}
