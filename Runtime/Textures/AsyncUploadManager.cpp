#include "Runtime/Textures/AsyncUploadManager.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Utilities/StaticObjectHolder.h"
#include "Runtime/GfxDevice/AsyncTextureUploadRequest.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/AsyncUploadCommand.h"
#include "Runtime/Textures/AsyncUploadConversion.h"
#include "Runtime/Textures/AsyncUploadRingBuffer.h"
#include "Runtime/Textures/GLTextureSettings.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TextureFormat.h"
#include "Runtime/Textures/TextureUpload.h"

#include <chrono>

namespace
{
constexpr int kPoolSize = 32;

StaticObjectHolder<AsyncUploadManager> gManager(kMemDefault, 16, "Textures", "AsyncUploadManager",
                                               kStaticObjectCreateOnDemand);

AsyncUploadCommand* CommandOf(AtomicNode* node)
{
    return static_cast<AsyncUploadCommand*>(node->data[0]);
}

std::uint64_t LayoutBytes(const AsyncUploadImageLayout& layout)
{
    return layout.imageSize * std::uint64_t(layout.imageCount) +
           std::uint64_t(TextureFormatBytesPerPixelOrZero(layout.format));
}

bool IsPowerOfTwoSide(int side)
{
    return (side & (side - 1)) == 0;
}
} // namespace

AsyncUploadManager& GetAsyncUploadManager()
{
    return *gManager.EnsureCreated();
}

void CreateAsyncUploadManager()
{
    gManager.EnsureCreated();
}

void DestroyAsyncUploadManager()
{
    gManager.Destroy();
}

AsyncUploadManager::AsyncUploadManager()
    : m_SubmitQueue(AtomicQueueCreate()), m_UploadQueue(AtomicQueueCreate())
{
    for (int i = 0; i < kPoolSize; ++i)
    {
        m_NodePool.push_back(new AtomicNode());
        m_CommandPool.push_back(new AsyncUploadCommand());
    }
}

AsyncUploadManager::~AsyncUploadManager()
{
    for (AsyncReadRequest& slot : m_ReadSlots)
        if (AsyncReadManager* reader = AsyncReadManager::Instance())
            reader->WaitForRequest(slot);
    for (AtomicQueue* queue : {m_SubmitQueue, m_UploadQueue})
    {
        while (AtomicNode* node = AtomicQueueDequeue(queue))
            delete node;
        AtomicQueueDestroy(queue);
    }
    delete m_PendingNode;
    for (AtomicNode* node : m_NodePool)
        delete node;
    for (AsyncUploadCommand* command : m_CommandPool)
        delete command;
    AsyncUploadRingBuffer::Destroy(m_Ring);
}

AtomicNode* AsyncUploadManager::TakeNode()
{
    EngineMutexLock lock(m_PoolMutex);
    if (m_NodePool.empty())
        return new AtomicNode();
    AtomicNode* node = m_NodePool.back();
    m_NodePool.pop_back();
    return node;
}

void AsyncUploadManager::RecycleNode(AtomicNode* node)
{
    EngineMutexLock lock(m_PoolMutex);
    m_NodePool.push_back(node);
}

void AsyncUploadManager::RecycleCommand(AsyncUploadCommand* command)
{
    EngineMutexLock lock(m_PoolMutex);
    m_CommandPool.push_back(command);
}

AsyncUploadCommand* AsyncUploadManager::AcquireCommand()
{
    AsyncUploadCommand* command = nullptr;
    {
        EngineMutexLock lock(m_PoolMutex);
        if (!m_CommandPool.empty())
        {
            command = m_CommandPool.back();
            m_CommandPool.pop_back();
        }
    }
    if (command == nullptr)
        return new AsyncUploadCommand();
    // A reused command starts from the defaults but keeps its generation, so that fences handed
    // out for its earlier uses stay meaningful.
    const std::uint32_t generation = command->generation;
    *command = AsyncUploadCommand();
    command->generation = generation == 0 ? 1 : generation;
    return command;
}

std::pair<AsyncUploadCommand*, std::uint32_t>
AsyncUploadManager::SubmitCommand(AsyncUploadCommand* command)
{
    AtomicNode* node = TakeNode();
    node->data[0] = command;
    const std::uint32_t fence = command->generation;
    AtomicQueueEnqueue(m_SubmitQueue, node);
    m_SubmittedCount.fetch_add(1);
    return {command, fence};
}

bool AsyncUploadManager::IsCommandComplete(const AsyncUploadCommand* command, std::uint32_t fence)
{
    return command == nullptr || command->generation != fence;
}

void AsyncUploadManager::Complete(AsyncUploadCommand& command)
{
    ++m_CompletedCount;
    ++command.generation;
}

void AsyncUploadManager::ProcessUploads(GfxDevice& device, int sliceMs, int bufferMB,
                                        std::uint32_t stopId)
{
    const auto start = std::chrono::steady_clock::now();
    const double slice = sliceMs / 1000.0;
    PollReads();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < slice)
    {
        AtomicNode* node = AtomicQueueDequeue(m_UploadQueue);
        if (node == nullptr)
            break;
        AsyncUploadCommand* command = CommandOf(node);
        const bool success = UploadCommand(device, *command);
        FreeReplacementData(*command);
        if (!success)
            ErrorString("AsyncResourceUpload failed.");
        if (!command->name.empty())
            device.SetTextureDebugName(command->textureId, command->name.c_str());
        const std::uint32_t textureId = command->textureId;
        Complete(*command);
        if (m_Ring != nullptr)
            m_Ring->Release(command->reservedBytes);
        command->reservedBytes = 0;
        RecycleCommand(command);
        RecycleNode(node);
        if (textureId == stopId)
            break;
    }
    UpdateRingBuffer(bufferMB);
    ScheduleReads();
}

bool AsyncUploadManager::UploadCommand(GfxDevice& device, AsyncUploadCommand& command)
{
    using namespace AsyncUploadSettings;
    GLTextureSettings sampler;
    sampler.m_FilterMode = Field(command.settings, kFilterShift, 3);
    sampler.m_Aniso = Field(command.settings, kAnisoShift, 6);
    sampler.m_WrapMode = Field(command.settings, kWrapShift, 2);
    sampler.m_MipBias = command.mipBias;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((TextureFormatIsHalf(command.format) && !caps.hasHalfFloatFilter) ||
        (TextureFormatIsFloat(command.format) && !caps.hasFloatFilter))
        sampler.m_FilterMode = 0;
    const int dimension = command.Dimension();
    const bool hasMips = command.HasMips();
    const int colorSpace = command.ColorSpace();
    const int mipCount = command.MipCount();
    auto apply = [&](std::uint32_t id, bool npot) {
        sampler.Apply(device, id, dimension, hasMips, colorSpace, 2, npot);
    };
    TextureUploadDesc upload;
    upload.format = command.format;
    upload.mipCount = mipCount;
    upload.uploadFlags = std::uint32_t(command.uploadFlags);
    upload.colorSpace = colorSpace;
    switch (dimension)
    {
    case kTexDim2D: {
        Texture2DUploadRecord record;
        record.format = command.format;
        record.mipCount = mipCount;
        record.uploadFlags = std::uint32_t(command.uploadFlags);
        record.usageMode = command.UsageMode();
        record.colorSpace = colorSpace;
        record.masterTextureLimit = Texture::GetMasterTextureLimit();
        record.device = &device;
        auto uploadLayout = [&](std::uint32_t id, const AsyncUploadImageLayout& layout) {
            device.DropTexture(id);
            record.id = id;
            record.data = layout.data;
            record.size = std::int64_t(layout.imageSize);
            record.width = layout.width;
            record.height = layout.height;
            record.format = layout.format;
            UploadTexture2DLevels(record);
            apply(id, false);
        };
        if ((command.settings & kConvertBit) == 0)
        {
            AsyncUploadImageLayout source;
            source.data = command.replacementData != nullptr ? command.replacementData : command.data;
            source.imageSize = command.imageSize;
            source.width = command.width;
            source.height = command.height;
            source.format = command.format;
            const bool npot = !IsPowerOfTwoSide(command.width) || !IsPowerOfTwoSide(command.height);
            for (std::uint32_t id : {command.textureId, command.secondTextureId})
            {
                if (id == command.secondTextureId && (command.settings & kSecondTextureBit) == 0)
                    break;
                device.DropTexture(id);
                record.id = id;
                record.data = source.data;
                record.size = std::int64_t(source.imageSize);
                record.width = source.width;
                record.height = source.height;
                UploadTexture2DLevels(record);
                apply(id, npot);
            }
            return true;
        }
        const bool padded = command.UsageMode() == 6;
        uploadLayout(command.textureId, padded ? command.layoutA : command.layoutB);
        if (!padded && (command.settings & kSecondTextureBit) != 0)
            uploadLayout(command.secondTextureId, command.layoutA);
        return true;
    }
    case kTexDim3D:
        if (!caps.has3DTextures)
            return true;
        upload.data = command.data;
        upload.dataSize = std::uint32_t(command.imageSize);
        upload.width = command.width;
        upload.height = command.height;
        upload.depth = command.depth;
        device.LoadTexture3DLevels(command.textureId, upload);
        apply(command.textureId, false);
        return true;
    case kTexDimCube:
        device.DropTexture(command.textureId);
        upload.data = command.replacementData != nullptr ? command.replacementData : command.data;
        upload.dataSize = std::uint32_t(command.imageSize);
        upload.width = upload.height = command.width;
        device.LoadTextureCubeFaces(command.textureId, upload);
        apply(command.textureId, false);
        return true;
    case kTexDim2DArray:
        if (!caps.has2DArrayTextures)
            return true;
        upload.data = command.data;
        upload.dataSize = std::uint32_t(command.totalSize);
        upload.width = command.width;
        upload.height = command.height;
        upload.depth = command.depth;
        device.LoadTexture2DArrayLevels(command.textureId, upload);
        apply(command.textureId, false);
        return true;
    case kTexDimCubeArray:
        if (!caps.hasCubeArrayTextures)
            return true;
        upload.data = command.data;
        upload.dataSize = std::uint32_t(command.totalSize);
        upload.width = upload.height = command.width;
        upload.depth = command.cubeCount;
        device.LoadTextureCubeArrayLevels(command.textureId, upload);
        apply(command.textureId, false);
        return true;
    default:
        return false;
    }
}

void AsyncUploadManager::PollReads()
{
    AsyncReadManager* reader = AsyncReadManager::Instance();
    for (int i = 0; i < kReadSlotCount; ++i)
    {
        AsyncReadRequest& slot = m_ReadSlots[m_PollSlot];
        const std::int32_t status = reader != nullptr ? reader->GetStatus(slot) : slot.status;
        if (status == AsyncReadRequest::kStatusQueued || status == AsyncReadRequest::kStatusIdle)
            return;
        AsyncUploadCommand* command = m_SlotCommands[m_PollSlot];
        if (status == AsyncReadRequest::kStatusDone)
        {
            if ((command->settings & AsyncUploadSettings::kConvertBit) != 0)
                ConvertStreamedImage(*command);
            AtomicNode* node = TakeNode();
            node->data[0] = command;
            AtomicQueueEnqueue(m_UploadQueue, node);
        }
        else
        {
            if (m_Ring != nullptr)
                m_Ring->Release(command->reservedBytes);
            command->reservedBytes = 0;
            PrintfToConsole("async texture load: failed to load %s from %s\n",
                            command->name.c_str(), command->path.c_str());
            Complete(*command);
            RecycleCommand(command);
        }
        slot.status = AsyncReadRequest::kStatusIdle;
        slot.buffer = nullptr;
        slot.size = 0;
        m_SlotCommands[m_PollSlot] = nullptr;
        m_PollSlot = (m_PollSlot + 1) % kReadSlotCount;
    }
}

void AsyncUploadManager::ScheduleReads()
{
    if (m_Ring == nullptr)
        return;
    AtomicNode* node = m_PendingNode != nullptr ? m_PendingNode : AtomicQueueDequeue(m_SubmitQueue);
    m_PendingNode = nullptr;
    while (node != nullptr)
    {
        AsyncReadRequest& slot = m_ReadSlots[m_StartSlot];
        if (!StartRead(node, slot.status == AsyncReadRequest::kStatusIdle ? &slot : nullptr))
            return;
        m_StartSlot = (m_StartSlot + 1) % kReadSlotCount;
        node = AtomicQueueDequeue(m_SubmitQueue);
    }
}

bool AsyncUploadManager::StartRead(AtomicNode* node, AsyncReadRequest* slot)
{
    if (slot == nullptr)
    {
        m_PendingNode = node;
        return false;
    }
    AsyncUploadCommand& command = *CommandOf(node);
    const std::uint64_t readSize = command.imageSize * std::uint64_t(command.imageCount);
    std::uint64_t bytes = readSize + std::uint64_t(TextureFormatBytesPerPixelOrZero(command.format));
    const bool convert = (command.settings & AsyncUploadSettings::kConvertBit) != 0;
    const std::uint64_t bytesB = convert ? LayoutBytes(command.layoutB) : 0;
    const std::uint64_t bytesA = convert ? LayoutBytes(command.layoutA) : 0;
    bytes = (bytes + bytesB + bytesA + 3) & ~std::uint64_t(3);
    if (bytes >= (std::uint64_t(1) << 31))
    {
        // No ring buffer could hold it: the command completes without device data.
        PrintfToConsole("async texture load: failed to load %s from %s\n", command.name.c_str(),
                        command.path.c_str());
        Complete(command);
        ++m_IssuedCount;
        RecycleCommand(&command);
        RecycleNode(node);
        return true;
    }
    if (bytes >= std::uint64_t(m_RingSize))
        m_RequestedRingSize = int(bytes);
    std::uint8_t* memory = m_Ring->Allocate(std::uint32_t(bytes));
    if (memory == nullptr)
    {
        m_PendingNode = node;
        return false;
    }
    command.reservedBytes = std::uint32_t(bytes);
    command.data = memory;
    if (convert)
    {
        const std::uint64_t readPart =
            readSize + std::uint64_t(TextureFormatBytesPerPixelOrZero(command.format));
        command.layoutB.data = memory + readPart;
        command.layoutA.data = memory + readPart + bytesB;
    }
    slot->path = command.path;
    slot->position = command.fileOffset;
    slot->size = readSize;
    slot->buffer = memory;
    m_SlotCommands[slot - m_ReadSlots] = &command;
    slot->kind = AsyncReadRequest::kKindRead;
    AsyncReadManager* reader = AsyncReadManager::Instance();
    if (reader == nullptr)
    {
        AsyncReadManager::Create();
        reader = AsyncReadManager::Instance();
    }
    reader->Request(*slot);
    ++m_IssuedCount;
    RecycleNode(node);
    return true;
}

void AsyncUploadManager::UpdateRingBuffer(int bufferMB)
{
    if (m_IssuedCount != m_CompletedCount)
        return;
    int issued = m_IssuedCount;
    if (m_SubmittedCount.compare_exchange_strong(issued, 0))
    {
        if (m_RingSize != 0)
        {
            m_RingSize = m_RequestedRingSize = 0;
            AsyncUploadRingBuffer::Destroy(m_Ring);
            m_Ring = nullptr;
        }
        m_IssuedCount = m_CompletedCount = 0;
        return;
    }
    m_RequestedRingSize = std::max(m_RequestedRingSize, bufferMB * 1048576);
    if (m_RequestedRingSize > m_RingSize)
    {
        AsyncUploadRingBuffer::Destroy(m_Ring);
        m_Ring = AsyncUploadRingBuffer::Create(std::uint32_t(m_RequestedRingSize));
        m_RingSize = m_Ring != nullptr ? m_RequestedRingSize : 0;
    }
}

void AsyncUploadManager::WaitForOldestRead()
{
    if (m_SubmittedCount.load() == 0)
        return;
    if (AsyncReadManager* reader = AsyncReadManager::Instance())
        reader->WaitForRequest(m_ReadSlots[m_PollSlot]);
}

void ProcessAsyncUploadsThisFrame()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    AsyncTextureUploadRequest request;
    QualitySettings* quality = GetQualitySettings();
    if (quality != nullptr && quality->GetCurrentIndex() >= 0 &&
        quality->GetCurrentIndex() < quality->GetLevelCount())
    {
        request.timeSliceMs = quality->GetCurrent().asyncUploadTimeSlice;
        request.bufferSizeMB = quality->GetCurrent().asyncUploadBufferSize;
    }
    device->ScheduleAsyncTextureUpload(request);
}

std::pair<AsyncUploadCommand*, std::uint32_t> GetTextureAsyncUploadHandle(Object* object)
{
    if (object == nullptr || !object->Is<Texture>())
        return {nullptr, 0};
    return static_cast<Texture*>(object)->AsyncUploadHandle();
}
