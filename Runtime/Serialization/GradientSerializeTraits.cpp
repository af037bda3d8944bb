#include "Runtime/Serialization/GradientSerializeTraits.h"

const char* const kGradientKeyNames[Gradient::kMaxKeys] = {"key0", "key1", "key2", "key3",
                                                           "key4", "key5", "key6", "key7"};
const char* const kGradientColorTimeNames[Gradient::kMaxKeys] = {
    "ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7"};
const char* const kGradientAlphaTimeNames[Gradient::kMaxKeys] = {
    "atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7"};

void ValidateGradientColorKeys(Gradient& gradient)
{
    if (gradient.m_NumColorKeys >= 2)
        return;
    gradient.m_NumColorKeys = 2;
    gradient.m_Keys[1].r = gradient.m_Keys[0].r;
    gradient.m_Keys[1].g = gradient.m_Keys[0].g;
    gradient.m_Keys[1].b = gradient.m_Keys[0].b;
    gradient.m_ColorTimes[0] = 0;
    gradient.m_ColorTimes[1] = Gradient::kMaxTime;
}

void ValidateGradientAlphaKeys(Gradient& gradient)
{
    if (gradient.m_NumAlphaKeys >= 2)
        return;
    gradient.m_NumAlphaKeys = 2;
    gradient.m_Keys[1].a = gradient.m_Keys[0].a;
    gradient.m_AlphaTimes[0] = 0;
    gradient.m_AlphaTimes[1] = Gradient::kMaxTime;
}
