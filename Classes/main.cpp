// Process entry of the player.
#include "Classes/PlayerCommandLine.h"

#include <cstdio>

int main(int argc, char** argv)
{
    PlayerCommandLine commandLine;
    if (!commandLine.Parse(argc, argv))
    {
        std::fprintf(stderr, "%s\n%s", commandLine.Error().c_str(), PlayerCommandLine::Usage());
        return 2;
    }
    if (commandLine.WantsHelp())
    {
        std::fputs(PlayerCommandLine::Usage(), stdout);
        return 0;
    }
    return 0;
}
