#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Textures/Procedural/SubstanceCache.h"
#include "Runtime/Textures/Procedural/SubstanceLinkedData.h"
#include "Runtime/Textures/Procedural/SubstanceMaterialData.h"
#include "Runtime/Textures/Procedural/SubstanceSystem.h"

#include <cmath>
#include <cstring>
#include <vector>

// The worker's side of a generation: the link step, the pushes of inputs and outputs, the
// computation and the outputs it hands back.

namespace
{
bool IsOnDemand(std::int32_t behavior)
{
    return behavior == kSubstanceOnDemand || behavior == kSubstanceOnDemandCached;
}

bool IsSpecialInput(const SubstanceMaterialData& copy, const SubstanceInput& input)
{
    return copy.HasFlag(kSubstanceSpecialInputsLinked) &&
           (input.name == "$outputsize" || input.name == "$randomseed");
}

// The four scalars as the kit takes them: integers truncated toward zero, or floats.
void ValueWords(const SubstanceInput& input, std::int32_t (&words)[4])
{
    const bool integer = IsSubstanceIntegerType(input.internalType);
    for (int i = 0; i < 4; ++i)
    {
        const float value = input.value.scalar[i];
        if (!integer)
            std::memcpy(&words[i], &value, sizeof(float));
        else if (!(value == value))
            words[i] = 0;
        else
            words[i] = std::int32_t(std::fmax(std::fmin(double(value), 2147483647.0), -2147483648.0));
    }
}
} // namespace

void SubstanceSystem::PostError(const SubstanceMaterialData& copy, std::uint32_t code,
                                const char* message)
{
    SubstanceCommand error{kSubstanceReportError};
    error.materialId = copy.ownerId;
    error.code = code;
    error.message = message;
    PostResult(error);
}

void SubstanceSystem::LinkPending()
{
    if (m_LinkList.empty())
        return;
    PackSubstances(m_LinkList);
    bool trimAfterwards = false;
    for (SubstanceMaterialData* copy : m_LinkList)
    {
        const bool waitsForRequest = !copy->HasFlag(kSubstanceExplicitRequest) && IsWorldPlaying() &&
                                     IsOnDemand(copy->loadingBehavior);
        SubstanceCommand result{kSubstanceCopyBack};
        result.copy = copy;
        if (!copy->HasFlag(kSubstanceBroken) && !waitsForRequest)
        {
            result.type = kSubstanceLinkedCopyBack;
            trimAfterwards = trimAfterwards || !IsOnDemand(copy->loadingBehavior);
        }
        PostResult(result);
    }
    if (trimAfterwards)
    {
        SubstanceCommand trim{kSubstanceQueueTrim};
        trim.materialId = m_LinkList.back()->ownerId;
        PostResult(trim);
    }
    m_LinkList.clear();
}

void SubstanceSystem::GenerateCopy(SubstanceMaterialData* copy)
{
    m_CurrentCopy = copy;
    m_ComputedOutputs.clear();
    const bool ok = GenerateMaterial(*copy);
    TakeResultLock();
    auto append = [this](const SubstanceCommand& command)
    {
        m_PendingCommands.fetch_add(1);
        m_Results.push_back(command);
    };
    SubstanceCommand copyBack{kSubstanceCopyBack};
    copyBack.copy = copy;
    append(copyBack);
    if (ok)
    {
        for (const auto& [textureId, output] : m_ComputedOutputs)
        {
            SubstanceCommand command{kSubstanceOutput};
            command.materialId = copy->ownerId;
            command.textureId = textureId;
            command.output = output;
            append(command);
        }
    }
    else
    {
        for (auto& [textureId, output] : m_ComputedOutputs)
            SubstanceKitFree(output.pixels);
        SubstanceCommand nothing{kSubstanceNothingProduced};
        nothing.materialId = copy->ownerId;
        append(nothing);
    }
    ReleaseResultLock();
    m_ComputedOutputs.clear();
    m_CurrentCopy = nullptr;
}

bool SubstanceSystem::GenerateMaterial(SubstanceMaterialData& copy)
{
    if (copy.HasFlag(kSubstanceBroken) || !copy.IsLinked())
        return true;
    m_Found.clear();
    // Only cached behaviours touch the asset cache (whose first use sets it up).
    AssetCache* cache = IsCachedLoadingBehavior(copy.loadingBehavior) ? GetAssetCache() : nullptr;
    if (cache != nullptr && SubstanceCache::Read(*cache, copy, m_ComputedOutputs, m_Found))
    {
        for (SubstanceInput& input : copy.inputs)
            input.flags &= ~kSubstanceInputPushPending;
        copy.flags &= ~kSubstanceNeedsFullGeneration;
        return true;
    }
    SubstanceKitHandle* handle = copy.linkedData->handle;
    SetBudgetOwner(copy.linkedData);
    bool full = copy.HasFlag(kSubstanceNeedsFullGeneration);
    copy.flags &= ~kSubstanceNeedsFullGeneration;
    m_Changed = false;
    m_Affected.clear();
    PushInputs(copy, 0);
    full = full || copy.HasFlag(kSubstanceReadable);
    if (full)
        for (const SubstanceOutputDesc& output : copy.outputs)
            m_Affected.insert(output.PackageUID());
    SelectOutputs(copy, 0);
    PushInputs(copy, 1);
    SelectOutputs(copy, 1);
    if (full)
        m_Changed = true;
    if (!copy.HasFlag(kSubstanceReadable) && !m_Changed)
    {
        SubstanceKitHandleFlush(handle);
        return false;
    }
    if (int result = SubstanceKitHandleCompute(handle, 0))
        PostError(copy, std::uint32_t(result), "Failed to start substance computation");
    SubstanceKitHandleFlush(handle);
    if (cache != nullptr)
        SubstanceCache::Write(*cache, copy, m_ComputedOutputs, m_Found);
    return true;
}

void SubstanceSystem::PushInputs(SubstanceMaterialData& copy, int pass)
{
    SubstanceKitHandle* handle = copy.linkedData->handle;
    std::size_t image = 0;
    for (SubstanceInput& input : copy.inputs)
    {
        const bool special = IsSpecialInput(copy, input);
        const bool pending = (input.flags & kSubstanceInputPushPending) != 0;
        const bool isImage = input.internalType == kSubstanceKitTypeImage;
        if (pending)
            m_Changed = true;
        if (!pending && special)
        {
            image += isImage ? 1 : 0;
            continue;
        }
        if (pass == 1)
        {
            if ((input.flags & (kSubstanceInputModified | kSubstanceInputHintRequested)) != 0)
            {
                if ((input.flags & kSubstanceInputNoHint) == 0)
                    if (int result = SubstanceKitHandlePushInput(handle, kSubstanceKitPushHint,
                                                                 input.internalIndex,
                                                                 input.internalType, nullptr, nullptr))
                        PostError(copy, std::uint32_t(result), "Failed to apply substance input as hint");
                m_Changed = true;
                input.flags &= ~kSubstanceInputModified;
            }
            if (pending)
                input.flags &= ~kSubstanceInputPushPending;
        }
        else if ((pending || (input.flags & kSubstanceInputModified) != 0 || isImage) && !special)
        {
            int result = 0;
            if (isImage && image >= copy.imageInputs.size())
                PostError(copy, 0, "Failed to apply substance input image");
            else if (isImage)
                result = SubstanceKitHandlePushInput(handle, kSubstanceKitPushValue, input.internalIndex,
                                                     input.internalType,
                                                     &copy.imageInputs[image].kitImage, nullptr);
            else if (SubstanceComponentCount(input.internalType) == 0)
                PostError(copy, 0, "Unsupported substance input type");
            else
            {
                std::int32_t words[4];
                ValueWords(input, words);
                result = SubstanceKitHandlePushInput(handle, kSubstanceKitPushValue, input.internalIndex,
                                                     input.internalType, words, nullptr);
            }
            if (result != 0)
                PostError(copy, 0, "Failed to apply substance input");
            m_Affected.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
        }
        image += isImage ? 1 : 0;
    }
}

void SubstanceSystem::SelectOutputs(SubstanceMaterialData& copy, int pass)
{
    if (pass == 0)
        for (const SubstanceOutputDesc& output : copy.outputs)
            if (output.textureId != 0 && !output.ready)
            {
                m_Affected.insert(output.PackageUID());
                m_Changed = true;
            }
    m_RequestedOutputs.clear();
    std::vector<std::uint32_t> list;
    for (const SubstanceOutputDesc& output : copy.outputs)
    {
        if (output.textureId == 0 || m_Affected.count(output.PackageUID()) == 0 ||
            m_Found.count(output.PackageUID()) != 0)
            continue;
        m_RequestedOutputs[output.LinkedUID()] = output;
        list.push_back(output.LinkedUID());
    }
    if (list.empty())
    {
        m_Affected.clear();
        m_Changed = false;
        return;
    }
    const unsigned option = pass == 0 ? kSubstanceKitOutputsByUID : (kSubstanceKitOutputsByUID | kSubstanceKitPushHint);
    if (int result = SubstanceKitHandlePushOutputs(copy.linkedData->handle, option, list.data(),
                                                   unsigned(list.size()), 0))
        PostError(copy, std::uint32_t(result), "Failed to apply substance texture outputs");
}

void SubstanceSystem::OnOutputComputed(SubstanceKitHandle* handle, unsigned outputIndex)
{
    SubstanceKitOutputDescription description{};
    if (SubstanceKitHandleOutputDescription(handle, outputIndex, &description) != 0)
        return;
    const auto found = m_RequestedOutputs.find(description.uid);
    if (found == m_RequestedOutputs.end())
        return;
    const SubstanceOutputDesc& descriptor = found->second;
    if (descriptor.LinkedUID() != description.uid)
    {
        WarningString(FormatString("Received Substance output %08x with no associated texture",
                                   unsigned(description.uid)));
        return;
    }
    SubstanceOutputTexture& entry = m_ComputedOutputs[descriptor.textureId];
    SubstanceKitTexture texture{};
    if (SubstanceKitHandleRetrieveOutputs(handle, kSubstanceKitRetrieveByUID, description.uid, 1,
                                          &texture) != 0)
    {
        ErrorStringObject("Failed to retrieve substance texture data",
                          m_CurrentCopy != nullptr ? m_CurrentCopy->ownerId : 0);
        return;
    }
    SubstanceKitFree(entry.pixels);
    entry.pixels = texture.pixels;
    entry.width = texture.width;
    entry.height = texture.height;
    entry.formatCode = texture.format;
    entry.channelOrder = texture.channelOrder;
    entry.mipCount = texture.mipCount;
}
