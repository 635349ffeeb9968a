#pragma once

#include <QCoreApplication>
#include <QtTest>

// The test main of a test that needs no window: QCoreApplication only. tests/CMakeLists.txt
// links a test that uses it against the core library and QtCore alone, so a window class used
// by mistake fails to build instead of passing quietly.
#define VANTREL_CORE_TEST_MAIN(TestObject)                                                         \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QCoreApplication app(argc, argv);                                                          \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
