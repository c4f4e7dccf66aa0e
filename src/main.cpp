#include <iostream>

#include "GameHooks.h"
#include "platform/app/App.h"

// The composition root: the platform's runner, handed the game.
int main(int argc, char** argv) {
    const fl::AppHooks hooks = fl::GameHooks();
    fl::CommandLine cl = fl::ParseCommandLine(argc, argv, hooks);
    if (cl.exitNow) {
        (*cl.exitNow == 0 ? std::cout : std::cerr) << cl.message;
        return *cl.exitNow;
    }
    return fl::RunApp(cl.options, hooks);
}
