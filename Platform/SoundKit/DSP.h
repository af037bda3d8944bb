#pragma once

#include "Platform/SoundKit/SoundKitTypes.h"

namespace Velta::SoundKit
{
// A unit of the DSP graph. Each block the mixer thread pulls the output unit, which sums its
// inputs (each scaled by its connection's mix level) and processes the sum. A bypassed unit
// passes the sum unchanged; an inactive unit gives silence without pulling its inputs. Graph
// edits on the main thread take effect from the next block.
class DSP
{
public:
    // Disconnects the unit and destroys it (the description's release callback runs).
    Result release();
    Result getSystemObject(System** system);

    // Connections: target becomes an input of this unit.
    Result addInput(DSP* target, DSPConnection** connection);
    Result disconnectFrom(DSP* target);
    Result disconnectAll(bool inputs, bool outputs);
    // Takes the unit out of its chain, connecting its inputs to its outputs.
    Result remove();
    Result getNumInputs(int* numinputs);
    Result getNumOutputs(int* numoutputs);
    Result getInput(int index, DSP** input, DSPConnection** inputconnection);
    Result getOutput(int index, DSP** output, DSPConnection** outputconnection);

    Result setActive(bool active);
    Result getActive(bool* active);
    Result setBypass(bool bypass);
    Result getBypass(bool* bypass);
    Result reset();

    Result setParameter(int index, float value);
    Result getParameter(int index, float* value, char* valuestr, int valuestrlen);
    Result getNumParameters(int* numparams);
    Result getParameterInfo(int index, char* name, char* label, char* description,
                            int descriptionlen, float* min, float* max);
    Result getInfo(char* name, unsigned int* version, int* channels, int* configwidth,
                   int* configheight);
    Result getType(DSPType* type);

    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

protected:
    DSP() = default;
    ~DSP() = default;
    DSP(const DSP&) = delete;
    DSP& operator=(const DSP&) = delete;
};

// The edge from an input unit to an output unit, with its mix level.
class DSPConnection
{
public:
    Result getInput(DSP** input);
    Result getOutput(DSP** output);
    Result setMix(float volume);
    Result getMix(float* volume);

protected:
    DSPConnection() = default;
    ~DSPConnection() = default;
    DSPConnection(const DSPConnection&) = delete;
    DSPConnection& operator=(const DSPConnection&) = delete;
};
} // namespace Velta::SoundKit
