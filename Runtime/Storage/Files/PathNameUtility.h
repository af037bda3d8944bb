#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstddef>
#include <vector>

// Paths as engine strings, with '/' as the separator. Every function returns a new string.

// An empty side gives the other; else the two joined by exactly one '/' (only the last
// character of base and the first of name are looked at).
basic_string AppendPathName(const basic_string& base, const basic_string& name);
// path + "." + extension; an empty extension gives the path.
basic_string PathWithExtension(const basic_string& path, const basic_string& extension);
// The text after the last '.' of the last component, empty when it has none.
basic_string PathExtension(const basic_string& path);
// The path up to its last '.', unchanged when the last component has no '.'.
basic_string PathWithoutExtension(const basic_string& path);
// a/b/c gives a/b, a/b/ gives a, /a gives "/", a and "/" give the empty string.
basic_string PathParent(const basic_string& path);
// The text after the last '/', or the whole path.
basic_string PathLeaf(const basic_string& path);
// The text after the first '/', empty when there is none.
basic_string PathAfterFirstComponent(const basic_string& path);
// Without its first character when it is longer than 1, begins with '/' and the second
// character is not '/'.
basic_string PathWithoutLeadingSlash(const basic_string& path);
// With '\\' turned into '/' in all three: newPrefix joined with what follows the old prefix's
// length of characters.
basic_string PathRebase(const basic_string& path, const basic_string& oldPrefix,
                        const basic_string& newPrefix);
// atStart: past the prefix when the path begins with it; otherwise past its first occurrence
// anywhere; in both cases the path itself when it is not found; then past any '/'.
const char* PathSkipPrefix(const char* path, const char* prefix, std::size_t prefixLength,
                           bool atStart);
void PathNormalizeSlashesInPlace(char* path);
// The pieces between separators; empty pieces are dropped.
std::vector<basic_string> SplitByChar(const char* text, std::size_t length, char separator);

// Searches over a character set from a position; npos when nothing matches. For the "last"
// searches the position is the last index looked at (npos: from the end).
std::size_t FindFirstNotOf(const basic_string& text, const char* characters, std::size_t from);
std::size_t FindLastNotOf(const basic_string& text, const char* characters, std::size_t from);
std::size_t FindLastOf(const basic_string& text, const char* characters, std::size_t from);
