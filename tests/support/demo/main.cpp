#include <iostream>

#include "platform/app/App.h"
#include "support/demo/DemoTypes.h"

// The runner over the bare platform, with the demo scene's components: no game is linked.
int main(int argc, char** argv) {
    fl::CommandLine cl = fl::ParseCommandLine(argc, argv);
    if (cl.exitNow) {
        (*cl.exitNow == 0 ? std::cout : std::cerr) << cl.message;
        return *cl.exitNow;
    }
    fl::AppHooks hooks;
    hooks.registerTypes = fl::RegisterDemoTypes;
    return fl::RunApp(cl.options, hooks);
}
