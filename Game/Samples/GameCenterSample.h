#pragma once

namespace Quenix
{
class Image;
}

// The sample content's Game Center use, Game.GameCenterSample: it signs the local player in,
// loads the best score of the "runs" board kept from earlier launches, and reports one more.
void RegisterGameCenterSample(Quenix::Image& image);
