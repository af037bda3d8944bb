#pragma once

namespace Quenix
{
// Character classes and case of the invariant culture (Latin, Greek and Cyrillic letters).
bool CharIsWhiteSpace(char16_t c);
bool CharIsDigit(char16_t c);
bool CharIsLetter(char16_t c);
char16_t CharToUpper(char16_t c);
char16_t CharToLower(char16_t c);
} // namespace Quenix
