#include "Runtime/Storage/Files/PathNameUtility.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cstring>

namespace
{
bool Contains(const char* characters, char c)
{
    return std::strchr(characters, c) != nullptr && c != '\0';
}

std::size_t LastSearchStart(const basic_string& text, std::size_t from)
{
    return from >= text.size() ? text.size() : from + 1;
}

basic_string WithForwardSlashes(const basic_string& text)
{
    basic_string copy = basic_string::CopyConstruct(text);
    if (!copy.empty())
        PathNormalizeSlashesInPlace(copy.MutableData());
    return copy;
}
} // namespace

basic_string AppendPathName(const basic_string& base, const basic_string& name)
{
    if (base.empty())
        return basic_string::CopyConstruct(name);
    if (name.empty())
        return basic_string::CopyConstruct(base);
    const bool baseHasSlash = base[base.size() - 1] == '/';
    const bool nameHasSlash = name[0] == '/';
    if (baseHasSlash && nameHasSlash)
        return basic_string::ConcatCString(base, name.c_str() + 1);
    if (!baseHasSlash && !nameHasSlash)
        return basic_string::Concat(basic_string::ConcatCString(base, "/"), name);
    return basic_string::Concat(base, name);
}

basic_string PathWithExtension(const basic_string& path, const basic_string& extension)
{
    if (extension.empty())
        return basic_string::CopyConstruct(path);
    return basic_string::Concat(basic_string::ConcatCString(path, "."), extension);
}

basic_string PathExtension(const basic_string& path)
{
    const std::size_t dot = FindLastOf(path, ".", basic_string::npos);
    const std::size_t slash = FindLastOf(path, "/", basic_string::npos);
    if (dot == basic_string::npos || (slash != basic_string::npos && slash > dot))
        return basic_string(path.GetLabel());
    return basic_string::Substring(path, dot + 1);
}

basic_string PathWithoutExtension(const basic_string& path)
{
    const std::size_t dot = FindLastOf(path, ".", basic_string::npos);
    const std::size_t slash = FindLastOf(path, "/", basic_string::npos);
    if (dot == basic_string::npos || (slash != basic_string::npos && slash > dot))
        return basic_string::CopyConstruct(path);
    return basic_string::Substring(path, 0, dot);
}

basic_string PathParent(const basic_string& path)
{
    const std::size_t lastNonSlash = FindLastNotOf(path, "/", basic_string::npos);
    if (lastNonSlash == basic_string::npos)
        return basic_string(path.GetLabel());
    const std::size_t separator = FindLastOf(path, "/", lastNonSlash);
    if (separator == basic_string::npos)
        return basic_string(path.GetLabel());
    const std::size_t parentEnd =
        separator == 0 ? basic_string::npos : FindLastNotOf(path, "/", separator - 1);
    if (parentEnd == basic_string::npos)
        return basic_string::Substring(path, 0, 1);
    return basic_string::Substring(path, 0, parentEnd + 1);
}

basic_string PathLeaf(const basic_string& path)
{
    const std::size_t slash = FindLastOf(path, "/", basic_string::npos);
    if (slash == basic_string::npos)
        return basic_string::CopyConstruct(path);
    return basic_string::Substring(path, slash + 1);
}

basic_string PathAfterFirstComponent(const basic_string& path)
{
    const std::size_t slash = path.Find('/');
    if (slash == basic_string::npos)
        return basic_string(path.GetLabel());
    return basic_string::Substring(path, slash + 1);
}

basic_string PathWithoutLeadingSlash(const basic_string& path)
{
    if (path.size() > 1 && path[0] == '/' && path[1] != '/')
        return basic_string::Substring(path, 1);
    return basic_string::CopyConstruct(path);
}

basic_string PathRebase(const basic_string& path, const basic_string& oldPrefix,
                        const basic_string& newPrefix)
{
    const basic_string normalizedPath = WithForwardSlashes(path);
    const basic_string normalizedNew = WithForwardSlashes(newPrefix);
    const std::size_t skipped =
        oldPrefix.size() < normalizedPath.size() ? oldPrefix.size() : normalizedPath.size();
    return AppendPathName(normalizedNew, basic_string::Substring(normalizedPath, skipped));
}

const char* PathSkipPrefix(const char* path, const char* prefix, std::size_t prefixLength,
                           bool atStart)
{
    const char* rest = path;
    if (atStart)
    {
        if (std::strncmp(path, prefix, prefixLength) == 0)
            rest = path + prefixLength;
    }
    else
    {
        const basic_string text(path);
        const std::size_t found = text.Find(prefix, 0, prefixLength);
        if (found != basic_string::npos)
            rest = path + found + prefixLength;
    }
    while (*rest == '/')
        ++rest;
    return rest;
}

void PathNormalizeSlashesInPlace(char* path)
{
    for (; *path != '\0'; ++path)
        if (*path == '\\')
            *path = '/';
}

std::vector<basic_string> SplitByChar(const char* text, std::size_t length, char separator)
{
    std::vector<basic_string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= length; ++i)
    {
        if (i != length && text[i] != separator)
            continue;
        if (i > start)
            pieces.emplace_back(text + start, i - start, kMemString);
        start = i + 1;
    }
    return pieces;
}

std::size_t FindFirstNotOf(const basic_string& text, const char* characters, std::size_t from)
{
    for (std::size_t i = from; i < text.size(); ++i)
        if (!Contains(characters, text[i]))
            return i;
    return basic_string::npos;
}

std::size_t FindLastNotOf(const basic_string& text, const char* characters, std::size_t from)
{
    for (std::size_t i = LastSearchStart(text, from); i-- > 0;)
        if (!Contains(characters, text[i]))
            return i;
    return basic_string::npos;
}

std::size_t FindLastOf(const basic_string& text, const char* characters, std::size_t from)
{
    for (std::size_t i = LastSearchStart(text, from); i-- > 0;)
        if (Contains(characters, text[i]))
            return i;
    return basic_string::npos;
}
