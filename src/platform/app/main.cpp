#include <iostream>

#include "platform/app/App.h"

int main(int argc, char** argv) {
    fl::CommandLine cl = fl::ParseCommandLine(argc, argv);
    if (cl.exitNow) {
        (*cl.exitNow == 0 ? std::cout : std::cerr) << cl.message;
        return *cl.exitNow;
    }
    return fl::RunApp(cl.options);
}
