#pragma once

#include "Platform/Quenix/Misc.h"

namespace VeltaEngineInternal
{
// The class library's stack of objects under the script API's own name.
class ObjectStack final : public System::Collections::Stack
{
    QUENIX_CLASS(ObjectStack, System::Collections::Stack);

public:
    ObjectStack() = default;
};
} // namespace VeltaEngineInternal
