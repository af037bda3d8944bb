// Display lists: a pass of 500 draws, each binding programs whose values (a colour, an offset
// array and a matrix) come from a property sheet that changes every frame, drawn through a
// device client with a render thread. The subject replays the pass recorded once, with the
// frame's values; the baseline records the pass anew every frame (and plays it once, as a
// recording does). The figure is the main thread's time: the baseline's divided by the
// replay's; the issue asks for at least 2. Each frame ends by waiting for the render thread,
// outside the timed part.
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>

namespace
{
constexpr int kDraws = 500;

class CountingDevice : public GfxDeviceNull
{
public:
    void DrawProcedural(GfxPrimitiveType, int, int) override { draws.fetch_add(1); }
    std::atomic<long> draws{0};
};

class BenchProgram : public GpuProgram
{
};

// The programs and parameters of the pass, and the sheet of the frame's values.
struct Pass
{
    Pass()
    {
        parameters.AddVectorParam("_BenchColor", 0, 0, 0, 4, -1, nullptr);
        parameters.AddVectorParam("_BenchOffsets", 1, 4, 0, 4, -1, nullptr);
        parameters.AddMatrixParamDefault("_BenchMatrix", 5, 0, 0, 4, 4, -1, nullptr);
        parameters.ComputeValueStreamSize();
        for (int stage = 0; stage < kShaderStageCount; ++stage)
            layouts[stage] = stage < 2 ? &parameters : nullptr;
        programs[kShaderStageVertex] = &vertex;
        programs[kShaderStageFragment] = &fragment;
        values = new ShaderPropertySheet(kMemShader);
        empty = new ShaderPropertySheet(kMemShader);
        SetFrameValues(0.0f);
    }
    ~Pass()
    {
        values->Release();
        empty->Release();
    }

    void SetFrameValues(float frame)
    {
        values->SetVectorValue(color, Vector4f(frame, 0.5f, 0.25f, 1.0f));
        const Vector4f offsets[4] = {{frame, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, frame}};
        values->SetArrayValue(offsetsName, ShaderPropertySheet::kSectionVectors, offsets, 4);
        Matrix4x4f matrix = Matrix4x4f::identity;
        matrix.m_Data[12] = frame;
        values->SetMatrixValue(matrixName, matrix);
    }

    // The draws of the pass, their values taken from the sheet.
    void Draw(GfxDevice& device, const ShaderPropertySheet* sheet) const
    {
        for (int i = 0; i < kDraws; ++i)
        {
            device.SetShadersMainThread(programs, layouts, sheet);
            device.DrawProcedural(kPrimitiveTriangles, 3, 1);
        }
    }

    const std::int32_t color = PropertyIdForName("_BenchColor");
    const std::int32_t offsetsName = PropertyIdForName("_BenchOffsets");
    const std::int32_t matrixName = PropertyIdForName("_BenchMatrix");
    BenchProgram vertex, fragment;
    GpuProgram* programs[kShaderStageCount] = {};
    GpuProgramParameters parameters;
    const GpuProgramParameters* layouts[kShaderStageCount] = {};
    ShaderPropertySheet* values = nullptr;
    ShaderPropertySheet* empty = nullptr;
};

struct ThreadedClient
{
    ThreadedClient()
    {
        backend = new CountingDevice();
        ScopedLogCapture quiet;
        client = CreateGfxDeviceClientFor(backend, kGfxCreateThreaded);
    }
    ~ThreadedClient()
    {
        delete client;
        SetGfxThreadingMode(kGfxThreadingModeDirect);
    }
    CountingDevice* backend;
    GfxDeviceClient* client;
};

// The colour's red and the matrix's x translation of the list's last draw, as the render
// thread patched them; -1 when the list has no such patches.
void LastPatchedValues(ThreadedDisplayList& list, const Pass& pass, float& red, float& x)
{
    red = x = -1.0f;
    for (const DisplayListPatch& patch : list.Patches().Patches(kDisplayListPatchVector))
        if (patch.name == pass.color)
            std::memcpy(&red, list.Bytes() + patch.dataOffset, 4);
    for (const DisplayListPatch& patch : list.Patches().Patches(kDisplayListPatchMatrix))
        if (patch.name == pass.matrixName)
            std::memcpy(&x, list.Bytes() + patch.dataOffset + 12 * 4, 4);
}

void BM_ReplayRecordedPass(benchmark::State& state)
{
    ThreadedClient device;
    Pass pass;
    device.client->StartDisplayListRecording();
    pass.Draw(*device.client, pass.empty);
    GfxDisplayList* list = nullptr;
    const bool recorded = device.client->FinishDisplayListRecording(&list, pass.values);
    float frame = 0.0f;
    for (auto _ : state)
    {
        pass.SetFrameValues(frame += 1.0f);
        list->Call(pass.values);
        state.PauseTiming();
        device.client->FinishCommands();
        state.ResumeTiming();
    }
    device.client->FinishCommands();
    if (!recorded || list == nullptr)
        state.SkipWithError("the pass could not be recorded as a list");
    else if (device.backend->draws.load() != long(kDraws) * (long(state.iterations()) + 1))
        state.SkipWithError("a replay did not draw the whole pass");
    else
    {
        float red, x;
        LastPatchedValues(*static_cast<ThreadedDisplayList*>(list), pass, red, x);
        if (red != frame || x != frame)
            state.SkipWithError("a replay did not carry the frame's values");
    }
    if (list != nullptr)
        list->Release(kMemGfxDevice);
}

void BM_RecordPassEachFrame(benchmark::State& state)
{
    ThreadedClient device;
    Pass pass;
    float frame = 0.0f;
    bool recorded = true;
    for (auto _ : state)
    {
        pass.SetFrameValues(frame += 1.0f);
        device.client->StartDisplayListRecording();
        pass.Draw(*device.client, pass.values);
        GfxDisplayList* list = nullptr;
        recorded = device.client->FinishDisplayListRecording(&list, pass.values) && recorded;
        if (list != nullptr)
            list->Release(kMemGfxDevice);
        state.PauseTiming();
        device.client->FinishCommands();
        state.ResumeTiming();
    }
    device.client->FinishCommands();
    if (!recorded)
        state.SkipWithError("a recording could not be kept");
    else if (device.backend->draws.load() != long(kDraws) * long(state.iterations()))
        state.SkipWithError("a recording did not draw the whole pass");
}

BENCHMARK(BM_ReplayRecordedPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordPassEachFrame)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    reporter.CheckAtLeast("display lists: ratio_vs_recording (recording time / replay time)",
                          reporter.Ratio("BM_RecordPassEachFrame", "BM_ReplayRecordedPass"), 2.0);
    return reporter.ExitCode();
}
