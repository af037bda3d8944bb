#include "Runtime/Textures/Procedural/SubstanceInput.h"

#include <cmath>

int SubstanceComponentCount(std::int32_t internalType)
{
    static constexpr int kCounts[11] = {1, 2, 3, 4, 1, 0, 0, 0, 2, 3, 4};
    return internalType >= 0 && internalType <= 10 ? kCounts[internalType] : 0;
}

bool IsSubstanceIntegerType(std::int32_t internalType)
{
    return internalType == 4 || (internalType >= 8 && internalType <= 10);
}

namespace
{
// Truncation towards zero, kept inside the int range so that a huge value cannot overflow.
float Truncated(float value)
{
    if (!(value == value))
        return 0.0f;
    const double clamped = std::fmax(std::fmin(double(value), 2147483647.0), -2147483648.0);
    return float(std::trunc(clamped));
}

void NormalizeEnumeration(const SubstanceInput& input, float (&values)[4])
{
    const float chosen = Truncated(values[0]);
    for (const SubstanceEnumItem& item : input.enumValues)
        if (float(item.value) == chosen)
            return;
    values[0] = float(input.enumValues.front().value);
}
} // namespace

void NormalizeSubstanceInputValue(const SubstanceInput& input, float (&values)[4])
{
    if (input.type == SubstanceInput::kTypeEnum && !input.enumValues.empty())
    {
        NormalizeEnumeration(input, values);
        return;
    }
    const int count = SubstanceComponentCount(input.internalType);
    const bool integer = IsSubstanceIntegerType(input.internalType);
    const bool clamp = (input.flags & kSubstanceInputClamp) != 0;
    for (int i = 0; i < count; ++i)
    {
        float& v = values[i];
        if (integer)
        {
            v = Truncated(v + 0.5f);
            if (clamp && v > Truncated(input.maximum))
                v = Truncated(input.maximum);
            else if (clamp && v < Truncated(input.minimum))
                v = Truncated(input.minimum);
        }
        else if (clamp)
        {
            if (v < input.minimum)
                v = input.minimum;
            else if (v > input.maximum)
                v = input.maximum;
        }
    }
}
