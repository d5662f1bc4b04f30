#include "src/utils/queued_hand_over.h"
#include "tests/support/env_scope.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Widgets are tested without a display, unless the run chose a platform.
    kelta::test::EnvScope env;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        env.set("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    kelta::queued_hand_over::watch(app);
    return RUN_ALL_TESTS();
}
