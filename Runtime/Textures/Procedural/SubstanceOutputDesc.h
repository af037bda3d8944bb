#pragma once

#include <cstdint>

// Upload states of a procedural texture's device copy.
enum SubstanceUploadState : std::int32_t
{
    kSubstanceUploadNothing = 0,
    kSubstanceUploadPlaceholder = 1,
    kSubstanceUploadBaked = 3,
    kSubstanceUploadGenerated = 4,
};

// The run-time descriptor of one output of a procedural material: which texture receives it,
// what it is in the package, the format it is produced in, its alpha source, its UIDs (low 32
// bits the linked UID, high 32 bits the package UID) and what its texture holds.
struct SubstanceOutputDesc
{
    std::int32_t textureId = 0;
    std::int32_t type = 0;
    std::int32_t flags = 0;
    std::int32_t alphaSource = 0;
    std::uint32_t preShuffleUID = 0;
    std::int32_t engineFormat = 0;
    std::int32_t format = 0;
    bool alphaSourceIsGrayscale = true;
    bool alphaSourceIsInverted = false;
    std::int32_t mipmaps = 0;
    std::uint64_t uidPair = 0;
    std::uint64_t alphaSourceUIDPair = 0;
    std::int32_t uploadState = kSubstanceUploadNothing;
    bool ready = false;
    std::int32_t lightmapFormat = 0;

    std::uint32_t PackageUID() const { return std::uint32_t(uidPair >> 32); }
    std::uint32_t LinkedUID() const { return std::uint32_t(uidPair); }
};
