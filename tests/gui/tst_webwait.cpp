#include "exchange/WebClient.h"
#include "widgets/WebWait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>
#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Gobelinox;

namespace {

// A server that takes the connection (the kernel completes it) and never says a word, so the transfer hangs
// until the test lets it go: closing the listener resets the waiting connection.
class SilentServer
{
public:
    SilentServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_fd, 4) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            qFatal("no loopback socket");
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { stop(); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return m_port; }
    void stop()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Counts its paint events and tells the test about each.
class PaintProbe : public QWidget
{
public:
    std::function<void()> onPaint;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        if (onPaint)
            onPaint();
    }
};

} // namespace

class TestWebWait : public QObject
{
    Q_OBJECT

private:
    QWidget* m_window = nullptr;
    QPushButton* m_button = nullptr;
    PaintProbe* m_probe = nullptr;
    int m_clicks = 0;

    // The user's hand: a click and a key through the window system, and the title bar's cross.
    void click() { QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, buttonCentre()); }
    void pressSpace() { QTest::keyClick(m_window->windowHandle(), Qt::Key_Space); }
    void closeByUser()
    {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QCoreApplication::sendEvent(m_window->windowHandle(), &close);
    }
    QPoint buttonCentre() const { return m_button->mapTo(m_window, m_button->rect().center()); }

private slots:
    void init()
    {
        m_window = new QWidget;
        auto* layout = new QVBoxLayout(m_window);
        m_button = new QPushButton(QStringLiteral("&Synkroniser"), m_window);
        m_probe = new PaintProbe;
        m_probe->setMinimumSize(40, 40);
        layout->addWidget(m_button);
        layout->addWidget(m_probe);
        m_clicks = 0;
        connect(m_button, &QPushButton::clicked, this, [this] { ++m_clicks; });
        m_window->show();
        QApplication::setActiveWindow(m_window);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_button->setFocus();
        Gui::installWebWait();
    }
    void cleanup()
    {
        Web::setWaitSeam({});
        delete m_window;
        m_window = nullptr;
    }

    // A transfer that hangs until the probe has painted: whatever the user did meanwhile came to nothing, and the
    // same hand works again once the answer is in.
    void inputIsDroppedAndPaintingGoesOnDuringATransfer()
    {
        SilentServer server;
        bool inWait = false;
        int paintsBefore = 0;
        QTimer::singleShot(0, this, [&] {
            inWait = true;
            click();
            pressSpace();
            closeByUser();
            paintsBefore = m_probe->paints;
            m_probe->onPaint = [&] { server.stop(); };
            m_probe->update();
        });
        Web::WebClient client;
        client.setTimeouts(10, 10); // only if the probe never painted
        Web::Request request;
        request.url = QStringLiteral("https://127.0.0.1:%1/").arg(server.port());
        const Web::Response response = client.perform(request);
        m_probe->onPaint = nullptr;

        QVERIFY(inWait);
        QVERIFY(!response.transferred);
        QVERIFY2(m_probe->paints > paintsBefore, "no paint event while the transfer ran");
        QCOMPARE(m_clicks, 0);
        QVERIFY(m_window->isVisible());

        // Nothing was held back for later either.
        QCoreApplication::processEvents();
        QCOMPARE(m_clicks, 0);

        // The same click, key and close arrive after the wait (so the test's hand reaches the window at all).
        click();
        QCOMPARE(m_clicks, 1);
        pressSpace();
        QCOMPARE(m_clicks, 2);
        closeByUser();
        QVERIFY(!m_window->isVisible());
    }

    // A transfer that would hang for minutes: the wait box comes up, the window's own button still takes no click,
    // and "Annuller" stops the transfer; the action fails as after a broken transfer.
    void annullerStopsAHangingTransfer()
    {
        SilentServer server;
        QPointer<QWidget> box;
        bool seen = false;
        QTimer poll;
        poll.setInterval(50);
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("webWaitBox") && w->isVisible() && !box) {
                    box = w;
                    seen = true;
                    click(); // dropped
                    auto* cancel = w->findChild<QPushButton*>(QStringLiteral("btnAnnuller"));
                    QVERIFY(cancel);
                    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, cancel->mapTo(w, cancel->rect().center()));
                }
            }
        });
        poll.start();
        Web::WebClient client;
        client.setTimeouts(300, 300); // only "Annuller" ends it
        Web::Request request;
        request.url = QStringLiteral("https://127.0.0.1:%1/").arg(server.port());
        const Web::Response response = client.perform(request);
        poll.stop();
        QVERIFY2(seen, qPrintable(response.failure));
        QVERIFY(!response.transferred);
        QVERIFY2(response.failure.contains(QStringLiteral("annulleret")), qPrintable(response.failure));
        QCOMPARE(m_clicks, 0);
        QCoreApplication::processEvents();
        QVERIFY(!box); // gone with the wait
    }
};

QTEST_MAIN(TestWebWait)
#include "tst_webwait.moc"
