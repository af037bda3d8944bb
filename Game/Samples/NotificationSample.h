#pragma once

namespace Quenix
{
class Image;
}

// The sample content's local notification, Game.NotificationSample: it schedules a
// notification one second ahead and logs its text once the platform has delivered it.
void RegisterNotificationSample(Quenix::Image& image);
