#pragma once

// The job the animation module installs as the engine's skinning-pose hook: fills the matrices
// of one SkinningPoseJobData from the skeleton pose of its animator (any thread, after the
// animator's job fence).
void SkinningPoseJob(void* jobData);
