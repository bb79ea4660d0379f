#include "main/orvane_application.h"
#include "support/scripted_seams.h"

#include <QtTest>

#include <stdexcept>

namespace {

class Thrower : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("handler failed: disk gone");
        return QObject::event(e);
    }
};

} // namespace

class TestExceptions : public QObject {
    Q_OBJECT
private slots:
    void escapingExceptionIsShownAndProgramGoesOn();
};

void TestExceptions::escapingExceptionIsShownAndProgramGoesOn()
{
    ScriptedMessageBoxes boxes;
    MessageBoxSeam seam(&boxes);
    Thrower thrower;
    QEvent event(QEvent::User);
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

int main(int argc, char *argv[])
{
    OrvaneApplication app(argc, argv);
    ConfigureApplication(app);
    TestExceptions test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exceptions.moc"
