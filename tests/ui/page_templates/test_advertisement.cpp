/*
 * Tests the advertisement page both without a web engine, by loading a made-up probe result, and
 * with the real one where the machine has it. load_advertisement() logs what the probe found and
 * sets the result that WEBENGINE_AVAILABLE() and newly made pages go by, so a ProbeScope must be
 * in place before the page is built. Whether a LogCapture is declared before or after that scope
 * decides if the probe's own lines are captured. The tests on real web content skip themselves
 * where the engine cannot run.
 */
#include "ui/page_templates/advertisement.h"

#include "tests/support/log_capture.h"
#include "tests/ui/page_templates/frame_page_test_support.h"
#include "tests/ui/page_test_support.h"
#include "ui/page_manager.h"
#include "ui/page_templates/home.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QApplication>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <unistd.h>

namespace kelta::test
{
namespace
{

// The probe's result for one test; the real one comes back afterwards.
class ProbeScope
{
public:
    // The loaded result is shared by the whole test program, so it holds for every page made until
    // the scope ends.
    explicit ProbeScope(const WebEngineProbe& probe) { load_advertisement(probe); }
    // Probes again instead of putting back a saved result. As a local of the test body, the scope
    // ends before TearDown, so this probe still sees the environment the test has set.
    ~ProbeScope() { load_advertisement(probe_webengine()); }
    // A copy's destructor would bring the real probe back while the first scope is still in use.
    ProbeScope(const ProbeScope&) = delete;
    ProbeScope& operator=(const ProbeScope&) = delete;
};

// The page's view, made by its web module.
QWebEngineView* view_of(const Advertisement& page)
{
    // Null for a degraded page, whose web_view is null.
    return qobject_cast<QWebEngineView*>(page.web_view);
}

// A failed probe: the error gives the one cause, the report lists the places looked at and what
// was found there.
const WebEngineProbe MISSING { false, QStringLiteral("programme QtWebEngineProcess introuvable: /nulle/part"),
    QStringLiteral("programme auxiliaire /nulle/part (absent)") };

// The data: address carries its content in itself, so loading it needs no network.
class AdvertisementTest : public FramePageTest
{
protected:
    void SetUp() override
    {
        // Must come first: the base SetUp unsets ADVERTISEMENT_URL and would undo the line below.
        FramePageTest::SetUp();
        env.set("ADVERTISEMENT_URL", ADDRESS);
    }

    // Opened as written: no scheme or check added.
    static constexpr auto ADDRESS = "data:text/html,<p>Publicit%C3%A9</p>";
};

TEST_F(AdvertisementTest, UnavailableEngineIsExplainedOnceToTheInstaller)
{
    struct Case
    {
        const char* name;
        QString error;
        QStringList hints;
    };
    // The hints depend on the error text: one that names libwebp, here spelled "libWebP", gets a
    // single hint about that library in place of the three general ones, so the cases expect five
    // and three lines in all.
    const std::vector<Case> cases {
        { "missing program", MISSING.error,
            { QStringLiteral("Erreur d'import détaillée: ") + MISSING.report,
                QStringLiteral("Exécutez: sudo ./scripts/install_raspberry_dependencies.sh"),
                QStringLiteral("Puis testez avec: ./scripts/test_qtwebengine.sh") } },
        { "libwebp in any case", QStringLiteral("cannot open shared object libWebP.so.7"),
            { QStringLiteral("Problème détecté avec libwebp. Exécutez: sudo ./scripts/fix_libwebp.sh") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the scope, because the lines under test are logged while ProbeScope's
        // constructor loads the result.
        LogCapture logs;
        ProbeScope probe({ false, c.error, MISSING.report });
        QStringList expected { QStringLiteral("ERROR - QtWebEngineWidgets non disponible: ") + c.error,
            QStringLiteral("ERROR - La page Advertisement ne pourra pas être utilisée sans QtWebEngine.") };
        for (const QString& hint : c.hints) {
            expected << QStringLiteral("ERROR - ") + hint;
        }
        // The full list is compared, so a line logged twice or an extra hint fails as well.
        EXPECT_EQ(logs.lines_of(QStringLiteral("Advertisement")), expected);
        EXPECT_FALSE(WEBENGINE_AVAILABLE());
    }
}

TEST_F(AdvertisementTest, ProbeLooksWhereTheEngineIsToldToLook)
{
    // The helper program is checked before the resources, so a wrong path here is the error
    // reported whatever the state of the resources.
    env.set("QTWEBENGINEPROCESS_PATH", "/nulle/part/QtWebEngineProcess");
    WebEngineProbe probe = probe_webengine();
    EXPECT_FALSE(probe.available);
    EXPECT_EQ(probe.error, QStringLiteral("programme QtWebEngineProcess introuvable: /nulle/part/QtWebEngineProcess"));

    // Any executable program serves as the helper here; the resources are missing.
    env.set("QTWEBENGINEPROCESS_PATH", "/bin/sh");
    // With a helper found, the probe goes on to the resources and names the file it misses in this
    // directory.
    env.set("QTWEBENGINE_RESOURCES_PATH", "/nulle/part");
    probe = probe_webengine();
    EXPECT_FALSE(probe.available);
    EXPECT_EQ(
        probe.error, QStringLiteral("ressources de QtWebEngine introuvables: /nulle/part/qtwebengine_resources.pak"));
    // Unlike the error, which stops at the first cause, the report has a line for each place, the
    // helper that was found included.
    EXPECT_EQ(probe.report,
        QStringLiteral(
            "programme auxiliaire /bin/sh (présent)\nressources /nulle/part/qtwebengine_resources.pak (absent)"));
}

// Run as root with its sandbox on, the engine ends the program: it is not started, unless the installer lifted
// the sandbox as the engine reads it.
TEST_F(AdvertisementTest, ProbeRefusesTheEngineAsRootWithItsSandboxOn)
{
    if (getuid() != 0 && geteuid() != 0) {
        GTEST_SKIP() << "the engine refuses root only";
    }
    // A first probe with the sandbox lifted rules out other causes: if the engine is unavailable
    // even so, it is missing here and the cases below would prove nothing about root.
    env.set("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (const WebEngineProbe lifted = probe_webengine(); !lifted.available) {
        GTEST_SKIP() << "no web engine here: " << lifted.error.toStdString();
    }
    struct Case
    {
        const char* name;
        // nullopt is a case of its own, distinct from an empty value: the first leaves the sandbox
        // on, the second lifts it.
        std::optional<QByteArray> disable_sandbox;
        QByteArray flags;
        bool available;
    };
    // Flags are matched as whole words: "--no-sandboxes" does not count as "--no-sandbox", while
    // the real flag is found even after another one.
    const std::vector<Case> cases {
        { "sandbox on", std::nullopt, "--use-fake-device-for-media-stream", false },
        { "a flag that only looks like it", std::nullopt, "--no-sandboxes --sandbox", false },
        { "sandbox lifted", QByteArray("1"), "", true },
        { "lifted by an empty value too, as the engine reads it", QByteArray(""), "", true },
        { "lifted among the engine's flags", std::nullopt, "--use-fake-device-for-media-stream --no-sandbox", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set in each round, so that neither the probe above nor the previous
        // case leaves a value behind.
        env.set("QTWEBENGINE_DISABLE_SANDBOX", c.disable_sandbox);
        env.set("QTWEBENGINE_CHROMIUM_FLAGS", c.flags);
        const WebEngineProbe probe = probe_webengine();
        EXPECT_EQ(probe.available, c.available);
        // The error must speak of root exactly when the engine is refused, so a refusal for some
        // other reason fails here too.
        EXPECT_EQ(probe.error.contains(QStringLiteral("root")), !c.available) << probe.error.toStdString();
    }
}

TEST_F(AdvertisementTest, DegradedPageIsOneRedButtonThatLeadsHome)
{
    // Loaded before the capture starts, which keeps the probe's error lines out and leaves the
    // page's own warning as the only line expected below.
    ProbeScope probe(MISSING);
    LogCapture logs;
    const auto page = make<Advertisement>();
    EXPECT_EQ(page->web_view, nullptr);
    EXPECT_EQ(page->overlay_button, nullptr);
    const QList<QPushButton*> buttons = page->findChildren<QPushButton*>();
    // Fatal on a mismatch, since first() needs a list that is not empty.
    ASSERT_EQ(buttons.size(), 1);
    QPushButton* const button = buttons.first();
    EXPECT_EQ(
        button->text(), QStringLiteral("QtWebEngine non disponible.\nVeuillez installer les dépendances système."));
    for (const char* declaration : { "background-color: #f0f0f0;", "color: #d32f2f;", "border: 2px solid #d32f2f;",
             "border-radius: 5px;", "font-size: 18px;", "padding: 20px;" }) {
        EXPECT_TRUE(button->styleSheet().contains(QLatin1String(declaration))) << declaration;
    }
    EXPECT_EQ(logs.lines_of(QStringLiteral("Advertisement")),
        QStringList { QStringLiteral("WARNING - Advertisement créé sans QtWebEngine - mode dégradé") });

    // The button gets its width from the page's layout, which is applied once the page is shown;
    // only then can it be compared with the page's 1024.
    page->resize(1024, 600);
    page->show();
    EXPECT_EQ(button->width(), 1024);
    // The click lands on the button and the key press on the page itself: two separate ways, each
    // giving one "Home". The fixture only records navigations, so the page stays usable for the
    // second.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(page.get(), Qt::Key_A);
    EXPECT_EQ(navigated_pages(), (QStringList { QStringLiteral("Home"), QStringLiteral("Home") }));
    // mid(1) drops the creation warning already checked above.
    EXPECT_EQ(logs.lines_of(QStringLiteral("Advertisement")).mid(1),
        (QStringList {
            QStringLiteral("INFO - Clic détecté sur l'overlay de l'advertisement, retour à la page d'accueil"),
            QStringLiteral("INFO - Touche clavier détectée sur l'advertisement, retour à la page d'accueil") }));
}

TEST_F(AdvertisementTest, NavigationThatFailsIsLoggedAndThePageStays)
{
    ProbeScope probe(MISSING);
    LogCapture logs;
    PageArgs a = args();
    // Both handlers have to catch this themselves, as Qt does not support exceptions passing
    // through its event delivery. Each logs its own message, so the two ways can be told apart
    // below.
    a.navigate_to = [](const QString&) { throw RuntimeError(QStringLiteral("la fenêtre n'existe plus")); };
    const std::unique_ptr<Page> page = page_class<Advertisement>().construct(a, {});
    QTest::mouseClick(page->findChild<QPushButton*>(), Qt::LeftButton);
    QTest::keyClick(page.get(), Qt::Key_Space);
    const QStringList lines = logs.lines_of(QStringLiteral("Advertisement"));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("WARNING - Erreur lors de la redirection depuis l'overlay: la fenêtre n'existe plus")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("WARNING - Erreur lors du traitement de la touche clavier: la fenêtre n'existe plus")));

    // Without a navigation operation nothing is logged.
    a.navigate_to = nullptr;
    const std::unique_ptr<Page> silent = page_class<Advertisement>().construct(a, {});
    // Counted after the second page is built, because building a degraded page logs a warning of
    // its own.
    const qsizetype before = logs.lines().size();
    QTest::keyClick(silent.get(), Qt::Key_Space);
    QTest::mouseClick(silent->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_EQ(logs.lines().size(), before);
}

// The inactivity timer's way to the page, and a touch's way back, in the kiosk's window.
TEST_F(AdvertisementTest, KioskWindowGoesHomeOnATouch)
{
    JourneysDir::get();
    env.set("ENV", "dev");
    // Journey and registry hold "Home" alone. The advertisement reaches the manager as a separate
    // page class, yet is listed among its pages under its own name.
    write_default_journey({ QStringLiteral("Home") });
    PageRegistry registry;
    _register(registry, QStringLiteral("default"), page_class<Home>());
    PageManager manager(state, registry, advertisement_page_class());
    manager.show();
    ASSERT_TRUE(manager.pages().contains(QStringLiteral("Advertisement")));
    // Called directly in place of the inactivity timer, so the test does not wait for it.
    manager.navigate_to(QStringLiteral("Advertisement"));
    auto* advertisement = qobject_cast<Advertisement*>(manager.current_page());
    ASSERT_NE(advertisement, nullptr);
    // With an engine the touch falls on the overlay, without one on the degraded page's only
    // button, so the test runs on either kind of machine.
    QPushButton* const touched
        = advertisement->overlay_button ? advertisement->overlay_button : advertisement->findChild<QPushButton*>();
    QTest::mouseClick(touched, Qt::LeftButton);
    EXPECT_EQ(manager.current_page()->page_name(), QStringLiteral("Home"));
}

class AdvertisementWebTest : public AdvertisementTest
{
protected:
    void SetUp() override
    {
        AdvertisementTest::SetUp();
        // Skipping in SetUp keeps the test body from running, so the tests below may count on a
        // real view; TearDown still runs.
        if (!probe_webengine().available) {
            GTEST_SKIP() << "no web engine here: " << probe_webengine().error.toStdString();
        }
    }
};

TEST_F(AdvertisementWebTest, OverlayCoversTheContentAndATouchLeadsHome)
{
    const auto page = make<Advertisement>();
    ASSERT_NE(view_of(*page), nullptr);
    ASSERT_NE(page->overlay_button, nullptr);
    // The engine loads asynchronously, so the address is polled for instead of read once.
    EXPECT_EVENTUALLY_EQ(view_of(*page)->url(), QUrl(QString::fromLatin1(ADDRESS)));
    // The second size shows that the overlay follows the page when it is resized, not only when it
    // is first shown.
    for (const QSize size : { QSize(1024, 600), QSize(1920, 1080) }) {
        page->resize(size);
        page->show();
        EXPECT_EVENTUALLY_EQ(page->overlay_button->geometry(), QRect(QPoint(0, 0), size));
        // childAt() gives the topmost child at the page's centre; with the web view on top, the
        // content would take the touch and the page would never lead home.
        EXPECT_EQ(page->childAt(size.width() / 2, size.height() / 2), page->overlay_button);
    }
    QTest::mouseClick(page->overlay_button, Qt::LeftButton);
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Home") });
    // A showing reloads nothing.
    QSignalSpy loads(view_of(*page), &QWebEngineView::loadStarted);
    // The spy is created after the first load, so it counts only what this call starts.
    page->refresh_ui();
    EXPECT_EQ(loads.count(), 0);
}

TEST_F(AdvertisementWebTest, EmptyAddressLoadsNothing)
{
    env.set("ADVERTISEMENT_URL", "");
    // Made after the variable is replaced, so the page does not take the address from SetUp.
    const auto page = make<Advertisement>();
    EXPECT_TRUE(view_of(*page)->url().isEmpty());
}

// Asked for notifications and the location, the content hears a refusal at once.
TEST_F(AdvertisementWebTest, ContentIsRefusedNotificationsAndLocation)
{
    const auto page = make<Advertisement>();
    page->resize(400, 300);
    page->show();
    // The script reports through the document's title, which the view can read back. The localhost
    // base makes the content a secure context, which these browser interfaces require; nothing is
    // fetched from it.
    view_of(*page)->setHtml(
        QStringLiteral("<script>"
                       "Notification.requestPermission().then(p => { document.title += ' notif:' + p; });"
                       "navigator.geolocation.getCurrentPosition(() => { document.title += ' geo:ok'; },"
                       " e => { document.title += ' geo:' + e.code; });"
                       "</script>"),
        QUrl(QStringLiteral("http://localhost/")));
    // Waits for both answers, in whichever order they come and whatever they say; a permission
    // granted by mistake then fails at the checks below and not as a timeout.
    EXPECT_EVENTUALLY_WITHIN(view_of(*page)->title().contains(QStringLiteral("notif"))
            && view_of(*page)->title().contains(QStringLiteral("geo")),
        10000);
    EXPECT_TRUE(view_of(*page)->title().contains(QStringLiteral("notif:denied")));
    // 1 is the refusal of the geolocation API.
    EXPECT_TRUE(view_of(*page)->title().contains(QStringLiteral("geo:1")));
}

// Asked for the camera and microphone, the content is refused; a download it starts is cancelled before anyone
// else hears of it; a window it opens is never made.
TEST_F(AdvertisementWebTest, ContentIsRefusedDevicesDownloadsAndWindows)
{
    const auto page = make<Advertisement>();
    page->resize(400, 300);
    page->show();
    std::vector<QWebEngineDownloadRequest::DownloadState> downloads;
    // Qt calls slots in the order they were connected. The page connected its own while it was
    // being made, so this one runs after it and keeps the state the page left the download in.
    QObject::connect(view_of(*page)->page()->profile(), &QWebEngineProfile::downloadRequested, page.get(),
        [&](QWebEngineDownloadRequest* download) { downloads.push_back(download->state()); });
    // Taken before the content loads, so that a window opened by the script stands out in the
    // comparison at the end.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // The script tries all three at once. The file is a blob made in the page, so the download
    // needs no server, and the script clicks the link itself.
    view_of(*page)->setHtml(
        QStringLiteral(
            "<a id='file' download='file.bin'>file</a><script>"
            "navigator.mediaDevices.getUserMedia({ audio: true, video: true })"
            ".then(() => { document.title += ' media:ok'; }, e => { document.title += ' media:' + e.name; });"
            "window.open('about:blank');"
            "const link = document.getElementById('file');"
            "link.href = URL.createObjectURL(new Blob(['abc']));"
            "link.click();"
            "</script>"),
        QUrl(QStringLiteral("http://localhost/")));
    EXPECT_EVENTUALLY_WITHIN(view_of(*page)->title().contains(QStringLiteral("media")) && !downloads.empty(), 10000);
    // The error's name matters: NotAllowedError is a refusal, whereas a machine without the
    // devices could answer NotFoundError.
    EXPECT_TRUE(view_of(*page)->title().contains(QStringLiteral("media:NotAllowedError")))
        << view_of(*page)->title().toStdString();
    // Exactly one download is expected, and the index below depends on it.
    ASSERT_EQ(downloads.size(), 1U);
    EXPECT_EQ(downloads[0], QWebEngineDownloadRequest::DownloadCancelled);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        EXPECT_TRUE(windows.contains(window)) << window->metaObject()->className();
    }
    // A window asked for by the content could also turn up as a second view inside the page, which
    // the list of top-level widgets would not show.
    EXPECT_EQ(page->findChildren<QWebEngineView*>().size(), 1);
}

} // namespace
} // namespace kelta::test
