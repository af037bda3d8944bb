#pragma once

namespace Velta::SoundKit
{
// Result of every kit operation. The numbers are stable: the engine stores, compares and prints
// them. Every code from 0 to 95 has a text of the kit (ResultText); the codes without a name
// here are never answered by this kit.
enum Result : int
{
    kOk = 0,
    kErrChannelAlloc = 10,      // no free channel
    kErrFileBad = 19,           // the file's contents are damaged or inconsistent
    kErrFileCouldNotSeek = 20,  // cannot seek
    kErrFileEOF = 22,           // the data ended early
    kErrFileNotFound = 23,      // file not found
    kErrFormat = 25,            // not a file or audio format the kit recognises
    kErrInternal = 33,          // internal
    kErrInvalidFloat = 35,      // a float parameter was NaN or infinite
    kErrInvalidHandle = 36,     // the object was released or its channel has ended
    kErrInvalidParam = 37,      // invalid parameter
    kErrInvalidPosition = 38,   // a position beyond the sound's length
    kErrMemory = 43,            // out of memory
    kErrNotReady = 54,          // not ready (a sound still opening, a stream still buffering)
    kErrOutputInit = 60,        // output device could not be initialised
    kErrPlugin = 66,            // a DSP description's callback failed
    kErrSubsounds = 74,         // the operation needs a sound without sub-sounds
    kErrUninitialized = 85,     // the system was not initialised
    kErrUnsupported = 80,       // recognised, but nothing here decodes or does it
};

// The last code with a text of its own; every code above it reads "Unknown error.".
constexpr int kLastNamedResult = 95;

// The kit's text for a result code: "No errors." for 0, "Unknown error." above 95 and below 0.
const char* ResultText(int result);
} // namespace Velta::SoundKit
