#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdarg>
#include <cstddef>

// printf-style formatting through a 10240-byte stack buffer into a string with the label
// String; a longer result is cut to its first 10239 characters.
basic_string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
basic_string VFormatString(const char* format, va_list arguments);

// vsnprintf into the caller's buffer; returns the length the full text would have.
int FormatToBuffer(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int VFormatToBuffer(char* buffer, size_t size, const char* format, va_list arguments);
