#include <iostream>

#include "game/GameTypes.h"
#include "platform/app/App.h"
#include "platform/core/TypeRegistry.h"

int main(int argc, char** argv) {
    fl::CommandLine cl = fl::ParseCommandLine(argc, argv);
    if (cl.exitNow) {
        (*cl.exitNow == 0 ? std::cout : std::cerr) << cl.message;
        return *cl.exitNow;
    }
    // The composition root: the game's component types join the platform's before any scene loads.
    fl::RegisterGameTypes(fl::TypeRegistry::Global());
    return fl::RunApp(cl.options);
}
