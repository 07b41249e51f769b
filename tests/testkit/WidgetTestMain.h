#pragma once
// The main of a widget test: the program's own application object, titled as the program
// titles it and kept alive when a test closes its last window, then Qt Test on `TestClass`.
//
//   BATUKEY_WIDGET_TEST_MAIN(MainWindowTest)

#include <QTest>

#include "app/TApplication.h"

namespace testkit {

template <class TestClass>
int RunWidgetTest(int argc, char** argv) {
    TApplication application(argc, argv);
    application.SetTitle(QStringLiteral("Batukey"));
    application.setQuitOnLastWindowClosed(false);
    TestClass test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace testkit

#define BATUKEY_WIDGET_TEST_MAIN(TestClass)                   \
    int main(int argc, char** argv) {                         \
        return testkit::RunWidgetTest<TestClass>(argc, argv); \
    }
