#pragma once

#include <cstddef>
#include <cstdint>

// The procedural-material kit: a linker that joins substance packages into one linked graph
// and an engine that computes the graph's outputs from pushed input values. Every output is
// made by a fixed rule from its inputs, so the same inputs give the same pixels on every run.
// All results are 0 on success; any other value is an error code, and SubstanceKitLastError
// tells the calling thread what was wrong. Nothing here keeps global state besides that text.
//
// Package ("assembly") bytes, little-endian:
//   0  "SBS" and version byte 1
//   4  input count I (u8), output count O (u8)
//   6  I inputs of 8 bytes: uid u32, internal type u8, role u8 (SubstanceKitInputRole), 2 zero
//      bytes
//   .  O outputs of 8 bytes: uid u32, rule u8 (SubstanceKitRule), input slot u8 (index into
//      this package's inputs, 0xFF none), log2 width u8, log2 height u8 (at most 12)
// Nothing may follow the last output.

struct SubstanceKitContext;
struct SubstanceKitHandle;
struct SubstanceKitLinkerContext;
struct SubstanceKitLinkerHandle;

enum SubstanceKitResult : int
{
    kSubstanceKitOk = 0,
    kSubstanceKitInvalidArgument = 1,
    kSubstanceKitInvalidPackage = 2,
    kSubstanceKitInvalidLinkedData = 3,
    kSubstanceKitUnknownUID = 4,
    kSubstanceKitTypeMismatch = 5,
    kSubstanceKitOutOfMemory = 6,
    kSubstanceKitIndexOutOfRange = 7,
    kSubstanceKitImageUnavailable = 8,
};

// What an output is computed from. Fill: the input's colour (float4 0..1, opaque white without
// input). Checker: 8 x 8 cells of the input's colour and a quarter of it. Noise: a grey value
// hashed from the pixel and the "$randomseed"-role input. Image: the image input, sampled to
// the output's size.
enum SubstanceKitRule : std::uint8_t
{
    kSubstanceKitRuleFill = 0,
    kSubstanceKitRuleChecker = 1,
    kSubstanceKitRuleNoise = 2,
    kSubstanceKitRuleImage = 3,
    kSubstanceKitRuleCount = 4,
};

// Inputs with a role drive the whole graph: the output size (an int2 of log2 sizes) and the
// noise seed (an integer).
enum SubstanceKitInputRole : std::uint8_t
{
    kSubstanceKitRolePlain = 0,
    kSubstanceKitRoleOutputSize = 1,
    kSubstanceKitRoleRandomSeed = 2,
    kSubstanceKitRoleCount = 3,
};

// Callback kinds of an engine context.
enum SubstanceKitCallbackKind : int
{
    kSubstanceKitCallbackOutputComputed = 2,
    kSubstanceKitCallbackBudgetExceeded = 3,
    kSubstanceKitCallbackMalloc = 5,
    kSubstanceKitCallbackFree = 6,
    kSubstanceKitCallbackInputImageLock = 9,
    kSubstanceKitCallbackInputImageUnlock = 10,
};
inline constexpr int kSubstanceKitLinkerCallbackUIDCollision = 4;

// Input types: 0-3 one to four floats, 4 an integer, 5 an image, 8-10 two to four integers.
inline constexpr int kSubstanceKitTypeImage = 5;
// Pixel format codes: 0 is 8-bit RGBA, the only format the engine computes; requests for
// other formats get RGBA.
inline constexpr std::uint8_t kSubstanceKitFormatRGBA8 = 0;

// Options of SubstanceKitHandlePushInput and SubstanceKitHandlePushOutputs.
inline constexpr unsigned kSubstanceKitPushValue = 0;
inline constexpr unsigned kSubstanceKitPushHint = 0x800;
inline constexpr unsigned kSubstanceKitOutputsByUID = 2;
// Selection modes of the linker and the retrieval mode by UID.
inline constexpr int kSubstanceKitSelectSelect = 1;
inline constexpr int kSubstanceKitSelectUnselectAll = 2;
inline constexpr unsigned kSubstanceKitRetrieveByUID = 2;

// An image handed to the engine as an input value, or a computed output handed back (16 bytes).
// Pixels of outputs come from the context's allocation callback and belong to the receiver.
struct SubstanceKitTexture
{
    void* pixels;
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t format;
    std::uint8_t channelOrder;
    std::uint8_t mipCount;
    std::uint8_t padding;
};
static_assert(sizeof(SubstanceKitTexture) == 16);

// What the engine asks of an image input while it computes: 16 reserved bytes, then the size,
// format code and mip count it wants.
struct SubstanceKitImageRequest
{
    std::uint8_t reserved[16];
    std::uint32_t width;
    std::uint32_t height;
    std::uint8_t format;
    std::uint8_t mipCount;
};

struct SubstanceKitOutputDescription
{
    std::uint32_t uid;
    std::uint32_t format;
    std::uint16_t width;
    std::uint16_t height;
};

struct SubstanceKitInputDescription
{
    std::uint32_t uid;
    std::int32_t internalType;
};

// One channel of a shuffled output: which computed node and channel (0 red ... 3 alpha) it
// takes, and the levels mapping 0..1 onto low..high when the record's levels flag is 1.
struct SubstanceKitChannel
{
    std::uint32_t sourceUID;
    std::uint32_t sourceChannel;
    float levelLow;
    float levelHigh;
};
struct SubstanceKitChannelRecord
{
    SubstanceKitChannel channels[4];
    std::uint32_t levels;
};

using SubstanceKitMallocFunction = void* (*)(std::size_t size, std::size_t alignment);
using SubstanceKitFreeFunction = void (*)(void* pointer);
using SubstanceKitOutputComputedFunction = void (*)(SubstanceKitHandle* handle, unsigned outputIndex);
using SubstanceKitBudgetExceededFunction = void (*)(SubstanceKitHandle* handle);
using SubstanceKitInputImageLockFunction = void (*)(SubstanceKitHandle* handle, unsigned inputIndex,
                                                    const SubstanceKitImageRequest* request);
using SubstanceKitInputImageUnlockFunction = void* (*)(void* image);
// Called when a pushed package brings a UID that the graph holds already: kind 0 an output,
// kind 1 an input; the package's UID was renamed from oldUID to newUID.
using SubstanceKitCollisionFunction = void* (*)(void* userData, int kind, std::uint32_t oldUID,
                                                std::uint32_t newUID);

// The calling thread's description of its last failure ("" when none).
const char* SubstanceKitLastError();

int SubstanceKitContextInit(SubstanceKitContext** context, void* userData, unsigned version,
                            unsigned reserved);
void* SubstanceKitContextUserData(const SubstanceKitContext* context);
int SubstanceKitContextSetCallback(SubstanceKitContext* context, int kind, void* function);
void SubstanceKitContextRelease(SubstanceKitContext* context);

// A handle over a linked block; the block must stay valid while the handle lives.
int SubstanceKitHandleInit(SubstanceKitHandle** handle, SubstanceKitContext* context,
                           const void* block, std::size_t size, void* reserved);
void SubstanceKitHandleRelease(SubstanceKitHandle* handle);
SubstanceKitContext* SubstanceKitHandleContext(const SubstanceKitHandle* handle);
// A value (four int32 or float values, or for an image input a SubstanceKitTexture pointer
// that must stay valid until the computation ends) or, with the hint option, no value.
int SubstanceKitHandlePushInput(SubstanceKitHandle* handle, unsigned option, unsigned index,
                                int internalType, const void* value, void* reserved);
// Adds the outputs named by UID to those the next computation makes; as hints, checks them.
int SubstanceKitHandlePushOutputs(SubstanceKitHandle* handle, unsigned option,
                                  const std::uint32_t* uids, unsigned count, unsigned reserved);
// Computes the requested outputs on the calling thread, calling the output-computed callback
// after each; the outputs wait for retrieval until the handle is flushed.
int SubstanceKitHandleCompute(SubstanceKitHandle* handle, unsigned flags);
// Frees outputs not retrieved and forgets the requested outputs.
void SubstanceKitHandleFlush(SubstanceKitHandle* handle);
// A 112-byte resource record; bytes 72-79 give the memory budget (0 unlimited).
int SubstanceKitHandleSetResources(SubstanceKitHandle* handle, unsigned reserved,
                                   const void* record, void* reserved2, unsigned reserved3);
std::uint64_t SubstanceKitHandleMemoryBudget(const SubstanceKitHandle* handle);
int SubstanceKitHandleOutputDescription(const SubstanceKitHandle* handle, unsigned index,
                                        SubstanceKitOutputDescription* description);
int SubstanceKitHandleInputDescription(const SubstanceKitHandle* handle, unsigned index,
                                       SubstanceKitInputDescription* description);
int SubstanceKitHandleRetrieveOutputs(SubstanceKitHandle* handle, unsigned mode, std::uint32_t uid,
                                      unsigned count, SubstanceKitTexture* destination);

int SubstanceKitLinkerContextInit(SubstanceKitLinkerContext** context, unsigned version,
                                  unsigned platform);
int SubstanceKitLinkerContextSetCallback(SubstanceKitLinkerContext* context, int kind,
                                         void* function, void* userData);
void SubstanceKitLinkerContextRelease(SubstanceKitLinkerContext* context);
int SubstanceKitLinkerHandleInit(SubstanceKitLinkerHandle** handle,
                                 SubstanceKitLinkerContext* context);
void SubstanceKitLinkerHandleRelease(SubstanceKitLinkerHandle* handle);
int SubstanceKitLinkerHandlePushAssemblyMemory(SubstanceKitLinkerHandle* handle, const void* bytes,
                                               std::size_t size);
// A new output of the linked graph whose channels come from computed nodes (by UID).
int SubstanceKitLinkerHandleShuffleOutput(SubstanceKitLinkerHandle* handle, std::uint32_t* newUID,
                                          unsigned format, int mipmaps, int mode,
                                          const SubstanceKitChannelRecord* channels);
// Fixes an input's value in the linked graph; it is then no longer an input of the handle.
int SubstanceKitLinkerHandleSetConstantInput(SubstanceKitLinkerHandle* handle, std::uint32_t uid,
                                             const std::int32_t (&values)[4]);
// Mode 2 with UID 0 unselects everything; mode 1 selects the shuffled outputs made from the
// node with that UID.
int SubstanceKitLinkerHandleSelectOutputs(SubstanceKitLinkerHandle* handle, int mode,
                                          std::uint32_t uid);
// The linked block; it stays valid until the handle is released.
int SubstanceKitLinkerHandleLink(SubstanceKitLinkerHandle* handle, const void** block,
                                 std::size_t* size);
