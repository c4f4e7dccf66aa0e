// The main of every test executable: GoogleTest's own, after declaring that stores in memory are expected
// here. Test engines are built without the runner's set-up and lean on the fallback store; the warning it
// raises is meant for the game's own wiring.
#include <gtest/gtest.h>

#include "platform/store/Prefs.h"

int main(int argc, char** argv) {
    fl::Prefs::ExpectStoresInMemory(true);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
