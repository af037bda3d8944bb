// 100,000 analytics custom events (a text, a signed and an unsigned parameter each) made into
// their JSON texts, queued as records into a session container and flushed to the event
// archive, against writing the same JSON texts with RapidJSON into one buffer and one file
// write. Target: at most 2.5x the plain writer.
//
// After the runs the archive's events file is compared with the plain writer's file.

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Web/Cloud/EventRecord.h"
#include "Runtime/Web/Cloud/SessionContainer.h"
#include "Runtime/Web/Cloud/UserCustomEvent.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using VeltaEngine::Analytics::UserCustomEvent;
using VeltaEngine::CloudWebService::CloudServiceEvent;
using VeltaEngine::CloudWebService::EventRecord;
using VeltaEngine::CloudWebService::SessionContainer;

namespace
{
constexpr int kEvents = 100000;
const char* const kTeams[] = {"Harbor Gulls", "Portside Owls", "Valley Foxes"};

std::string g_Folder;
std::string g_ArchiveEvents;

void BM_QueueAndFlushToArchive(benchmark::State& state)
{
    for (auto _ : state)
    {
        SessionContainer container;
        container.m_BaseFolder = g_Folder.c_str();
        container.m_HeaderText = "{\"common\":{}}";
        container.m_HeaderDirty = true;
        for (int i = 0; i < kEvents; ++i)
        {
            UserCustomEvent event("pitch");
            event.AddText("team", kTeams[i % 3]);
            event.AddInt("inning", i % 9 + 1);
            event.AddUInt("count", static_cast<std::uint32_t>(i));
            // As VeltaConnectClient::SendEventAs does: the text is made in its record.
            EventRecord* record = EventRecord::Create(basic_string());
            CloudServiceEvent::ToJson(event, record->text, 0, nullptr);
            container.AddRecord(record);
            record->Release();
        }
        if (!container.Write())
        {
            state.SkipWithError("the session container could not be written");
            return;
        }
        state.PauseTiming();
        const std::string folder = g_Folder + "/" + container.m_FolderName.c_str();
        std::ifstream file(folder + "/e", std::ios::binary);
        std::stringstream read;
        read << file.rdbuf();
        g_ArchiveEvents = read.str();
        container.Reset();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QueueAndFlushToArchive)->Unit(benchmark::kMillisecond);

std::string g_PlainEvents;

void BM_RapidJsonOneBufferOneWrite(benchmark::State& state)
{
    const std::string path = g_Folder + "/plain-events";
    for (auto _ : state)
    {
        rapidjson::StringBuffer buffer;
        for (int i = 0; i < kEvents; ++i)
        {
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            writer.StartObject();
            writer.Key("type");
            writer.String("custom");
            writer.Key("ts");
            writer.Uint64(0);
            writer.Key("name");
            writer.String("pitch");
            writer.Key("custom_params");
            writer.StartObject();
            writer.Key("team");
            writer.String(kTeams[i % 3]);
            writer.Key("inning");
            writer.Int(i % 9 + 1);
            writer.Key("count");
            writer.Uint(static_cast<unsigned>(i));
            writer.EndObject();
            writer.EndObject();
            buffer.Put('\n');
        }
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(buffer.GetString(), 1, buffer.GetSize(), file) != buffer.GetSize())
        {
            if (file)
                std::fclose(file);
            state.SkipWithError("the plain file could not be written");
            return;
        }
        std::fclose(file);
        state.PauseTiming();
        g_PlainEvents.assign(buffer.GetString(), buffer.GetSize());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RapidJsonOneBufferOneWrite)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The engine's start-up (InitializeRuntimeBasics): the allocators exist and the main thread
    // has its temporary arena, where event documents take their memory.
    AllocatorRegistryInstance().EnsureThreadTempAllocator();

    char pattern[] = "/tmp/velta-bench-archive-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    g_Folder = pattern;

    RatioReporter reporter;
    RatioRunOptions options;
    options.repetitions = 7;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, options);
    if (ran)
    {
        reporter.CheckResult("the archive holds the plain writer's JSON texts, one a line",
                             !g_ArchiveEvents.empty() && g_ArchiveEvents == g_PlainEvents);
        reporter.CheckAtMost("100,000 custom events: ratio_vs_rapidjson_one_write (archive / plain)",
                             reporter.Ratio("BM_QueueAndFlushToArchive", "BM_RapidJsonOneBufferOneWrite"), 2.5);
    }
    std::filesystem::remove_all(g_Folder);
    return ran ? reporter.ExitCode() : 1;
}
