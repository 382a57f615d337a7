// The entry point of the program's window module: the program loads it for the
// window only, so that the commands without windows never load the widgets.
#include "app/App.h"

extern "C" __attribute__((visibility("default"))) int horodial_window_main(int argc, char** argv) {
    return horodial::runApplication(argc, argv);
}
