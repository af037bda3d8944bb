#pragma once

#include <cstdint>

struct JobGroup;

using JobFunc = void (*)(void* userData);
using JobForEachFunc = void (*)(void* userData, unsigned index);

// Schedule flags. The schedule mode is the flags without kJobNoDefaultDependency.
enum JobScheduleFlags
{
    // The group waits in the first-in-first-out group queue until a worker starts it.
    kJobScheduleQueued = 0,
    // The group's jobs go onto the ready stack at once.
    kJobScheduleImmediate = 1,
    // The group does not take the queue's default dependency.
    kJobNoDefaultDependency = 2,
};

// Names one scheduled group: {group, the group's version word at scheduling + 2}. An empty
// fence has no group and counts as finished; so does a fence whose group has been recycled.
struct JobFence
{
    JobGroup* group = nullptr;
    std::int32_t version = 0;

    bool IsEmpty() const { return group == nullptr; }
    void Clear()
    {
        group = nullptr;
        version = 0;
    }
};

// One entry of ScheduleDifferentJobs.
struct JobInfo
{
    JobFunc function;
    void* userData;
};
