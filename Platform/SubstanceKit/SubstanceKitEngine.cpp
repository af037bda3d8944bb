#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Platform/SubstanceKit/SubstanceKitGraph.h"
#include "Platform/SubstanceKit/SubstanceKitRules.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <vector>

struct SubstanceKitContext
{
    void* userData = nullptr;
    SubstanceKitMallocFunction malloc = nullptr;
    SubstanceKitFreeFunction free = nullptr;
    SubstanceKitOutputComputedFunction outputComputed = nullptr;
    SubstanceKitBudgetExceededFunction budgetExceeded = nullptr;
    SubstanceKitInputImageLockFunction imageLock = nullptr;
    SubstanceKitInputImageUnlockFunction imageUnlock = nullptr;
};

struct SubstanceKitHandle
{
    SubstanceKitContext* context = nullptr;
    SubstanceKitGraph graph;
    // Graph input indexes of the inputs callers see (the constant ones are hidden).
    std::vector<std::size_t> visible;
    // The pushed value of each graph input, as four 32-bit words, and of image inputs the image.
    std::vector<std::uint8_t> values;
    std::vector<const SubstanceKitTexture*> images;
    std::vector<std::uint32_t> requested;
    std::map<std::uint32_t, SubstanceKitTexture> ready;
    std::uint64_t budget = 0;
};

namespace
{
constexpr unsigned kEngineVersion = 0x10004;
constexpr std::size_t kValueBytes = 16;
constexpr std::size_t kBudgetOffset = 72;
// A budget that stays exceeded after this many callbacks is computed with anyway.
constexpr int kMaxBudgetCallbacks = 4;

std::int32_t IntValue(const SubstanceKitHandle& handle, std::size_t input, int component)
{
    const SubstanceKitGraphInput& record = handle.graph.inputs[input];
    if (record.constant)
        return record.constantValues[component];
    std::int32_t value;
    std::memcpy(&value, handle.values.data() + input * kValueBytes + component * 4, 4);
    return value;
}

void ColourOf(const SubstanceKitHandle& handle, std::uint16_t input, float (&colour)[4])
{
    colour[0] = colour[1] = colour[2] = colour[3] = 1.0f;
    if (input == SubstanceKitGraphNode::kNoInput)
        return;
    const int components = handle.graph.inputs[input].internalType + 1;
    for (int c = 0; c < components && c < 4; ++c)
        std::memcpy(&colour[c], handle.values.data() + input * kValueBytes + c * 4, 4);
}

// The first input of a role, or none.
const SubstanceKitGraphInput* InputOfRole(const SubstanceKitHandle& handle, std::uint8_t role,
                                          std::size_t* index)
{
    for (std::size_t i = 0; i < handle.graph.inputs.size(); ++i)
        if (handle.graph.inputs[i].role == role)
        {
            *index = i;
            return &handle.graph.inputs[i];
        }
    return nullptr;
}

// The node's size, or the "$outputsize" input's when the graph has one.
void SizeOf(const SubstanceKitHandle& handle, const SubstanceKitGraphNode& node, int& width,
            int& height)
{
    int log2Width = node.log2Width;
    int log2Height = node.log2Height;
    std::size_t index = 0;
    if (InputOfRole(handle, kSubstanceKitRoleOutputSize, &index) != nullptr)
    {
        log2Width = std::clamp(IntValue(handle, index, 0), 0, kSubstanceKitMaxLog2Size);
        log2Height = std::clamp(IntValue(handle, index, 1), 0, kSubstanceKitMaxLog2Size);
    }
    width = 1 << log2Width;
    height = 1 << log2Height;
}

std::size_t VisibleIndexOf(const SubstanceKitHandle& handle, std::size_t input)
{
    return std::size_t(std::find(handle.visible.begin(), handle.visible.end(), input) -
                       handle.visible.begin());
}

// An image input's pixels: the engine is asked for them at the node's size, then sampled.
void ComputeImageNode(SubstanceKitHandle& handle, const SubstanceKitGraphNode& node,
                      SubstanceKitImage& image)
{
    SubstanceKitImageRequest request{};
    request.width = std::uint32_t(image.width);
    request.height = std::uint32_t(image.height);
    request.format = kSubstanceKitFormatRGBA8;
    request.mipCount = 1;
    if (handle.context->imageLock != nullptr)
        handle.context->imageLock(&handle, unsigned(VisibleIndexOf(handle, node.input)), &request);
    const SubstanceKitTexture* source = handle.images[node.input];
    if (source == nullptr || !SubstanceKitSampleImage(image, *source))
        std::fill(image.pixels.begin(), image.pixels.end(), std::uint8_t(0));
    if (handle.context->imageUnlock != nullptr && source != nullptr)
        handle.context->imageUnlock(const_cast<SubstanceKitTexture*>(source));
}

void ComputeNode(SubstanceKitHandle& handle, const SubstanceKitGraphNode& node,
                 SubstanceKitImage& image)
{
    int width = 0;
    int height = 0;
    SizeOf(handle, node, width, height);
    image.Resize(width, height);
    float colour[4];
    ColourOf(handle, node.input, colour);
    std::size_t seedInput = 0;
    switch (node.rule)
    {
    case kSubstanceKitRuleFill: SubstanceKitFillImage(image, colour); break;
    case kSubstanceKitRuleChecker: SubstanceKitCheckerImage(image, colour); break;
    case kSubstanceKitRuleNoise:
        SubstanceKitNoiseImage(image, InputOfRole(handle, kSubstanceKitRoleRandomSeed, &seedInput)
                                          ? IntValue(handle, seedInput, 0)
                                          : 0);
        break;
    default: ComputeImageNode(handle, node, image); break;
    }
}

std::size_t RequestedBytes(const SubstanceKitHandle& handle)
{
    std::size_t bytes = 0;
    for (std::uint32_t uid : handle.requested)
    {
        const SubstanceKitGraphOutput& output = *handle.graph.FindOutput(uid);
        int width = 0;
        int height = 0;
        SizeOf(handle, *handle.graph.FindNode(output.baseUID), width, height);
        bytes += SubstanceKitChainBytes(width, height, output.mipmaps != 0);
    }
    return bytes;
}

// Asks for more room while the requested outputs do not fit the budget.
void KeepWithinBudget(SubstanceKitHandle& handle)
{
    const std::size_t needed = RequestedBytes(handle);
    for (int i = 0; i < kMaxBudgetCallbacks && handle.budget != 0 && needed > handle.budget; ++i)
    {
        const std::uint64_t before = handle.budget;
        if (handle.context->budgetExceeded != nullptr)
            handle.context->budgetExceeded(&handle);
        if (handle.budget == before)
            break;
    }
}

int ComputeOutput(SubstanceKitHandle& handle, const SubstanceKitGraphOutput& output,
                  std::map<std::uint32_t, SubstanceKitImage>& nodes)
{
    const SubstanceKitImage* sources[4];
    for (int c = 0; c < 4; ++c)
    {
        const std::uint32_t uid = output.channels.channels[c].sourceUID;
        auto found = nodes.find(uid);
        if (found == nodes.end())
        {
            found = nodes.emplace(uid, SubstanceKitImage()).first;
            ComputeNode(handle, *handle.graph.FindNode(uid), found->second);
        }
        sources[c] = &found->second;
    }
    SubstanceKitImage image;
    int width = 0;
    int height = 0;
    SizeOf(handle, *handle.graph.FindNode(output.baseUID), width, height);
    image.Resize(width, height);
    SubstanceKitShuffle(image, output.channels, sources);
    const bool mips = output.mipmaps != 0;
    const std::size_t bytes = SubstanceKitChainBytes(width, height, mips);
    void* pixels = handle.context->malloc != nullptr ? handle.context->malloc(bytes, 16) : nullptr;
    if (pixels == nullptr)
        return SubstanceKitFail(kSubstanceKitOutOfMemory, "no memory for %zu bytes of output %u",
                                bytes, unsigned(output.uid));
    SubstanceKitWriteChain(image, mips, static_cast<std::uint8_t*>(pixels));
    SubstanceKitTexture& texture = handle.ready[output.uid];
    if (texture.pixels != nullptr && handle.context->free != nullptr)
        handle.context->free(texture.pixels);
    texture.pixels = pixels;
    texture.width = std::uint16_t(width);
    texture.height = std::uint16_t(height);
    texture.format = kSubstanceKitFormatRGBA8;
    texture.channelOrder = 0;
    texture.mipCount = std::uint8_t(SubstanceKitChainLevels(width, height, mips));
    texture.padding = 0;
    return kSubstanceKitOk;
}
} // namespace

int SubstanceKitContextInit(SubstanceKitContext** context, void* userData, unsigned version,
                            unsigned /*reserved*/)
{
    if (context == nullptr || version != kEngineVersion)
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "engine version %#x is not %#x",
                                version, kEngineVersion);
    *context = new (std::nothrow) SubstanceKitContext();
    if (*context == nullptr)
        return SubstanceKitFail(kSubstanceKitOutOfMemory, "no memory for an engine context");
    (*context)->userData = userData;
    return kSubstanceKitOk;
}

void* SubstanceKitContextUserData(const SubstanceKitContext* context)
{
    return context != nullptr ? context->userData : nullptr;
}

int SubstanceKitContextSetCallback(SubstanceKitContext* context, int kind, void* function)
{
    if (context == nullptr)
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "no engine context");
    switch (kind)
    {
    case kSubstanceKitCallbackMalloc:
        context->malloc = reinterpret_cast<SubstanceKitMallocFunction>(function);
        break;
    case kSubstanceKitCallbackFree:
        context->free = reinterpret_cast<SubstanceKitFreeFunction>(function);
        break;
    case kSubstanceKitCallbackOutputComputed:
        context->outputComputed = reinterpret_cast<SubstanceKitOutputComputedFunction>(function);
        break;
    case kSubstanceKitCallbackBudgetExceeded:
        context->budgetExceeded = reinterpret_cast<SubstanceKitBudgetExceededFunction>(function);
        break;
    case kSubstanceKitCallbackInputImageLock:
        context->imageLock = reinterpret_cast<SubstanceKitInputImageLockFunction>(function);
        break;
    case kSubstanceKitCallbackInputImageUnlock:
        context->imageUnlock = reinterpret_cast<SubstanceKitInputImageUnlockFunction>(function);
        break;
    default:
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "unknown callback kind %d", kind);
    }
    return kSubstanceKitOk;
}

void SubstanceKitContextRelease(SubstanceKitContext* context)
{
    delete context;
}

int SubstanceKitHandleInit(SubstanceKitHandle** handle, SubstanceKitContext* context,
                           const void* block, std::size_t size, void* /*reserved*/)
{
    if (handle == nullptr || context == nullptr)
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "a handle needs a context");
    *handle = nullptr;
    auto* created = new (std::nothrow) SubstanceKitHandle();
    if (created == nullptr)
        return SubstanceKitFail(kSubstanceKitOutOfMemory, "no memory for a handle");
    if (!ParseSubstanceKitLinkedBlock(block, size, created->graph))
    {
        delete created;
        return kSubstanceKitInvalidLinkedData;
    }
    created->context = context;
    for (std::size_t i = 0; i < created->graph.inputs.size(); ++i)
        if (!created->graph.inputs[i].constant)
            created->visible.push_back(i);
    created->values.assign(created->graph.inputs.size() * kValueBytes, 0);
    created->images.assign(created->graph.inputs.size(), nullptr);
    *handle = created;
    return kSubstanceKitOk;
}

void SubstanceKitHandleRelease(SubstanceKitHandle* handle)
{
    if (handle == nullptr)
        return;
    SubstanceKitHandleFlush(handle);
    delete handle;
}

SubstanceKitContext* SubstanceKitHandleContext(const SubstanceKitHandle* handle)
{
    return handle != nullptr ? handle->context : nullptr;
}

int SubstanceKitHandlePushInput(SubstanceKitHandle* handle, unsigned option, unsigned index,
                                int internalType, const void* value, void* /*reserved*/)
{
    if (handle == nullptr || index >= handle->visible.size())
        return SubstanceKitFail(kSubstanceKitIndexOutOfRange, "no input at index %u", index);
    const std::size_t input = handle->visible[index];
    if (handle->graph.inputs[input].internalType != internalType)
        return SubstanceKitFail(kSubstanceKitTypeMismatch, "input %u has type %d, not %d", index,
                                int(handle->graph.inputs[input].internalType), internalType);
    if (option == kSubstanceKitPushHint)
        return kSubstanceKitOk;
    if (option != kSubstanceKitPushValue || value == nullptr)
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "input %u pushed without a value", index);
    if (internalType == kSubstanceKitTypeImage)
        handle->images[input] = static_cast<const SubstanceKitTexture*>(value);
    else
        std::memcpy(handle->values.data() + input * kValueBytes, value, kValueBytes);
    return kSubstanceKitOk;
}

int SubstanceKitHandlePushOutputs(SubstanceKitHandle* handle, unsigned option,
                                  const std::uint32_t* uids, unsigned count, unsigned /*reserved*/)
{
    if (handle == nullptr || (uids == nullptr && count != 0))
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "outputs pushed without a list");
    for (unsigned i = 0; i < count; ++i)
        if (handle->graph.FindOutput(uids[i]) == nullptr)
            return SubstanceKitFail(kSubstanceKitUnknownUID, "no output has UID %u", unsigned(uids[i]));
    if ((option & kSubstanceKitPushHint) != 0)
        return kSubstanceKitOk;
    for (unsigned i = 0; i < count; ++i)
        if (std::find(handle->requested.begin(), handle->requested.end(), uids[i]) ==
            handle->requested.end())
            handle->requested.push_back(uids[i]);
    return kSubstanceKitOk;
}

int SubstanceKitHandleCompute(SubstanceKitHandle* handle, unsigned /*flags*/)
{
    if (handle == nullptr)
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "no handle");
    if (handle->requested.empty())
        return kSubstanceKitOk;
    KeepWithinBudget(*handle);
    std::map<std::uint32_t, SubstanceKitImage> nodes;
    const std::vector<std::uint32_t> requested = handle->requested;
    handle->requested.clear();
    for (std::uint32_t uid : requested)
    {
        const SubstanceKitGraphOutput* output = handle->graph.FindOutput(uid);
        if (int result = ComputeOutput(*handle, *output, nodes))
            return result;
        if (handle->context->outputComputed != nullptr)
            handle->context->outputComputed(
                handle, unsigned(output - handle->graph.outputs.data()));
    }
    return kSubstanceKitOk;
}

void SubstanceKitHandleFlush(SubstanceKitHandle* handle)
{
    if (handle == nullptr)
        return;
    for (auto& [uid, texture] : handle->ready)
        if (texture.pixels != nullptr && handle->context->free != nullptr)
            handle->context->free(texture.pixels);
    handle->ready.clear();
    handle->requested.clear();
}

int SubstanceKitHandleSetResources(SubstanceKitHandle* handle, unsigned /*reserved*/,
                                   const void* record, void* /*reserved2*/, unsigned /*reserved3*/)
{
    if (handle == nullptr || record == nullptr)
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "resources without handle or record");
    std::uint64_t budget = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    for (int i = 7; i >= 0; --i)
        budget = (budget << 8) | bytes[kBudgetOffset + i];
    handle->budget = budget;
    return kSubstanceKitOk;
}

std::uint64_t SubstanceKitHandleMemoryBudget(const SubstanceKitHandle* handle)
{
    return handle != nullptr ? handle->budget : 0;
}

int SubstanceKitHandleOutputDescription(const SubstanceKitHandle* handle, unsigned index,
                                        SubstanceKitOutputDescription* description)
{
    if (handle == nullptr || description == nullptr || index >= handle->graph.outputs.size())
        return SubstanceKitFail(kSubstanceKitIndexOutOfRange, "no output at index %u", index);
    const SubstanceKitGraphOutput& output = handle->graph.outputs[index];
    int width = 0;
    int height = 0;
    SizeOf(*handle, *handle->graph.FindNode(output.baseUID), width, height);
    description->uid = output.uid;
    description->format = kSubstanceKitFormatRGBA8;
    description->width = std::uint16_t(width);
    description->height = std::uint16_t(height);
    return kSubstanceKitOk;
}

int SubstanceKitHandleInputDescription(const SubstanceKitHandle* handle, unsigned index,
                                       SubstanceKitInputDescription* description)
{
    if (handle == nullptr || description == nullptr || index >= handle->visible.size())
        return SubstanceKitFail(kSubstanceKitIndexOutOfRange, "no input at index %u", index);
    const SubstanceKitGraphInput& input = handle->graph.inputs[handle->visible[index]];
    description->uid = input.uid;
    description->internalType = input.internalType;
    return kSubstanceKitOk;
}

int SubstanceKitHandleRetrieveOutputs(SubstanceKitHandle* handle, unsigned mode, std::uint32_t uid,
                                      unsigned count, SubstanceKitTexture* destination)
{
    if (handle == nullptr || destination == nullptr || mode != kSubstanceKitRetrieveByUID ||
        count != 1)
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "outputs are retrieved one by UID");
    const auto found = handle->ready.find(uid);
    if (found == handle->ready.end())
        return SubstanceKitFail(kSubstanceKitUnknownUID, "output %u was not computed", unsigned(uid));
    *destination = found->second;
    handle->ready.erase(found);
    return kSubstanceKitOk;
}
