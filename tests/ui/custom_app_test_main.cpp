#include "tests/support/env_scope.h"
#include "ui/custom_application.h"

#include <gtest/gtest.h>

// The inactivity delay of the test program, in seconds; a program whose tests wait for the timer gives a short one.
#ifndef KELTA_TEST_IDLE_TIME
#define KELTA_TEST_IDLE_TIME "30"
#endif

// The tests of this program run under the kiosk's own application object, with a delay that no
// test waits for unless it sets the timer itself.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    kelta::test::EnvScope env;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        env.set("QT_QPA_PLATFORM", "offscreen");
    }
    env.set("IDLE_TIME", KELTA_TEST_IDLE_TIME);
    kelta::CustomApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
