#pragma once

// The shader state shared by every material: what the device layer reads of it.
struct GlobalShaderState
{
    // Render-loop work may be split into jobs.
    bool renderJobsEnabled = false;
};

GlobalShaderState& GetGlobalShaderState();
