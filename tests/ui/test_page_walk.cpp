// Every page of each edition's journey, as the page manager builds them for that edition, shown one after the other
// full screen on a kiosk screen (the offscreen screen of the test's size, SCREEN_RES its class), in French and in
// English, with the application font that the program sets from the edition's theme: every page of the journey is
// built, no text shows a missing translation ("[key]"), every picture that a widget names exists and shows on what
// lies behind it, the text of every label and button stands whole in the box it is drawn in (wrapped or not, in width
// and in height), the keys or tiles of a grid are equal, no control stands out of the rounded frame it lies in, every
// page takes exactly the screen and every button and input lies on it, whole and apart from the others. After each
// page the start page is shown again and checked the same way, as the next customer meets it. With KELTA_SHOTS_DIR
// set, each page is also written there as <size>/<edition>/<language>/<page>.png.

#include "tests/ui/page_templates/kiosk_pages_fixture.h"

#include "customer_profiles_config.h"
#include "src/config/paths.h"
#include "tests/support/picture_reads.h"
#include "tests/support/qt_print.h"
#include "ui/customer_journeys.h"
#include "ui/design_manager.h"
#include "ui/shared_components/btn_language.h"
#include "ui/startup.h"
#include "ui/theme/theme_value.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPixmapCache>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace kelta::test
{
namespace
{

const QString HOME = QStringLiteral("Home");

// The pictures that the template pages name in an edition's asset folder, whatever its theme says; a missing one
// leaves an empty picture on screen and no error anywhere.
const QStringList TEMPLATE_PAGE_PICTURES {
    QStringLiteral("logo/logo.png"), // page header, start, end and help pages
    QStringLiteral("sav.png"), // help button
    QStringLiteral("depot.png"), // action page, drop-off
    QStringLiteral("retrait.png"), // action page, collection
    QStringLiteral("casier.png"), // locker list and opening page
    QStringLiteral("lock_screen.png"), // lock page
};

// The pictures that the vantrel pages name in their asset folder.
const QStringList VANTREL_PICTURES { QStringLiteral("touch_to_start.png"), // start page
    QStringLiteral("background_1280x800.png"), QStringLiteral("background_1024x600.png"),
    // drop-off check, one per language of the walk
    QStringLiteral("check_dropoff_fr.png"), QStringLiteral("check_dropoff_en.png"),
    // door-open pages
    QStringLiteral("locker_open.png"), QStringLiteral("locker_dropoff.png") };

// `names` in the asset folder `folder`, as paths under ui/assets/img/.
QStringList in_folder(const char* folder, const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names) {
        paths << QLatin1String(folder) + QLatin1Char('/') + name;
    }
    return paths;
}

struct Edition
{
    const char* company;
    // The journey built: the profile's own, or one that the registry holds and no profile selects.
    const char* journey;
    // Pictures under ui/assets/img/ that the edition's own pages name in code, beside the template pages' ones: label
    // pictures (QPixmap) and pictures of style sheets, which no widget check sees.
    QStringList pictures = {};
};

const std::vector<Edition> EDITIONS {
    { "default", "default" },
    { "dovrin", "dovrin" },
    { "harrowby", "harrowby" },
    { "kemberlow", "kemberlow" },
    // The jossamer profile names the default journey; its own journey is built with its theme all the same.
    { "jossamer", "jossamer" },
    { "trenmor", "trenmor" },
    { "ostravel", "ostravel",
        in_folder("ostravel",
            { "one.png", "two.png", "three.png", "four.png", "five.png", "smartphone3.png", "keycar.png", "locker.png",
                "check.png", "cross.png", "phone.png" }) },
    { "mirvelle", "mirvelle",
        in_folder("mirvelle",
            { "background_1024x600.png", "background_1280x800.png", "customer_icon.png", "employee_icon.png",
                "phone.png" }) },
    { "vorrel", "vorrel", in_folder("vorrel", { "good.png", "medium.png", "bad.png" }) },
    { "belltrove", "belltrove", in_folder("belltrove", { "broyage.png", "salles.png", "entreprises.png" }) },
    { "yarrowick", "yarrowick", { "car.png", "bike.png" } },
    { "plaxon", "plaxon" },
    { "dunstaval", "dunstaval" },
    { "tollaby", "tollaby" },
    { "wenholt", "wenholt" },
    { "pirrowen", "pirrowen", in_folder("pirrowen", { "action.png", "booking.png", "booking_qr_code.png" }) },
    { "tibbard", "tibbard" },
    { "vantrel", "vantrel", in_folder("vantrel", VANTREL_PICTURES) },
    { "vantrelcity", "vantrelcity", in_folder("vantrelcity", VANTREL_PICTURES) },
};

class PageWalk : public KioskPagesTest
{
protected:
    void SetUp() override
    {
        KioskPagesTest::SetUp();
        m_font = QApplication::font();
        // The journeys as they ship.
        JourneysDir::get().make_empty();
        const QDir shipped(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/journeys"));
        for (const QString& file : shipped.entryList({ QStringLiteral("*_journey.json") }, QDir::Files)) {
            QFile source(shipped.filePath(file));
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            JourneysDir::get().write(file, source.readAll());
        }
        // Full screen, as a kiosk runs: the window takes the whole screen of the test. A production kiosk with a
        // scanner: the code pages say that a code may be scanned.
        env.set("ENV", "prod");
        env.set("QRCODE", "1");
        env.set("SCREEN_RES", QByteArray::number(QGuiApplication::primaryScreen()->size().width()));
        env.set("LANGUAGES", "fr,Français;en,English");
        env.set("MIN_CODE_LENGTH", "6");
        // More cells than one page of the locker list holds, so that it is full and pages on, and a tile of each
        // last action beside tiles of cells never used.
        give_cells({ 1, 2, 3, 4, 5, 6, 7 });
        const char* actions[] = { "dropoff", "checkout", "registered" };
        for (int cell = 2; cell <= 4; ++cell) {
            database().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity (reference, lockersystem, "
                                              "cellnumber, eventname, eventdate) VALUES (?, 1, ?, ?, ?)"),
                { QStringLiteral("walk-%1").arg(cell), qint64(cell), QString::fromLatin1(actions[cell - 2]),
                    kiosk_now() });
        }
    }

    void TearDown() override
    {
        KioskPagesTest::TearDown();
        QApplication::setFont(m_font);
    }

    // The edition's window over the program's page tables, under the application font of its theme. A journey that the
    // edition's profile does not name is built in its place: the profile's journey name then stands for it, with the
    // journey's own table.
    PageManager& build(const Edition& edition)
    {
        env.set("COMPANY", edition.company);
        const QString journey = QString::fromLatin1(edition.journey);
        const QString named = customer_profile(QString::fromLatin1(edition.company)).JOURNEY;
        set_application_font(
            theme()[customer_profile(QString::fromLatin1(edition.company)).THEME][QStringLiteral("settings")]);
        registry = PAGES_BY_JOURNEY();
        if (named != journey) {
            file_journey_as(journey, named);
        }
        manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
        manager->show();
        return *manager;
    }

    // Shows `page` and paints the window.
    void show(const QString& page)
    {
        manager->navigate_to(page);
        QApplication::processEvents();
    }

    // Shows `page`; the picture of the screen.
    QImage picture(const QString& page)
    {
        show(page);
        return manager->grab().toImage();
    }

    // A customer's tap on the start page's button of `language`.
    void choose_language_on_home(const QString& language) const
    {
        ASSERT_EQ(shown(), HOME);
        for (BtnLanguage* button : manager->current_page()->findChildren<BtnLanguage*>()) {
            if (button->code == language) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
        ASSERT_EQ(app_state().language(), language);
    }

    // The page on show takes the whole screen, and a finger reaches each of its controls there.
    void expect_whole_on_screen() const
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const Page& shown = *manager->current_page();
        EXPECT_EQ(manager->geometry(), screen);
        // The screen's size, but where the page's written maximum is less: the two-part code pages stay 1000 high
        // on the largest screen.
        EXPECT_EQ(shown.size(), screen.size().boundedTo(shown.maximumSize()));
        EXPECT_PRED2([](const QRect& outer, const QRect& inner) { return outer.contains(inner); },
            QRect(QPoint(0, 0), screen.size()), shown.geometry());
        // What the page's fixed sizes add up to fits the screen.
        EXPECT_LE(shown.minimumSizeHint().width(), screen.width());
        EXPECT_LE(shown.minimumSizeHint().height(), screen.height());
        EXPECT_EQ(unreachable_controls(shown, screen).join(QLatin1Char('\n')).toStdString(), std::string());
    }

    static void keep(const QImage& image, const Edition& edition, const char* language, const QString& page)
    {
        const QString dir = qEnvironmentVariable("KELTA_SHOTS_DIR");
        if (dir.isEmpty()) {
            return;
        }
        const QSize size = QGuiApplication::primaryScreen()->size();
        const QString folder = QStringLiteral("%1/%2x%3/%4/%5")
                                   .arg(dir)
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(QLatin1String(edition.company), QLatin1String(language));
        QDir().mkpath(folder);
        image.save(folder + QLatin1Char('/') + page + QStringLiteral(".png"));
    }

private:
    QFont m_font;
};

TEST_F(PageWalk, EachEditionHasEveryPictureItsPagesName)
{
    for (const Edition& edition : EDITIONS) {
        for (const QString& picture : in_folder(edition.company, TEMPLATE_PAGE_PICTURES) + edition.pictures) {
            EXPECT_TRUE(QFileInfo::exists(QStringLiteral("ui/assets/img/") + picture))
                << edition.company << " " << picture.toStdString();
        }
    }
    for (const char* language : { "fr", "en" }) {
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral("ui/assets/img/flags/%1.png").arg(QLatin1String(language))));
    }
}

TEST_F(PageWalk, EveryPageShowsItsTextsAndPicturesOnThisScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    for (const Edition& edition : EDITIONS) {
        SCOPED_TRACE(edition.company);
        QStringList journey;
        for (const char* language : { "fr", "en" }) {
            // Built in the first language; each round ends on Home, where the next language is chosen.
            if (manager) {
                choose_language_on_home(QString::fromLatin1(language));
            } else {
                app_state().set_language(QString::fromLatin1(language));
                build(edition);
                journey = customer_journeys().at(QString::fromLatin1(edition.journey))->pages;
                // Every page of the journey was built: none failed on a theme key, a picture or a setting.
                EXPECT_EQ(manager->page_names(), journey);
            }
            PageManager& window = *manager;
            for (const QString& page : journey) {
                SCOPED_TRACE(page.toStdString() + " " + language);
                if (page == QStringLiteral("Lockers")) {
                    // The cells of a badge holder, as a badge read leaves them (the start page forgets them).
                    identify_badge_holder();
                }
                if (page != HOME) {
                    // A collection, chosen after the start page, which forgets the action.
                    app_state().set_action(QStringLiteral("checkout"));
                }
                const QImage image = picture(page);
                keep(image, edition, language, page);
                EXPECT_EQ(image.size(), screen);
                expect_whole_on_screen();
                // Each text fits the box it is drawn in, each key or tile is the size of its equals, no control
                // stands out of the rounded frame it lies in, and each picture shows on what lies behind it.
                const Page& shown = *window.pages().at(page);
                EXPECT_EQ(clipped_texts(shown).join(QLatin1Char('\n')).toStdString(), std::string());
                EXPECT_EQ(unequal_grid_buttons(shown).join(QLatin1Char('\n')).toStdString(), std::string());
                EXPECT_EQ(controls_standing_out(shown).join(QLatin1Char('\n')).toStdString(), std::string());
                EXPECT_EQ(hidden_pictures(window, image).join(QLatin1Char('\n')).toStdString(), std::string());
                QStringList missing = missing_translations(window);
                if (QString::fromLatin1(edition.journey).startsWith(QStringLiteral("vantrel"))
                    && page == QStringLiteral("Lockers")) {
                    // The vantrel tile of a cell without a last action shows "[None]" as written; the walk's holder's
                    // cells have none.
                    missing.removeAll(QStringLiteral("[None]"));
                }
                EXPECT_EQ(missing.join(QLatin1Char('\n')).toStdString(), std::string());
                EXPECT_EQ(missing_pictures(window).join(QLatin1Char('\n')).toStdString(), std::string());
                if (page != HOME) {
                    SCOPED_TRACE("Home after it");
                    show(HOME);
                    expect_whole_on_screen();
                }
            }
        }
        manager.reset();
    }
}

// Once a page was shown, showing it again reads no picture file, even after Qt's pixmap cache let go of every
// picture (as its timer does after 30 s): the pages stay in the window, styled, and no refresh names a picture
// that Qt would have to look up again.
TEST_F(PageWalk, NoPageReadsAPictureFileAgainOnceShown)
{
    for (const Edition& edition : EDITIONS) {
        SCOPED_TRACE(edition.company);
        OwnPicturesScope pictures(ROOT_DIR());
        ASSERT_TRUE(pictures.reads().watching());
        build(edition);
        const QStringList journey = customer_journeys().at(QString::fromLatin1(edition.journey))->pages;
        std::map<QString, int> read;
        for (int round = 0; round < 2; ++round) {
            for (const QString& page : journey) {
                if (page == QStringLiteral("Lockers")) {
                    identify_badge_holder();
                }
                if (page != HOME) {
                    app_state().set_action(QStringLiteral("checkout"));
                }
                picture(page);
            }
            picture(HOME);
            // The first round is each page's first showing, where Qt styles it.
            for (const auto& [name, times] : pictures.reads().take()) {
                read[name] += round > 0 ? times : 0;
            }
            QPixmapCache::clear();
        }
        QStringList names;
        for (const auto& [name, times] : read) {
            if (times > 0) {
                names << QStringLiteral("%1 (%2)").arg(name).arg(times);
            }
        }
        EXPECT_EQ(names.join(QStringLiteral(", ")).toStdString(), std::string());
        manager.reset();
    }
}

} // namespace
} // namespace kelta::test
