#pragma once

struct QuenixScriptCache;

// Marks a new script cache for the animator: whether its class is a state machine behaviour
// and whether it carries SharedBetweenAnimatorsAttribute (or an attribute derived from it).
// Listens to every new cache while the animation module runs.
void FlagAnimationScriptClass(QuenixScriptCache& cache);
