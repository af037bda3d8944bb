#pragma once

#include <cstddef>

// Comparisons of NUL-terminated texts. Case folding is ASCII only: A to Z map to a to z.

char ToLowerAscii(char c);

// An empty prefix gives true.
bool BeginsWith(const char* text, const char* prefix);
bool BeginsWithCaseInsensitive(const char* text, const char* prefix);

// The last suffixLength characters of the text equal the suffix.
bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix,
                             size_t suffixLength);

// The difference of the first differing unsigned bytes, 0 when equal.
int CompareCStrings(const char* a, const char* b);
int CompareCaseInsensitive(const char* a, const char* b);
// At most n characters; stops early when a ends.
int CompareCaseInsensitiveN(const char* a, const char* b, size_t n);
