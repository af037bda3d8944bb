#pragma once

#include "Runtime/Textures/Procedural/SubstanceOutputTexture.h"

#include <cstdint>

struct SubstanceKitHandle;
struct SubstanceMaterialData;

// The kinds of request that travel between the main thread and the substance worker.
enum SubstanceCommandType : std::uint32_t
{
    kSubstanceAddHandleUser = 0,    // worker -> main: handle, material id
    kSubstanceTrimHandle = 1,       // main -> worker: copy; idle budget, then the copy goes
    kSubstanceReportError = 2,      // worker -> main: material id, code, message
    kSubstanceLinkPending = 3,      // main -> worker: link the copies of the link list
    kSubstanceGenerate = 6,         // main -> worker: copy
    kSubstanceQueueTrim = 7,        // worker -> main: material id
    kSubstanceAddToLinkList = 8,    // main -> worker: copy
    kSubstanceLinkedCopyBack = 9,   // worker -> main: copy; copied back, then generated
    kSubstanceReleaseHandle = 10,   // main -> worker: handle
    kSubstanceCopyBack = 11,        // worker -> main: copy
    kSubstanceOutput = 12,          // worker -> main: material id, texture id, output
    kSubstanceWaitForFence = 13,    // main -> worker: graphics fence id
    kSubstanceNothingProduced = 14, // worker -> main: material id
};

// One request. Only the fields of its type are used; messages are static texts.
struct SubstanceCommand
{
    SubstanceCommand() = default;
    explicit SubstanceCommand(std::uint32_t kind) : type(kind) {}

    std::uint32_t type = 0;
    SubstanceMaterialData* copy = nullptr;
    SubstanceKitHandle* handle = nullptr;
    std::int32_t materialId = 0;
    std::int32_t textureId = 0;
    std::uint32_t code = 0;
    const char* message = nullptr;
    SubstanceOutputTexture output;
};
