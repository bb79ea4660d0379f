/*
 * Checks that an exception is turned into an error box wherever it escapes, from an event handler
 * or from building the windows, and that a normal run and the menu bar's extension button work as
 * usual. A scripted recorder put in through a seam collects the boxes, so the tests read text,
 * caption and icon as data. Start-up is driven by handing RunProgram a function that throws or
 * builds the real forms. The tests share one application object and its event queue, so a test
 * must not leave a quit pending.
 */
#include "main/form01_main.h"
#include "main/orvane_application.h"
#include "main/program_entry.h"
#include "support/scripted_seams.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QToolButton>
#include <QtTest>

#include <stdexcept>

namespace {

class Thrower : public QObject {
public:
    bool event(QEvent *e) override
    {
        // Just the user event throws, so the object's other events keep their default handling.
        if (e->type() == QEvent::User)
            throw std::runtime_error("handler failed: disk gone");
        return QObject::event(e);
    }
};

} // namespace

// Qt Test runs the private slots in the order declared; the _data slot supplies rows to its
// namesake and is not a test itself.
class TestExceptions : public QObject {
    Q_OBJECT
private slots:
    void escapingExceptionIsShownAndProgramGoesOn();
    void startupExceptionIsShownAndEndsNormally_data();
    void startupExceptionIsShownAndEndsNormally();
    void normalRunShowsTheMainWindow();
    void menuBarExtensionKeepsTheStylesIcon();
};

void TestExceptions::escapingExceptionIsShownAndProgramGoesOn()
{
    ScriptedMessageBoxes boxes;
    // The recorder is declared before the seam that gets its address, so it is destroyed after it.
    MessageBoxSeam seam(&boxes);
    Thrower thrower;
    QEvent event(QEvent::User);
    // Delivery is synchronous: the throw happens inside this call, and if it were not caught on
    // the way it would leave this function before the checks below.
    QCoreApplication::sendEvent(&thrower, &event);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, QStringLiteral("handler failed: disk gone"));
    QCOMPARE(boxes.shown[0].caption, QStringLiteral("Orvane"));
    QCOMPARE(boxes.shown[0].icon, platform::MessageIcon::Error);

    // The event loop still runs afterwards.
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    QTRY_VERIFY(ran);
}

void TestExceptions::startupExceptionIsShownAndEndsNormally_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<bool>("afterMainWindow");
    QTest::addColumn<QString>("text");
    QTest::newRow("std exception") << true << false << "cannot build the window";
    QTest::newRow("std exception once the main window exists") << true << true
                                                               << "cannot build the window";
    // The thrown int has no message to show, yet a box is still expected, with empty text.
    QTest::newRow("other exception: empty text") << false << false << "";
}

// Building the windows throws: the error box shows the message, the message
// loop never starts and the process ends with code 0.
void TestExceptions::startupExceptionIsShownAndEndsNormally()
{
    QFETCH(bool, standard);
    QFETCH(bool, afterMainWindow);
    QFETCH(QString, text);
    ScriptedMessageBoxes boxes;
    MessageBoxSeam seam(&boxes);
    bool loopRan = false;
    // Queued before the run: if the loop did start, this would record it and quit, so the test
    // fails instead of hanging.
    QTimer::singleShot(0, [&] {
        loopRan = true;
        QCoreApplication::quit();
    });
    // Turns null by itself when the widget is destroyed, so the later check never touches freed
    // memory. It also stays null in rows that build no window.
    QPointer<QWidget> built;
    // The return type is spelled out because the body has no return statement, from which the
    // compiler would deduce void.
    const int code = RunProgram(*qApp, [&](const QStringList &arguments) -> AppForms {
        if (afterMainWindow) {
            AppForms forms = CreateForms(arguments);
            built = forms.main.get();
        }
        if (standard)
            throw std::runtime_error("cannot build the window");
        throw 42;
    });
    QCOMPARE(code, 0);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, text);
    QCOMPARE(boxes.shown[0].caption, QStringLiteral("Orvane"));
    QCOMPARE(boxes.shown[0].icon, platform::MessageIcon::Error);
    QVERIFY(!loopRan);
    QVERIFY(built.isNull());
    // Let the pending quit go by, so it cannot end a later test's loop.
    QTRY_VERIFY(loopRan);
}

void TestExceptions::normalRunShowsTheMainWindow()
{
    ScriptedMessageBoxes boxes;
    MessageBoxSeam seam(&boxes);
    bool shown = false;
    const int code = RunProgram(*qApp, [&](const QStringList &arguments) {
        AppForms forms = CreateForms(arguments);
        QWidget *window = forms.main.get();
        // Queued while the forms are built, but fired only once the loop runs. Passing the window
        // as context drops the call if the window is destroyed first.
        QTimer::singleShot(0, window, [window, &shown] {
            shown = window->isVisible();
            // Nothing else in this test ends the loop, so RunProgram returns because of this
            // close.
            window->close();
        });
        return forms;
    });
    QCOMPARE(code, 0);
    QVERIFY(shown);
    QVERIFY(boxes.shown.isEmpty());
}

void TestExceptions::menuBarExtensionKeepsTheStylesIcon()
{
    // The program's style looks the extension button's icon up only when it
    // is drawn; the picture is still the base style's own.
    QMainWindow window;
    for (int i = 0; i < 12; ++i)
        window.menuBar()->addMenu(QStringLiteral("Menu number %1").arg(i));
    auto *button = window.menuBar()->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(button);
    // The base style is asked directly below, to get the icon without the proxy's own handling.
    const auto *proxy = qobject_cast<const QProxyStyle *>(QApplication::style());
    QVERIFY(proxy);
    for (const int size : {16, 24, 32}) {
        const QImage own = proxy->baseStyle()
                               ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, button)
                               .pixmap(size, size)
                               .toImage();
        // Two null images compare equal, so without this check a missing icon would pass.
        QVERIFY(!own.isNull());
        QCOMPARE(button->icon().pixmap(size, size).toImage(), own);
    }
    // Twelve menus do not fit in 200 pixels, which makes the menu bar show its extension button.
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(button->isVisible());
    // On the screen too: the button looks as it does with the base style's
    // icon given straight.
    const QImage shown = button->grab().toImage();
    // The first picture must be taken before this line replaces the icon; the two grabs then
    // differ only by where the icon came from.
    button->setIcon(proxy->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, button));
    QCOMPARE(shown, button->grab().toImage());
}

int main(int argc, char *argv[])
{
    OrvaneApplication app(argc, argv);
    ConfigureApplication(app);
    TestExceptions test;
    // The number of failed tests becomes the exit code, so zero means success.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exceptions.moc"
