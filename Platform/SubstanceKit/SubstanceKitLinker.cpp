#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Platform/SubstanceKit/SubstanceKitGraph.h"

#include <new>
#include <vector>

struct SubstanceKitLinkerContext
{
    SubstanceKitCollisionFunction collision = nullptr;
    void* collisionUserData = nullptr;
};

struct SubstanceKitLinkerHandle
{
    SubstanceKitLinkerContext* context = nullptr;
    SubstanceKitGraph graph;
    std::vector<std::uint8_t> linked;
};

namespace
{
constexpr unsigned kLinkerVersion = 0x10001;

enum CollisionKind
{
    kCollisionOutput = 0,
    kCollisionInput = 1,
};

// Gives a UID the graph already holds a fresh one, telling the collision callback.
std::uint32_t RenamedIfTaken(SubstanceKitLinkerHandle& handle, std::uint32_t uid, int kind,
                             const SubstanceKitGraph& incoming)
{
    if (!handle.graph.HasUID(uid))
        return uid;
    const std::uint32_t fresh = handle.graph.FreshUID(&incoming);
    if (handle.context->collision != nullptr)
        handle.context->collision(handle.context->collisionUserData, kind, uid, fresh);
    return fresh;
}
} // namespace

int SubstanceKitLinkerContextInit(SubstanceKitLinkerContext** context, unsigned version,
                                  unsigned /*platform*/)
{
    if (context == nullptr || version != kLinkerVersion)
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "linker version %#x is not %#x",
                                version, kLinkerVersion);
    *context = new (std::nothrow) SubstanceKitLinkerContext();
    return *context != nullptr ? kSubstanceKitOk
                               : SubstanceKitFail(kSubstanceKitOutOfMemory, "no memory for a linker");
}

int SubstanceKitLinkerContextSetCallback(SubstanceKitLinkerContext* context, int kind,
                                         void* function, void* userData)
{
    if (context == nullptr || kind != kSubstanceKitLinkerCallbackUIDCollision)
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "unknown linker callback kind %d", kind);
    context->collision = reinterpret_cast<SubstanceKitCollisionFunction>(function);
    context->collisionUserData = userData;
    return kSubstanceKitOk;
}

void SubstanceKitLinkerContextRelease(SubstanceKitLinkerContext* context)
{
    delete context;
}

int SubstanceKitLinkerHandleInit(SubstanceKitLinkerHandle** handle,
                                 SubstanceKitLinkerContext* context)
{
    if (handle == nullptr || context == nullptr)
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "a linker handle needs a context");
    *handle = new (std::nothrow) SubstanceKitLinkerHandle();
    if (*handle == nullptr)
        return SubstanceKitFail(kSubstanceKitOutOfMemory, "no memory for a linker handle");
    (*handle)->context = context;
    return kSubstanceKitOk;
}

void SubstanceKitLinkerHandleRelease(SubstanceKitLinkerHandle* handle)
{
    delete handle;
}

int SubstanceKitLinkerHandlePushAssemblyMemory(SubstanceKitLinkerHandle* handle, const void* bytes,
                                               std::size_t size)
{
    if (handle == nullptr)
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "no linker handle");
    SubstanceKitGraph package;
    if (!ParseSubstanceKitPackage(bytes, size, package))
        return kSubstanceKitInvalidPackage;
    const std::size_t inputBase = handle->graph.inputs.size();
    for (SubstanceKitGraphInput& input : package.inputs)
        input.uid = RenamedIfTaken(*handle, input.uid, kCollisionInput, package);
    for (SubstanceKitGraphNode& node : package.nodes)
    {
        node.uid = RenamedIfTaken(*handle, node.uid, kCollisionOutput, package);
        if (node.input != SubstanceKitGraphNode::kNoInput)
            node.input = std::uint16_t(node.input + inputBase);
    }
    if (inputBase + package.inputs.size() >= SubstanceKitGraphNode::kNoInput)
        return SubstanceKitFail(kSubstanceKitInvalidPackage, "too many inputs in one link");
    handle->graph.inputs.insert(handle->graph.inputs.end(), package.inputs.begin(),
                                package.inputs.end());
    handle->graph.nodes.insert(handle->graph.nodes.end(), package.nodes.begin(), package.nodes.end());
    return kSubstanceKitOk;
}

int SubstanceKitLinkerHandleShuffleOutput(SubstanceKitLinkerHandle* handle, std::uint32_t* newUID,
                                          unsigned format, int mipmaps, int /*mode*/,
                                          const SubstanceKitChannelRecord* channels)
{
    if (handle == nullptr || newUID == nullptr || channels == nullptr)
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "shuffle without handle or channels");
    for (const SubstanceKitChannel& channel : channels->channels)
        if (handle->graph.FindNode(channel.sourceUID) == nullptr || channel.sourceChannel > 3)
            return SubstanceKitFail(kSubstanceKitUnknownUID,
                                    "shuffle takes channel %u of UID %u, which no package computes",
                                    unsigned(channel.sourceChannel), unsigned(channel.sourceUID));
    SubstanceKitGraphOutput output;
    output.uid = handle->graph.FreshUID();
    output.format = format;
    output.mipmaps = mipmaps;
    output.channels = *channels;
    output.baseUID = channels->channels[0].sourceUID;
    handle->graph.outputs.push_back(output);
    *newUID = output.uid;
    return kSubstanceKitOk;
}

int SubstanceKitLinkerHandleSetConstantInput(SubstanceKitLinkerHandle* handle, std::uint32_t uid,
                                             const std::int32_t (&values)[4])
{
    if (handle == nullptr)
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "no linker handle");
    for (SubstanceKitGraphInput& input : handle->graph.inputs)
    {
        if (input.uid != uid)
            continue;
        input.constant = true;
        for (int i = 0; i < 4; ++i)
            input.constantValues[i] = values[i];
        return kSubstanceKitOk;
    }
    return SubstanceKitFail(kSubstanceKitUnknownUID, "no input has UID %u", unsigned(uid));
}

int SubstanceKitLinkerHandleSelectOutputs(SubstanceKitLinkerHandle* handle, int mode,
                                          std::uint32_t uid)
{
    if (handle == nullptr)
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "no linker handle");
    if (mode == kSubstanceKitSelectUnselectAll)
    {
        for (SubstanceKitGraphOutput& output : handle->graph.outputs)
            output.selected = false;
        return kSubstanceKitOk;
    }
    if (mode != kSubstanceKitSelectSelect)
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "unknown selection mode %d", mode);
    bool any = false;
    for (SubstanceKitGraphOutput& output : handle->graph.outputs)
    {
        if (output.baseUID != uid)
            continue;
        output.selected = true;
        any = true;
    }
    return any ? kSubstanceKitOk
               : SubstanceKitFail(kSubstanceKitUnknownUID, "no shuffled output is made from UID %u",
                                  unsigned(uid));
}

int SubstanceKitLinkerHandleLink(SubstanceKitLinkerHandle* handle, const void** block,
                                 std::size_t* size)
{
    if (handle == nullptr || block == nullptr || size == nullptr)
        return SubstanceKitFail(kSubstanceKitInvalidArgument, "link without handle or destination");
    handle->linked = WriteSubstanceKitLinkedBlock(handle->graph);
    *block = handle->linked.data();
    *size = handle->linked.size();
    return kSubstanceKitOk;
}
