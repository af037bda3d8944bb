#pragma once

#include <string>

namespace Quenix
{
class Image;
}

// The sample content's web requests, Game.WebSamples: from its base address it downloads a
// kilobyte, asks for a page that is not there, and aborts a request that never answers,
// logging what each request reports.
void RegisterWebSamples(Quenix::Image& image);

// The address the samples' requests go to ("http://127.0.0.1:8080" unless set).
void SetWebSamplesBaseUrl(const std::string& url);
