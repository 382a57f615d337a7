/*
 * Sets up the test environment, reports support-code failures through ADD_FAILURE, then runs every
 * test under a QCoreApplication.
 */
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    horodial::test::initEnvironment();
    horodial::test::setTestFailureHandler(
        [](const QString& why) { ADD_FAILURE() << why.toStdString(); });
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
