#include "Runtime/Web/EngineStringConversion.h"

basic_string StdStringToEngineString(const std::string& text, MemLabelIdentifier label)
{
    return basic_string(text.data(), text.size(), label);
}
