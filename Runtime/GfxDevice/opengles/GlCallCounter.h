#pragma once

#include "Runtime/GfxDevice/opengles/GlEntryPoints.h"

#include <type_traits>

// Counts the calls made through chosen entries of a table, forwarding each to the function
// the entry held when counting started. For measurements and tests of the call layer:
//
//     CountGlCalls<&GLEntryPoints::glUseProgram>(layer.gl);
//     ... GlCallCount<&GLEntryPoints::glUseProgram>() ...
//
// One count per entry for the whole process; main thread.
template <auto Member, class Function>
struct GlCallShim;

template <auto Member, class Result, class... Arguments>
struct GlCallShim<Member, Result(GL_APIENTRY*)(Arguments...)>
{
    static inline Result(GL_APIENTRY* forward)(Arguments...) = nullptr;
    static inline long count = 0;

    static Result GL_APIENTRY Call(Arguments... arguments)
    {
        ++count;
        return forward(arguments...);
    }
};

template <auto Member>
using GlCallShimOf =
    GlCallShim<Member, std::remove_reference_t<decltype(std::declval<GLEntryPoints&>().*Member)>>;

// Starts counting at 0; the entry must be loaded. Counting an entry twice keeps one shim.
template <auto Member>
void CountGlCalls(GLEntryPoints& gl)
{
    using Shim = GlCallShimOf<Member>;
    if (gl.*Member != &Shim::Call)
        Shim::forward = gl.*Member;
    Shim::count = 0;
    gl.*Member = &Shim::Call;
}

template <auto Member>
long GlCallCount()
{
    return GlCallShimOf<Member>::count;
}

template <auto Member>
void ResetGlCallCount()
{
    GlCallShimOf<Member>::count = 0;
}
