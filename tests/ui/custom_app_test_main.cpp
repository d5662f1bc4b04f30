#include "ui/custom_application.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The tests of this program run under the kiosk's own application object, with a delay that no
// test waits for unless it sets the timer itself.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("IDLE_TIME", "30", 1);
    kelta::CustomApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
