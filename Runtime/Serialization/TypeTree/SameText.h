#pragma once

// Equality of two NUL-terminated names. Field and type names are short and most comparisons
// fail within the first few characters: a plain loop beats a call to strcmp here.
inline bool SameText(const char* a, const char* b)
{
    if (a == b)
        return true;
    while (*a == *b)
    {
        if (*a == '\0')
            return true;
        ++a;
        ++b;
    }
    return false;
}
