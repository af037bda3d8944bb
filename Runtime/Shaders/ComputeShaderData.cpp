#include "Runtime/Shaders/ComputeShaderData.h"

#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/ShaderTransferHelpers.h"

#include <algorithm>

namespace
{
// The thread-group size is stored as a list ("staticvector"); the writer stores three values
// and a reader keeps at most the first three.
struct ThreadGroupSizeList
{
    dynamic_array<std::uint32_t> values;
};
} // namespace

template <>
struct SerializeTraits<ThreadGroupSizeList>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;

    static const char* TypeName() { return "staticvector"; }

    template <class TransferFunction>
    static void Transfer(ThreadGroupSizeList& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.values);
    }
};

template <class TransferFunction>
void ComputeBufferCounter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(bindpoint, "bindpoint");
    transfer.Transfer(offset, "offset");
}

template <class TransferFunction>
void ComputeShaderResource::Transfer(TransferFunction& transfer)
{
    TransferPropertyName(transfer, name, "name");
    TransferPropertyName(transfer, generatedName, "generatedName");
    transfer.Transfer(bindPoint, "bindPoint");
    transfer.Transfer(counter, "counter");
}

template <class TransferFunction>
void ComputeShaderBuiltinSampler::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(sampler, "sampler");
    transfer.Transfer(bindPoint, "bindPoint");
}

template <class TransferFunction>
void ComputeShaderKernel::Transfer(TransferFunction& transfer)
{
    TransferPropertyName(transfer, name, "name");
    transfer.Transfer(cbs, "cbs");
    transfer.Transfer(textures, "textures");
    transfer.Transfer(builtinSamplers, "builtinSamplers");
    transfer.Transfer(inBuffers, "inBuffers");
    transfer.Transfer(outBuffers, "outBuffers");
    transfer.Transfer(code, "code", 1);
    transfer.Align();
    ThreadGroupSizeList sizes;
    if constexpr (!TransferFunction::IsReading())
        for (std::uint32_t value : threadGroupSize)
            sizes.values.PushBack(value);
    transfer.Transfer(sizes, "threadGroupSize");
    if (FieldWasRead(transfer))
        std::copy_n(sizes.values.begin(), std::min<std::size_t>(sizes.values.size(), 3),
                    threadGroupSize);
}

template <class TransferFunction>
void ComputeShaderParam::Transfer(TransferFunction& transfer)
{
    TransferPropertyName(transfer, name, "name");
    transfer.Transfer(type, "type");
    transfer.Transfer(offset, "offset");
    transfer.Transfer(arraySize, "arraySize");
    transfer.Transfer(rowCount, "rowCount");
    transfer.Transfer(colCount, "colCount");
}

template <class TransferFunction>
void ComputeShaderCB::Transfer(TransferFunction& transfer)
{
    TransferPropertyName(transfer, name, "name");
    transfer.Transfer(byteSize, "byteSize");
    transfer.Transfer(params, "params");
}

template <class TransferFunction>
void ComputeShaderVariant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetRenderer, "targetRenderer");
    transfer.Transfer(targetLevel, "targetLevel");
    transfer.Transfer(kernels, "kernels");
    transfer.Transfer(constantBuffers, "constantBuffers");
    transfer.Transfer(resourcesResolved, "resourcesResolved");
    transfer.Align();
}

template void ComputeShaderVariant::Transfer(StreamWriteTransfer&);
template void ComputeShaderVariant::Transfer(StreamReadTransfer&);
template void ComputeShaderVariant::Transfer(StreamReadSwapTransfer&);
template void ComputeShaderVariant::Transfer(TypeTreeBuildTransfer&);
template void ComputeShaderVariant::Transfer(TypeTreeSafeReadTransfer&);
