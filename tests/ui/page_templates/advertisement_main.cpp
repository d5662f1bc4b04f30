#include "ui/page_templates/advertisement.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// As at start-up, the advertisement's web engine is probed before the application object exists.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kelta::load_advertisement();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
