#pragma once

#include "Runtime/GfxDevice/GfxStateDescriptions.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>

// The GL ES device's state objects: the description they were made from and its GL values,
// translated once when the object is made.
struct BlendStateGLES : DeviceBlendState
{
    // Per-target mode bits: 1 a minimum or maximum equation, 2 an advanced equation.
    enum
    {
        kModeMinMax = 1,
        kModeAdvanced = 2
    };

    struct Target
    {
        std::uint16_t srcColor, dstColor, srcAlpha, dstAlpha;
        std::uint16_t colorEquation, alphaEquation;
        std::uint16_t mode;
    };

    Target targets[kMaxSupportedRenderTargets] = {};
    std::uint8_t enabled = 0;
};

struct DepthStateGLES : DeviceDepthState
{
    std::uint16_t glComparison = 0;
};

struct StencilStateGLES : DeviceStencilState
{
    // Front then back: comparison, fail, depth-fail, pass.
    std::uint16_t front[4] = {};
    std::uint16_t back[4] = {};
};

struct RasterStateGLES : DeviceRasterState
{
};

// Converts a description into its GL record.
BlendStateGLES TranslateBlendState(const GfxBlendState& description);
DepthStateGLES TranslateDepthState(const GfxDepthState& description);
StencilStateGLES TranslateStencilState(const GfxStencilState& description);
RasterStateGLES TranslateRasterState(const GfxRasterState& description);

// Orders state objects by the bytes of their description (which has no padding).
struct StateObjectByteLess
{
    template <class State>
    bool operator()(const std::unique_ptr<State>& a, const std::unique_ptr<State>& b) const
    {
        return std::memcmp(&a->sourceState, &b->sourceState, sizeof a->sourceState) < 0;
    }
};

// Every state object of one kind the device made; an object stays where it is until the set
// is destroyed, so its pointer identifies the state.
template <class State>
class StateObjectSetGLES
{
public:
    // The stored object of the record's description, inserted when missing.
    const State* FindOrInsert(const State& record)
    {
        auto candidate = std::make_unique<State>(record);
        auto found = m_States.find(candidate);
        if (found != m_States.end())
            return found->get();
        return m_States.insert(std::move(candidate)).first->get();
    }
    std::size_t Size() const { return m_States.size(); }

private:
    std::set<std::unique_ptr<State>, StateObjectByteLess> m_States;
};
