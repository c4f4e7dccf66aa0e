#include <iostream>

#include "platform/app/App.h"
#include "support/demo/DemoTypes.h"

// The runner over the bare platform, with the demo scene's components: no game is linked.
int main(int argc, char** argv) {
    fl::AppHooks hooks;
    hooks.identity = {.program = "flingdom_demo",
                      .title = "Demo",
                      .about = "The runner over the bare platform, with the demo scene's components.",
                      .saveFolder = "FlingdomDemo"};
    hooks.registerTypes = fl::RegisterDemoTypes;
    fl::CommandLine cl = fl::ParseCommandLine(argc, argv, hooks);
    if (cl.exitNow) {
        (*cl.exitNow == 0 ? std::cout : std::cerr) << cl.message;
        return *cl.exitNow;
    }
    return fl::RunApp(cl.options, hooks);
}
