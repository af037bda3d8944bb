#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Textures/Procedural/SubstanceArchive.h"
#include "Runtime/Textures/Procedural/SubstanceLinkedData.h"
#include "Runtime/Textures/Procedural/SubstanceMaterialData.h"
#include "Runtime/Textures/Procedural/SubstanceSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Linking: the packages of a batch of material copies become one linked block, from which the
// kit handle the worker computes with is created.

namespace
{
constexpr unsigned kLinkerVersion = 0x10001;
constexpr unsigned kLinkerPlatform = 27;
constexpr int kShuffleMode = 2;
constexpr std::int32_t kInvertedGreenUsage = 4;

struct Linker
{
    SubstanceKitLinkerContext* context = nullptr;
    SubstanceKitLinkerHandle* handle = nullptr;

    ~Linker()
    {
        SubstanceKitLinkerHandleRelease(handle);
        SubstanceKitLinkerContextRelease(context);
    }
    bool Open(SubstanceKitCollisionFunction collision, void* userData)
    {
        return SubstanceKitLinkerContextInit(&context, kLinkerVersion, kLinkerPlatform) == 0 &&
               (collision == nullptr ||
                SubstanceKitLinkerContextSetCallback(context, kSubstanceKitLinkerCallbackUIDCollision,
                                                     reinterpret_cast<void*>(collision), userData) == 0) &&
               SubstanceKitLinkerHandleInit(&handle, context) == 0;
    }
};

bool IsSpecialInput(const SubstanceMaterialData& copy, const SubstanceInput& input)
{
    return copy.HasFlag(kSubstanceSpecialInputsLinked) &&
           (input.name == "$outputsize" || input.name == "$randomseed");
}

void MarkBroken(const std::vector<SubstanceMaterialData*>& copies)
{
    for (SubstanceMaterialData* copy : copies)
        copy->flags |= kSubstanceBroken;
}

void SetLinkedUID(std::uint64_t& pair, std::uint32_t linked)
{
    pair = (pair & 0xFFFFFFFF00000000ull) | linked;
}

// The kit's reason, after the message the engine gives for the failure.
void ReportKitFailure(const SubstanceMaterialData& copy, const char* message)
{
    ErrorStringObject(message, copy.ownerId);
    ErrorStringObject(FormatString("Substance kit, prototype '%s': %s", copy.prototypeName.c_str(),
                                   SubstanceKitLastError()),
                      copy.ownerId);
}

void* SubstanceLinkerCollision(void* userData, int kind, std::uint32_t oldUID, std::uint32_t newUID)
{
    SubstanceMaterialData* copy = static_cast<SubstanceSystem*>(userData)->GetLinkingCopy();
    if (copy == nullptr)
        return userData;
    if (kind == 0)
    {
        for (SubstanceOutputDesc& output : copy->outputs)
        {
            if (output.PackageUID() == oldUID)
                SetLinkedUID(output.uidPair, newUID);
            if (std::uint32_t(output.alphaSourceUIDPair >> 32) == oldUID)
                SetLinkedUID(output.alphaSourceUIDPair, newUID);
        }
    }
    else if (kind == 1)
    {
        for (SubstanceInput& input : copy->inputs)
            if (input.internalIdentifier == oldUID)
            {
                input.linkedIdentifier = newUID;
                break;
            }
    }
    return userData;
}

// Links the package alone once to learn the UIDs of the copy's inputs.
bool IdentifyInputs(SubstanceMaterialData& copy, SubstanceKitContext* engine)
{
    const auto& package = copy.packageRecord->GetPackageBytes();
    Linker linker;
    const void* block = nullptr;
    std::size_t size = 0;
    if (!linker.Open(nullptr, nullptr) ||
        SubstanceKitLinkerHandlePushAssemblyMemory(linker.handle, package.data(), package.size()) != 0 ||
        SubstanceKitLinkerHandleLink(linker.handle, &block, &size) != 0)
        return false;
    SubstanceKitHandle* handle = nullptr;
    if (SubstanceKitHandleInit(&handle, engine, block, size, nullptr) != 0)
        return false;
    for (SubstanceInput& input : copy.inputs)
    {
        SubstanceKitInputDescription description{};
        if (SubstanceKitHandleInputDescription(handle, input.internalIndex, &description) == 0)
            input.internalIdentifier = description.uid;
    }
    SubstanceKitHandleRelease(handle);
    return true;
}

std::uint32_t KitFormatOf(std::int32_t engineFormat)
{
    switch (engineFormat)
    {
    case 10: return 1;
    case 12: return 17;
    case 32:
    case 33: return 7;
    case 34: return 11;
    default: return 0;
    }
}

SubstanceKitChannelRecord ChannelsOf(const SubstanceOutputDesc& output)
{
    const std::uint32_t uid = output.LinkedUID();
    SubstanceKitChannelRecord record{};
    if (output.lightmapFormat == kInvertedGreenUsage)
    {
        record.channels[0] = {uid, 0, 0.0f, 1.0f};
        record.channels[1] = {uid, 1, 1.0f, 0.0f};
        record.channels[2] = {uid, 2, 0.0f, 1.0f};
        record.channels[3] = {uid, 3, 0.0f, 1.0f};
        record.levels = 1;
        return record;
    }
    // Alpha comes from another output's grey (channel 0) or alpha; an output without an alpha
    // source keeps its own alpha, whatever its grayscale flag says.
    const std::uint32_t alphaLinked = std::uint32_t(output.alphaSourceUIDPair);
    const bool fromSource = output.alphaSource != 0 && alphaLinked != 0;
    const std::uint32_t alphaChannel = fromSource && output.alphaSourceIsGrayscale ? 0u : 3u;
    record.channels[0] = {uid, 0, 0.0f, 0.0f};
    record.channels[1] = {uid, 1, 0.0f, 0.0f};
    record.channels[2] = {uid, 2, 0.0f, 0.0f};
    record.channels[3] = {fromSource ? alphaLinked : uid, alphaChannel, 0.0f, 0.0f};
    if (output.alphaSourceIsInverted)
    {
        record.levels = 1;
        for (int c = 0; c < 3; ++c)
            record.channels[c].levelLow = 0.0f, record.channels[c].levelHigh = 1.0f;
        record.channels[3].levelLow = 1.0f;
        record.channels[3].levelHigh = 0.0f;
    }
    return record;
}

int ShuffleOutputs(SubstanceKitLinkerHandle* linker, SubstanceMaterialData& copy)
{
    for (SubstanceOutputDesc& output : copy.outputs)
    {
        output.preShuffleUID = output.LinkedUID();
        const SubstanceKitChannelRecord channels = ChannelsOf(output);
        std::uint32_t shuffled = 0;
        if (int result = SubstanceKitLinkerHandleShuffleOutput(linker, &shuffled, KitFormatOf(output.engineFormat),
                                                               output.mipmaps, kShuffleMode, &channels))
            return result;
        SetLinkedUID(output.uidPair, shuffled);
        if (output.alphaSource == 0)
            continue;
        const std::uint32_t alphaPackageUID = std::uint32_t(output.alphaSourceUIDPair >> 32);
        for (SubstanceInput& input : copy.inputs)
            if (input.alteredTexturesUID.count(alphaPackageUID) != 0)
                input.alteredTexturesUID.insert(output.PackageUID());
    }
    return 0;
}

void FixSpecialInputs(SubstanceKitLinkerHandle* linker, const SubstanceMaterialData& copy)
{
    if (!copy.HasFlag(kSubstanceSpecialInputsLinked))
        return;
    for (const SubstanceInput& input : copy.inputs)
    {
        if (!IsSpecialInput(copy, input))
            continue;
        std::int32_t values[4];
        for (int i = 0; i < 4; ++i)
        {
            const float v = input.value.scalar[i];
            values[i] = v == v ? std::int32_t(std::fmax(std::fmin(double(v), 2147483647.0), -2147483648.0)) : 0;
        }
        if (SubstanceKitLinkerHandleSetConstantInput(linker, input.linkedIdentifier, values) != 0)
            return;
    }
}

// Pushes the copy's package and shuffles its outputs; false (with the copy broken) on failure.
bool AddToLink(SubstanceKitLinkerHandle* linker, SubstanceMaterialData& copy, SubstanceKitContext* engine)
{
    for (SubstanceOutputDesc& output : copy.outputs)
        SetLinkedUID(output.uidPair, output.PackageUID());
    if (copy.packageRecord == nullptr)
    {
        ErrorStringObject("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", copy.ownerId);
        copy.flags |= kSubstanceBroken;
        return false;
    }
    if (!copy.inputs.empty() && copy.inputs.front().internalIdentifier == 0 && !IdentifyInputs(copy, engine))
    {
        ReportKitFailure(copy, "Failed to initialize substance linker");
        copy.flags |= kSubstanceBroken;
        return false;
    }
    for (SubstanceInput& input : copy.inputs)
        input.linkedIdentifier = input.internalIdentifier;
    for (SubstanceOutputDesc& output : copy.outputs)
        SetLinkedUID(output.alphaSourceUIDPair, std::uint32_t(output.alphaSourceUIDPair >> 32));
    SubstanceArchiveData& package = *copy.packageRecord;
    if (!package.pushed || package.pushedPrototypeNames.count(copy.prototypeName) != 0)
    {
        const auto& bytes = package.GetPackageBytes();
        if (SubstanceKitLinkerHandlePushAssemblyMemory(linker, bytes.data(), bytes.size()) != 0)
        {
            ReportKitFailure(copy, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)");
            copy.flags |= kSubstanceBroken;
            return false;
        }
        package.pushed = true;
    }
    package.pushedPrototypeNames.insert(copy.prototypeName);
    if (int result = ShuffleOutputs(linker, copy))
    {
        ErrorStringObject(FormatString("Failed to pack substance (ShuffleOutputs, %d)", result), copy.ownerId);
        ErrorStringObject(FormatString("Substance kit, prototype '%s': %s", copy.prototypeName.c_str(),
                                       SubstanceKitLastError()),
                          copy.ownerId);
        copy.flags |= kSubstanceBroken;
        return false;
    }
    FixSpecialInputs(linker, copy);
    return true;
}

// Selects every output of the items, last item first; items whose selection fails leave.
bool SelectItems(SubstanceKitLinkerHandle* linker, std::vector<SubstanceMaterialData*>& items)
{
    if (SubstanceKitLinkerHandleSelectOutputs(linker, kSubstanceKitSelectUnselectAll, 0) != 0)
    {
        ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        MarkBroken(items);
        return false;
    }
    for (std::size_t i = items.size(); i-- > 0;)
        for (const SubstanceOutputDesc& output : items[i]->outputs)
        {
            const int result = SubstanceKitLinkerHandleSelectOutputs(linker, kSubstanceKitSelectSelect,
                                                                     output.preShuffleUID);
            if (result == 0)
                continue;
            ErrorStringObject(FormatString("Failed to pack substance (Substance_Linker_Select_Select, %d)", result),
                              items[i]->ownerId);
            items[i]->flags |= kSubstanceBroken;
            items.erase(items.begin() + std::ptrdiff_t(i));
            break;
        }
    return !items.empty();
}

// The linked block for the record: the package's stored one for a single item that stores its
// block, else a private copy. `fromPackage` tells which.
bool TakeBlock(SubstanceLinkedData& record, SubstanceMaterialData& first, bool single,
               const void* block, std::size_t size, bool& fromPackage)
{
    fromPackage = false;
    SubstanceArchiveData* package = first.packageRecord;
    if (single && first.HasFlag(kSubstanceStoreLinkedData) && package != nullptr)
    {
        std::size_t storedSize = 0;
        const void* stored = package->FindLinkedData(first.prototypeName, &storedSize);
        if (stored == nullptr && package->StoreLinkedData(first.prototypeName, block, size))
            stored = package->FindLinkedData(first.prototypeName, &storedSize);
        if (stored != nullptr)
        {
            record.block = const_cast<void*>(stored);
            record.blockSize = storedSize;
            fromPackage = true;
            return true;
        }
        WarningString(FormatString("Failed to save SBSBIN data for material %s", first.prototypeName.c_str()));
    }
    if (!SubstanceLinkedData::CopyBlock(record, block, size))
    {
        ErrorString("Could not allocate memory for Substance linked data");
        return false;
    }
    return true;
}

// Each input's index in the new handle; false when an input the handle lacks must be there.
bool AssignInputIndices(SubstanceMaterialData& copy, SubstanceKitHandle* handle)
{
    for (SubstanceInput& input : copy.inputs)
    {
        bool matched = false;
        SubstanceKitInputDescription description{};
        for (unsigned index = 0; SubstanceKitHandleInputDescription(handle, index, &description) == 0; ++index)
            if (description.uid == input.linkedIdentifier)
            {
                input.internalIndex = index;
                matched = true;
                break;
            }
        if (!matched && !IsSpecialInput(copy, input))
            return false;
    }
    return true;
}
} // namespace

void SubstanceSystem::PackSubstances(const std::vector<SubstanceMaterialData*>& list)
{
    if (list.empty())
        return;
    Linker linker;
    if (!linker.Open(&SubstanceLinkerCollision, this))
    {
        ErrorString("Failed to initialize substance linker");
        MarkBroken(list);
        return;
    }
    std::vector<SubstanceMaterialData*> items;
    for (SubstanceMaterialData* copy : list)
    {
        if (copy->HasFlag(kSubstanceBroken) || copy->loadingBehavior == kSubstanceBakeAndDiscard)
            continue;
        m_LinkingCopy = copy;
        if (AddToLink(linker.handle, *copy, m_EngineContext))
            items.push_back(copy);
    }
    m_LinkingCopy = nullptr;
    auto clearPushedState = [&list]
    {
        for (SubstanceMaterialData* copy : list)
            if (copy->packageRecord != nullptr)
            {
                copy->packageRecord->pushed = false;
                copy->packageRecord->pushedPrototypeNames.clear();
            }
    };
    if (items.empty() || !SelectItems(linker.handle, items))
    {
        clearPushedState();
        return;
    }
    SubstanceLinkedData* record = SubstanceLinkedData::Create();
    if (record == nullptr)
    {
        ErrorString("Could not allocate memory for Substance data (PackSubstances)");
        MarkBroken(items);
        clearPushedState();
        return;
    }
    SubstanceMaterialData& first = *items.front();
    const bool single = items.size() == 1;
    const bool reuseStored = single && first.HasFlag(kSubstanceStoreLinkedData) && first.packageRecord != nullptr &&
                             first.packageRecord->FindLinkedData(first.prototypeName, nullptr) != nullptr;
    const void* block = nullptr;
    std::size_t size = 0;
    if (!reuseStored && SubstanceKitLinkerHandleLink(linker.handle, &block, &size) != 0)
    {
        ReportKitFailure(first, "Failed to pack substances (substanceLinkerHandleLink)");
        MarkBroken(items);
        SubstanceLinkedData::Release(record);
        clearPushedState();
        return;
    }
    bool fromPackage = false;
    if (!TakeBlock(*record, first, single, block, size, fromPackage))
    {
        MarkBroken(items);
        SubstanceLinkedData::Release(record);
        clearPushedState();
        return;
    }
    record->storedInPackage = fromPackage;
    clearPushedState();
    if (SubstanceKitHandleInit(&record->handle, m_EngineContext, record->block, record->blockSize, nullptr) != 0)
    {
        ReportKitFailure(first, "Failed to pack substances (substanceHandleInit)");
        MarkBroken(items);
        SubstanceLinkedData::Release(record);
        return;
    }
    for (SubstanceMaterialData* item : items)
    {
        if (!AssignInputIndices(*item, record->handle))
        {
            ErrorStringObject("Failed to pack substances (SubstanceInputDesc)", item->ownerId);
            item->flags |= kSubstanceBroken;
            continue;
        }
        record->Retain();
        item->AdoptLinkedData(record);
    }
    SubstanceLinkedData::Release(record);
}
