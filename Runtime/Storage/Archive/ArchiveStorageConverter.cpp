#include "Runtime/Storage/Archive/ArchiveStorageConverter.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/Archive/ArchiveFormat.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/Archive/ArchiveWriter.h"
#include "Runtime/Storage/Archive/Compression/ArchiveCompression.h"
#include "Runtime/Storage/Archive/IArchiveStorageConverterListener.h"
#include "Runtime/Storage/Archive/MemoryFileArchiveInput.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"
#include "Runtime/Storage/MemoryFiles/MemoryFile.h"
#include "Runtime/Storage/MemoryFiles/RingBufferMemoryFileData.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>

namespace
{
constexpr uint64_t kSignatureBytes = 12;
constexpr uint32_t kVerbatimCopySize = 65536;
// The worker looks at the input again after this long even when nobody wakes it.
constexpr auto kWorkerIdleWait = std::chrono::milliseconds(5);

template <class Type, class... Arguments>
Type* NewWithFileLabel(Arguments&&... arguments)
{
    void* memory = LabelAllocate(sizeof(Type), alignof(Type), kMemFile, kAllocateOptionNone,
                                 __FILE__, __LINE__);
    return new (memory) Type(static_cast<Arguments&&>(arguments)...);
}

template <class Type>
void DeleteWithFileLabel(Type* object)
{
    if (object == nullptr)
        return;
    object->~Type();
    LabelFree(object, kMemFile);
}

bool IsLz4(uint32_t type)
{
    return type == kArchiveCompressionLz4 || type == kArchiveCompressionLz4HC;
}

bool SameCompression(uint32_t sourceType, uint32_t targetType)
{
    if (targetType == kArchiveCompressionLz4 && IsLz4(sourceType))
        return true;
    return sourceType == targetType;
}
} // namespace

ArchiveStorageConverter* ArchiveStorageConverter::Create(IArchiveStorageConverterListener* listener,
                                                         bool threaded)
{
    return NewWithFileLabel<ArchiveStorageConverter>(listener, threaded);
}

void ArchiveStorageConverter::Destroy(ArchiveStorageConverter* converter)
{
    DeleteWithFileLabel(converter);
}

ArchiveStorageConverter::ArchiveStorageConverter(IArchiveStorageConverterListener* listener,
                                                 bool threaded)
    : m_Listener(listener), m_Scratch(kMemFile), m_Threaded(threaded)
{
    m_InputData = MemoryFileData::Create<RingBufferMemoryFileData>(kMemFile);
    m_InputData->SetUnlimited(true);
    m_InputData->SetBlocking(threaded);
    m_InputFile = NewWithFileLabel<MemoryFile>(kMemFile, m_InputData, kFileOpenRead);
}

ArchiveStorageConverter::~ArchiveStorageConverter()
{
    m_InputData->SetBlocking(false);
    StopWorker();
    if (m_CopyTarget != nullptr)
        m_CopyTarget->Close();
    DeleteWithFileLabel(m_CopyTarget);
    DeleteWithFileLabel(m_Writer);
    if (m_Reader != nullptr)
    {
        m_Reader->CloseFile();
        m_Reader->Release();
    }
    DeleteWithFileLabel(m_InputFile);
    m_InputData->Release();
}

int ArchiveStorageConverter::Feed(const void* data, uint64_t size)
{
    if (m_Threaded && m_Finished.load())
        return kFailed;
    const uint64_t position = m_InputWritePosition.load();
    const uint64_t written = m_InputData->Write(position, size, data);
    m_InputWritePosition.store(position + written);
    if (written != size)
        return kFailed;
    if (!m_Threaded)
        return Process();
    if (!m_Worker.IsRunning())
        StartWorker();
    NotifyInput();
    return kDone;
}

bool ArchiveStorageConverter::Initialize(const char* targetPath, uint32_t compressionType,
                                         uint32_t chunkSize)
{
    if (m_CopyTarget != nullptr || m_Writer != nullptr || m_Reader == nullptr)
        return false;
    if (NeedsRecompression(compressionType))
    {
        m_ChunkSize = chunkSize;
        m_Writer = NewWithFileLabel<ArchiveWriter>();
        const bool begun =
            m_Writer->Initialize(targetPath) &&
            (compressionType == kArchiveCompressionNone
                 ? m_Writer->BeginBlock(true, kArchiveCompressionNone, 1, 0xffffffffu)
                 : m_Writer->BeginBlock(false, compressionType, 1, chunkSize));
        if (!begun)
        {
            DeleteWithFileLabel(m_Writer);
            m_Writer = nullptr;
            return false;
        }
        if (m_Threaded)
        {
            // Hold the feeding side back once the worker falls this far behind.
            const uint64_t window =
                std::max<uint64_t>(3ull * m_Reader->GetSuggestedBufferSize(), chunkSize);
            m_InputData->SetUnlimited(false);
            m_InputData->RaiseMaxBlocks(
                static_cast<size_t>(window * 2 / RingBufferMemoryFileData::kBlockSize + 2));
        }
        return true;
    }
    m_CopyTarget = NewWithFileLabel<FileAccessor>();
    if (!m_CopyTarget->Open(targetPath, kFileOpenWrite, 0))
    {
        ErrorString(FormatString("Unable to open archive file for writing: '%s'", targetPath));
        m_CopyTarget->Close();
        DeleteWithFileLabel(m_CopyTarget);
        m_CopyTarget = nullptr;
        return false;
    }
    m_Total.store(m_Reader->GetHeader().m_TotalSize);
    return true;
}

bool ArchiveStorageConverter::NeedsRecompression(uint32_t targetType) const
{
    if (m_Reader == nullptr)
        return true;
    for (const ArchiveStorageBlock& block : m_Reader->GetBlockInfo().m_Blocks)
    {
        const uint32_t type = block.CompressionType();
        if (block.IsStreamed() && type != kArchiveCompressionNone)
            return true;
        if (!SameCompression(type, targetType))
            return true;
    }
    return false;
}

bool ArchiveStorageConverter::Finish(uint32_t* checksum)
{
    m_InputEnded.store(true);
    m_InputData->FinishWriting();
    m_InputData->SetBlocking(false);
    StopWorker();
    if (Process() != kDone)
        return false;
    if (m_CopyTarget != nullptr)
    {
        const bool closed = m_CopyTarget->Close();
        DeleteWithFileLabel(m_CopyTarget);
        m_CopyTarget = nullptr;
        if (!closed)
        {
            ErrorString("Failed to close archive file after conversion");
            return false;
        }
        *checksum = 0;
        return true;
    }
    if (!m_Reader->IsDirectoryLoaded())
        return false;
    for (const ArchiveStorageNode& node : m_Reader->GetNodes())
        m_Writer->AddNode(node.m_Path.c_str(), node.m_Flags, node.m_Offset, node.m_Size);
    return m_Writer->Finalize(checksum);
}

float ArchiveStorageConverter::GetProgress() const
{
    const uint64_t total = m_Total.load();
    if (!IsHeaderParsed() || total == 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(m_ConvertedPosition.load()) /
                              static_cast<double>(total));
}

uint64_t ArchiveStorageConverter::GetArchiveSize() const
{
    return IsHeaderParsed() ? m_Reader->GetHeader().m_TotalSize : 0;
}

const dynamic_array<ArchiveStorageNode>* ArchiveStorageConverter::GetNodes() const
{
    if (!IsHeaderParsed() || !m_Reader->IsDirectoryLoaded())
        return nullptr;
    return &m_Reader->GetNodes();
}

uint64_t ArchiveStorageConverter::EstimateOutputSize() const
{
    if (!IsHeaderParsed())
        return 0;
    uint64_t size = m_Total.load() + m_Reader->GetHeader().VeltaFsHeaderSize() + 4;
    for (const ArchiveStorageNode& node : m_Reader->GetNodes())
        size += 21 + node.m_Path.size();
    return size + 20 + 10 * m_Reader->GetBlockInfo().m_Blocks.size();
}

void ArchiveStorageConverter::SetThreadPriority(int priority)
{
    m_Worker.ApplyPriority(priority);
}

int ArchiveStorageConverter::Process()
{
    if (!IsHeaderParsed())
    {
        const int result = ParseHeader();
        if (result != kDone)
            return result;
        if (m_Listener != nullptr && !m_Listener->OnHeaderRead(*this, *m_Reader))
            return kFailed;
    }
    if (!NotifyDirectoryWhenLoaded())
        return kFailed;
    int result = kFailed;
    if (m_CopyTarget != nullptr)
        result = CopyVerbatim();
    else if (m_Writer != nullptr)
        result = Reencode();
    // A legacy archive's directory loads while its data is read: tell the listener now rather
    // than on a next step that may never come.
    if (result != kFailed && !NotifyDirectoryWhenLoaded())
        return kFailed;
    return result;
}

bool ArchiveStorageConverter::NotifyDirectoryWhenLoaded()
{
    if (m_DirectorySeen || !m_Reader->IsDirectoryLoaded())
        return true;
    m_DirectorySeen = true;
    return m_Listener == nullptr || m_Listener->OnDirectoryRead(*this, *m_Reader);
}

int ArchiveStorageConverter::ReadSignatureAndFixedHeader()
{
    MemoryFileArchiveInput input(m_InputData, false);
    ArchiveStorageHeader header;
    ArchiveBlockInfo blockInfo;
    int result = ReadArchiveSignature(input, header);
    if (result != kArchiveReadSuccess)
        return result;
    // Only layouts whose header comes first can be parsed from a stream.
    if (header.HasSignature(kArchiveSignatureArchive))
        return kArchiveReadUnsupported;
    if (header.HasSignature(kArchiveSignatureWeb) || header.HasSignature(kArchiveSignatureRaw))
        result = ReadLegacyWebRawHeader(input, header, blockInfo);
    else
        result = ReadVeltaFsHeader(input, header);
    if (result != kArchiveReadSuccess)
        return result;
    m_HeaderBytesNeeded = RequiredHeaderBytes(header);
    return kArchiveReadSuccess;
}

int ArchiveStorageConverter::ParseHeader()
{
    const uint64_t visible = VisibleInput();
    if (m_HeaderBytesNeeded == 0)
    {
        if (visible <= kSignatureBytes)
            return kNeedsInput;
        const int result = ReadSignatureAndFixedHeader();
        if (result != kArchiveReadSuccess)
            return result;
        if (m_HeaderBytesNeeded == 0)
            return kNeedsInput;
    }
    if (visible < m_HeaderBytesNeeded)
        return kNeedsInput;
    // A table that claims more than has arrived reads everything there is before it fails;
    // parsing again only once the input has doubled keeps the work linear in the input.
    if (visible < 2 * m_HeaderAttemptVisible && !m_InputEnded.load())
        return kNeedsInput;

    auto input = std::make_unique<MemoryFileArchiveInput>(m_InputData, false);
    MemoryFileArchiveInput* readerInput = input.get();
    m_Reader = ArchiveStorageReader::Create();
    const int result = m_Reader->ReadHeader(std::move(input), 0);
    if (result != kArchiveReadSuccess)
    {
        m_Reader->Release();
        m_Reader = nullptr;
        m_HeaderAttemptVisible = visible;
        return result;
    }
    m_ReaderInput = readerInput;
    m_ConsumedPosition = m_ReaderInput->Position();
    m_ConvertedPosition.store(0);
    const dynamic_array<uint64_t>& starts = m_Reader->GetUncompressedStarts();
    m_Total.store(starts.empty() ? 0 : starts[starts.size() - 1]);
    m_HeaderParsed.store(true, std::memory_order_release);
    return kDone;
}

int ArchiveStorageConverter::CopyVerbatim()
{
    m_Scratch.Resize(kVerbatimCopySize);
    const uint64_t total = m_Total.load();
    uint64_t converted = m_ConvertedPosition.load();
    while (converted < total)
    {
        const uint64_t visible = VisibleInput();
        if (visible <= converted)
            return kNeedsInput;
        const uint64_t wanted =
            std::min<uint64_t>({total - converted, kVerbatimCopySize, visible - converted});
        uint64_t count = 0;
        if (!m_InputFile->ReadAt(converted, wanted, m_Scratch.data(), &count))
            return kFailed;
        if (count == 0)
            return kNeedsInput;
        uint64_t written = 0;
        if (!m_CopyTarget->Write(count, m_Scratch.data(), &written) || written != count)
            return kFailed;
        converted += count;
        m_ConvertedPosition.store(converted);
        DropConsumedInput(converted);
    }
    return kDone;
}

int ArchiveStorageConverter::Reencode()
{
    // A chunk size of 0 (allowed for one streamed block) would read nothing at all.
    const uint64_t readSize = m_ChunkSize != 0 ? m_ChunkSize : kVerbatimCopySize;
    m_Scratch.Resize(readSize);
    const uint64_t total = m_Total.load();
    uint64_t converted = m_ConvertedPosition.load();
    while (converted < total)
    {
        uint64_t wanted = std::min<uint64_t>(total - converted, readSize);
        // A threaded worker reads a streamed block while it arrives, waiting inside the reads,
        // since the bounded input cannot hold the whole block; the reader itself decodes no
        // other block before all its bytes are there. Everywhere else a read stops where the
        // bytes that have arrived end.
        if (!m_Threaded || m_InputEnded.load())
        {
            const uint64_t readable = m_Reader->ReadableDataEnd();
            if (readable <= converted)
                return kNeedsInput;
            wanted = std::min(wanted, readable - converted);
        }
        uint64_t count = 0;
        if (!m_Reader->Read(converted, wanted, m_Scratch.data(), &count))
            return kFailed;
        if (count == 0)
            return kNeedsInput;
        if (!m_Writer->AddData(m_Scratch.data(), count))
            return kFailed;
        converted += count;
        m_ConvertedPosition.store(converted);
        DropConsumedInput(m_ReaderInput->Position());
    }
    return kDone;
}

uint64_t ArchiveStorageConverter::VisibleInput() const
{
    return m_InputData->Length();
}

void ArchiveStorageConverter::DropConsumedInput(uint64_t position)
{
    m_ConsumedPosition = std::max(m_ConsumedPosition, position);
    m_InputData->ReleaseBefore(m_ConsumedPosition);
}

void ArchiveStorageConverter::StartWorker()
{
    m_Worker.Run(&ArchiveStorageConverter::ThreadMain, this);
}

void ArchiveStorageConverter::StopWorker()
{
    if (!m_Worker.IsRunning())
        return;
    m_Worker.RequestQuit();
    NotifyInput();
    m_Worker.WaitForExit(1);
}

void ArchiveStorageConverter::NotifyInput()
{
    {
        std::lock_guard lock(m_InputMutex);
        ++m_InputSignalCount;
    }
    m_InputSignal.notify_one();
}

void ArchiveStorageConverter::WaitForInput()
{
    std::unique_lock lock(m_InputMutex);
    m_InputSignal.wait_for(lock, kWorkerIdleWait,
                           [this] { return m_InputSignalCount > 0 || m_Worker.IsQuitRequested(); });
    m_InputSignalCount = 0;
}

void* ArchiveStorageConverter::ThreadMain(void* converter)
{
    static_cast<ArchiveStorageConverter*>(converter)->Run();
    return nullptr;
}

void ArchiveStorageConverter::Run()
{
    while (!m_Worker.IsQuitRequested())
    {
        if (Process() == kFailed)
        {
            m_Finished.store(true);
            // Nobody reads any more: free what was fed and let a waiting feeder return.
            m_InputData->ReleaseBefore(m_InputWritePosition.load());
            m_InputData->SetBlocking(false);
            return;
        }
        WaitForInput();
    }
}
