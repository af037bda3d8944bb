#pragma once

// Four colours stored channel by channel, so that four evaluations run side by side: lane i
// is the colour (r[i], g[i], b[i], a[i]).
struct ColorRGBALanes4
{
    float r[4] = {};
    float g[4] = {};
    float b[4] = {};
    float a[4] = {};
};
