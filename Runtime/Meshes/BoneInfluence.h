#pragma once

#include <cstdint>

// The bones (up to four) that move one vertex, with their weights.
struct BoneInfluence
{
    float weight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t boneIndex[4] = {0, 0, 0, 0};

    static const char* TypeName() { return "BoneInfluence"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(weight[0], "weight[0]");
        transfer.Transfer(weight[1], "weight[1]");
        transfer.Transfer(weight[2], "weight[2]");
        transfer.Transfer(weight[3], "weight[3]");
        transfer.Transfer(boneIndex[0], "boneIndex[0]");
        transfer.Transfer(boneIndex[1], "boneIndex[1]");
        transfer.Transfer(boneIndex[2], "boneIndex[2]");
        transfer.Transfer(boneIndex[3], "boneIndex[3]");
    }
};

// The two-bone influence form: the first two weights renormalised to sum 1.
struct alignas(16) BoneInfluence2
{
    float weight[2] = {0.0f, 0.0f};
    std::int32_t boneIndex[2] = {0, 0};
};
