#pragma once

namespace Quenix
{
class Image;
}

// The sample content's first screen, Game.FirstScreen: it reads the team table from the
// resources, counts the launches in a preference, and moves on to the bullpen scene, first
// beside the diamond and then in its place, logging the scene events and each load's end.
void RegisterFirstScreen(Quenix::Image& image);
