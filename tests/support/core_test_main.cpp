/*
 * Runs the linked tests while a QCoreApplication exists, watched by queued_hand_over from the
 * start.
 */
#include "src/utils/queued_hand_over.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    kelta::queued_hand_over::watch(app);
    return RUN_ALL_TESTS();
}
