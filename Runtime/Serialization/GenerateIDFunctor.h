#pragma once

#include <cstdint>

// The reference remapper: the remap transfer hands it every object reference it visits and,
// when the transfer writes results back, stores the answer into the reference.
class GenerateIDFunctor
{
public:
    // (instance id of the reference, current meta flags) -> the instance id to store.
    virtual std::int32_t GenerateInstanceID(std::int32_t instanceId, std::uint32_t metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};
