#pragma once

#include "TestEnvironment.h"

#include <QApplication>
#include <QtTest>

// The main() of a window test: the common environment, failures of the fakes
// reported as failures of the running test function, then the test object.
#define HORODIAL_QTEST_MAIN(TestObject)                                                            \
    int main(int argc, char** argv) {                                                              \
        horodial::test::initEnvironment();                                                         \
        horodial::test::setTestFailureHandler(                                                     \
            [](const QString& why) { QTest::qFail(qPrintable(why), __FILE__, __LINE__); });        \
        QApplication app(argc, argv);                                                              \
        TestObject t;                                                                              \
        return QTest::qExec(&t, argc, argv);                                                       \
    }
