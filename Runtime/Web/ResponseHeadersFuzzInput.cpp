#include "Runtime/Web/ResponseHeadersFuzzInput.h"

#include "Runtime/Web/HeaderHelper.h"

bool ParseResponseHeadersFuzzInput(const std::uint8_t* data, std::size_t size)
{
    HeaderMap parsed;
    HeaderHelper::ParseHeaders(parsed, reinterpret_cast<const char*>(data), size);
    const basic_string text = HeaderHelper::ToText(parsed);
    HeaderMap again;
    HeaderHelper::ParseHeaders(again, text.c_str(), text.size());
    if (again.size() != parsed.size())
        return false;
    for (auto left = parsed.begin(), right = again.begin(); left != parsed.end(); ++left, ++right)
    {
        if (!left->first.Equals(right->first) || !left->second.Equals(right->second))
            return false;
    }
    return true;
}
