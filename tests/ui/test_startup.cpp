// The program's start-up, run as the real executable in a clean environment, over a test database that holds
// the kiosk's row (start-up builds the badge worker, whose controller reads it).
#include "customer_profiles_config.h"
#include "src/errors/base_errors.h"
#include "tests/support/log_capture.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_database.h"
#include "tests/ui/shipped_journeys.h"
#include "ui/customer_journeys.h"
#include "ui/page_registry.h"
#include "ui/theme/theme_package.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace
{

struct Outcome
{
    // Stays -1 for a run that did not exit normally, so a crash can match neither 0 nor 1 in the
    // tests.
    int exit_code = -1;
    QString out;
    QString err;
    QString log_files;
};

// The database of every run of this test program.
const kelta::test::TestDatabase& kiosk_database()
{
    // Created on the first call and kept until the test program ends, so the runs share one
    // database and the kiosk's row is inserted once.
    static const std::unique_ptr<kelta::test::TestDatabase> database = [] {
        auto created = std::make_unique<kelta::test::TestDatabase>();
        created->execute(
            QStringLiteral("INSERT INTO tarnelbkg_lockersystem VALUES (1, 'LS-1', 'Kiosk', 0, '', 0, 0, 7)"));
        return created;
    }();
    return *database;
}

// One run of the program in a directory of its own: home, runtime directory and logs.
class ProgramRun
{
public:
    ProgramRun()
    {
        QDir(dir.path()).mkpath(QStringLiteral("runtime"));
        // Leaves the runtime directory to its owner alone, which is what the XDG rules ask of
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QProcessEnvironment outer = QProcessEnvironment::systemEnvironment();
        // The environment starts empty and takes over just these variables, so settings of the
        // machine do not reach the program. One that is unset outside stays unset here instead of
        // becoming empty.
        for (const char* name : { "PATH", "LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS" }) {
            if (outer.contains(QString::fromLatin1(name))) {
                env.insert(QString::fromLatin1(name), outer.value(QString::fromLatin1(name)));
            }
        }
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LOG_PATH"), dir.filePath(QStringLiteral("log")));
        // What every kiosk's .env gives the pages: the screen class and the shortest code.
        env.insert(QStringLiteral("LANGUAGES"), QStringLiteral("fr,Français"));
        env.insert(QStringLiteral("SCREEN_RES"), QStringLiteral("1024"));
        env.insert(QStringLiteral("MIN_CODE_LENGTH"), QStringLiteral("6"));
        env.insert(QStringLiteral("IDLE_TIME"), QStringLiteral("30"));
        // The program runs in its temporary directory, so the shipped journeys have to be named by
        // a path built from KELTA_SOURCE_DIR.
        env.insert(QStringLiteral("KELTA_JOURNEYS_DIR"),
            qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/journeys"));
        const kelta::test::TestDatabase& database = kiosk_database();
        env.insert(QStringLiteral("USERDB"), database.server().user);
        env.insert(QStringLiteral("PASSWORDDB"), database.server().password);
        env.insert(QStringLiteral("HOSTDB"), database.server().host);
        env.insert(QStringLiteral("DATABASE"), database.name());
    }

    void start(QProcess& process) const
    {
        // The environment is handed over at this point, so changes to env must be made before
        // start() and do not reach a program already running.
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(KELTA_PROGRAM), {});
        // An ASSERT leaves only this function. The failure is recorded, but the caller goes on
        // with its next statement.
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    QString log_files() const
    {
        QString text;
        for (const char* name : { "main.log", "errors.log" }) {
            QFile file(dir.filePath(QStringLiteral("log/") + QString::fromLatin1(name)));
            // A log file that cannot be opened adds nothing, so a run that ended before it wrote
            // logs gives an empty text.
            if (file.open(QIODevice::ReadOnly)) {
                text += QString::fromUtf8(file.readAll());
            }
        }
        return text;
    }

    // Removed with its content when the object is destroyed, so the logs have to be read while the
    // ProgramRun is alive.
    QTemporaryDir dir;
    QProcessEnvironment env;
};

class StartupTest : public ::testing::Test, protected ProgramRun
{
protected:
    // The directory is made in the ProgramRun constructor, where ASSERT cannot be used, so its
    // validity is checked here before a test relies on it.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Runs the program to its end.
    Outcome run()
    {
        QProcess process;
        start(process);
        EXPECT_TRUE(process.waitForFinished(60000));
        // A crash becomes -1 whatever code the process reports. The log files are read here too,
        // after the wait for the program's end.
        return Outcome { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()),
            log_files() };
    }

    static QStringList lines_with(const QString& text, const QString& part)
    {
        QStringList kept;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (line.contains(part)) {
                kept << line;
            }
        }
        return kept;
    }
};

TEST_F(StartupTest, CompanyUnsetOrEmptyEndsWithOneErrorLine)
{
    // The outer optional tells the two cases apart: no value removes the variable, while a value
    // holding an empty string sets it to empty. Both must end the same way.
    for (const std::optional<QString>& company : { std::optional<QString>(), std::optional<QString>(QString()) }) {
        SCOPED_TRACE(company ? "empty" : "unset");
        if (company) {
            env.insert(QStringLiteral("COMPANY"), *company);
        } else {
            env.remove(QStringLiteral("COMPANY"));
        }
        const Outcome result = run();
        EXPECT_EQ(result.exit_code, 0);
        const QStringList errors = lines_with(result.out, QStringLiteral(" - ERROR - "));
        // ASSERT rather than EXPECT, because errors[0] is read next and an empty list has no such
        // element.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].endsWith(
            QStringLiteral(" - main - ERROR - La variable d'environnement 'COMPANY' n'est pas définie.")));
        EXPECT_TRUE(lines_with(result.out, QStringLiteral("Démarrage de l'application")).isEmpty());
    }
}

TEST_F(StartupTest, UnknownCompanyIsReportedOnStandardErrorOnly)
{
    // Each name differs from the known "default" by letter case or a leading blank, so the lookup
    // may neither fold case nor trim.
    for (const char* company : { "Default", "DEFAULT", " default" }) {
        SCOPED_TRACE(company);
        env.insert(QStringLiteral("COMPANY"), QString::fromLatin1(company));
        const Outcome result = run();
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_TRUE(result.err.contains(QStringLiteral("'%1'").arg(QString::fromLatin1(company))));
        // Standard output and the log files are searched together, so an error record in either
        // would show. The name itself is expected on standard error.
        EXPECT_TRUE(lines_with(result.out + result.log_files, QStringLiteral(" - ERROR - ")).isEmpty());
        EXPECT_TRUE(lines_with(result.out, QStringLiteral("Démarrage de l'application")).isEmpty());
    }
}

TEST_F(StartupTest, ThemeThatDoesNotExistEndsWithOneErrorLine)
{
    env.insert(QStringLiteral("COMPANY"), QStringLiteral("ristane"));
    const Outcome result = run();
    // This company has a profile and only its theme is absent, so the program logs the error and
    // exits with 0, whereas an unknown company ends with 1.
    EXPECT_EQ(result.exit_code, 0);
    const QStringList errors = lines_with(result.out, QStringLiteral(" - ERROR - "));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(
        errors[0].contains(QStringLiteral(" - main - ERROR - Thème 'ristane' inaccessible: clé 'ristane' manquante.")));
    EXPECT_TRUE(lines_with(result.out, QStringLiteral("Démarrage de l'application")).isEmpty());
}

TEST_F(StartupTest, IdleTimeThatIsNoWholeNumberStopsTheStart)
{
    env.insert(QStringLiteral("COMPANY"), QStringLiteral("default"));
    // Covers unset, empty, a fraction and letters. A sign and surrounding blanks are no obstacle:
    // the start with the default company uses " +30 " and must succeed.
    for (const std::optional<QString>& idle : { std::optional<QString>(), std::optional<QString>(QString()),
             std::optional<QString>(QStringLiteral("1.5")), std::optional<QString>(QStringLiteral("abc")) }) {
        SCOPED_TRACE(idle ? idle->toStdString() : "unset");
        if (idle) {
            env.insert(QStringLiteral("IDLE_TIME"), *idle);
        } else {
            env.remove(QStringLiteral("IDLE_TIME"));
        }
        const Outcome result = run();
        EXPECT_EQ(result.exit_code, 1);
        // Either wording will do: one that names the variable, or one from the conversion to an
        // integer.
        EXPECT_TRUE(result.err.contains(QStringLiteral("IDLE_TIME")) || result.err.contains(QStringLiteral("int()")));
        EXPECT_TRUE(lines_with(result.out, QStringLiteral("Démarrage de l'application")).isEmpty());
    }
}

// The badge worker is built while the components load; without the kiosk's database no window opens.
TEST_F(StartupTest, UnreachableDatabaseStopsTheStart)
{
    env.insert(QStringLiteral("COMPANY"), QStringLiteral("default"));
    // Replaces the name set by the constructor while server, user and password stay valid, so the
    // missing database is what stops the start.
    env.insert(QStringLiteral("DATABASE"), QStringLiteral("kelta_no_such_database"));
    const Outcome result = run();
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("Cannot connect to database with given configuration.")))
        << result.err.toStdString();
    EXPECT_TRUE(lines_with(result.out, QStringLiteral("Démarrage de l'application")).isEmpty());
}

TEST_F(StartupTest, DefaultCompanyStartsTheKioskWithItsTheme)
{
    env.insert(QStringLiteral("COMPANY"), QStringLiteral("default"));
    env.insert(QStringLiteral("IDLE_TIME"), QStringLiteral(" +30 "));
    QProcess process;
    start(process);
    const QString building
        = QStringLiteral("Page_Manager - INFO - Démarrage de l'initialisation des pages avec le journey: default");
    QString out;
    const QDeadlineTimer deadline(60000);
    // The program keeps running once started, so its output is gathered until the line appears, 60
    // seconds pass or the process ends. The search covers all text so far, because a line may
    // arrive in pieces.
    while (!out.contains(building) && !deadline.hasExpired() && process.state() == QProcess::Running) {
        process.waitForReadyRead(1000);
        out += QString::fromUtf8(process.readAllStandardOutput());
    }
    // Checked before the kill below: the program must have reached the building of its pages
    // without ending by itself.
    EXPECT_EQ(process.state(), QProcess::Running);
    EXPECT_TRUE(out.contains(
        QStringLiteral("main - INFO - Démarrage de l'application pour la compagnie default (thème: default)")));
    EXPECT_TRUE(out.contains(building));
    process.kill();
    process.waitForFinished(10000);
}

// The one profile on the default journey whose theme the table does not hold.
const QString MISSING_THEME_PROFILE = QStringLiteral("ristane");
// The pages of the default journey that read a section which the themes of its editions leave out, with
// that section: with such a theme the page is left out.
const std::map<QString, QString> PAGES_LEFT_OUT { { "Miles", "miles" }, { "Check_anomalies", "check_anomalies" } };

// Used in two ways: as a part of the raw output, to know when to stop a program, and as a whole
// record in the checks afterwards. It must therefore match the complete record, logger name and
// level included.
const QString HOME_SHOWN = QStringLiteral("Page_Manager - INFO - Navigation réussie vers la page 'Home'");
const QString HOME_MISSING = QStringLiteral("Navigation impossible : la page 'Home' n'existe pas");

// One profile's start, read until Home is shown or cannot be.
struct ProfileStart
{
    QString company;
    QString theme;
    // Declared before the process, so the process is destroyed first and its directory is removed
    // after it.
    ProgramRun program;
    QProcess process;
    QString out;
    // Set once the process has ended or could not be started. It is still false for a program that
    // the common time limit cut off.
    bool over = false;
};

// Starts every program, a few at a time, and ends each once Home is shown or cannot be.
void run_starts(std::vector<std::unique_ptr<ProfileStart>>& starts)
{
    // Between two and four programs run at once: one core gives 2, three give 3 and sixteen give
    // 4.
    const int parallel = std::clamp(QThread::idealThreadCount(), 2, 4);
    // Also the context object of the connections below. They are dropped when it is destroyed, so
    // no lambda can run later with references to the locals of this function.
    QEventLoop loop;
    std::size_t next = 0;
    int running = 0;
    // Declared before it gets its body because end and start_more call each other: an ended
    // program makes room for the next one.
    std::function<void()> start_more;
    const auto end = [&](ProfileStart& start) {
        // Counts each start out once, so running cannot drop twice for the same program.
        if (start.over) {
            return;
        }
        start.over = true;
        start.out += QString::fromUtf8(start.process.readAllStandardOutput());
        --running;
        start_more();
    };
    start_more = [&] {
        // With 29 starts and room for four, the first call starts four and each end starts one
        // more. Both counters move before the program is started, because a failed start can come
        // back here through end while start() is still waiting, and must not take the same entry
        // again.
        while (running < parallel && next < starts.size()) {
            ProfileStart& start = *starts[next++];
            ++running;
            QObject::connect(&start.process, &QProcess::readyReadStandardOutput, &loop, [&start] {
                start.out += QString::fromUtf8(start.process.readAllStandardOutput());
                if (start.out.contains(HOME_SHOWN) || start.out.contains(HOME_MISSING)) {
                    // The kill does not end the entry itself. It leads to the finished signal,
                    // which calls end and frees the place.
                    start.process.kill();
                }
            });
            QObject::connect(&start.process, &QProcess::finished, &loop, [&start, &end] { end(start); });
            QObject::connect(&start.process, &QProcess::errorOccurred, &loop, [&start, &end](QProcess::ProcessError e) {
                // A program that could not be started sends no finished signal, so it is ended
                // here. Other errors, such as the crash reported after a kill, are left to
                // finished.
                if (e == QProcess::FailedToStart) {
                    end(start);
                }
            });
            start.program.start(start.process);
        }
        // The loop above has filled every free place, so zero running programs means that none is
        // left to start either.
        if (running == 0) {
            loop.quit();
        }
    };
    // Started from inside the event loop because quit() has no effect before exec(): with an empty
    // list, start_more would quit at once and the loop would then run on to the time limit.
    QTimer::singleShot(0, &loop, start_more);
    // One limit of 180 seconds for all programs together, not for each.
    QTimer::singleShot(180000, &loop, &QEventLoop::quit);
    loop.exec();
    for (const auto& start : starts) {
        // Read before the kill, since waiting for the process can deliver its finished signal and
        // set the flag.
        EXPECT_TRUE(start->over) << start->company.toStdString() << " still running";
        start->process.kill();
        start->process.waitForFinished(10000);
    }
}

// The pages of the journey: each built, or left out for the section that it reads and the theme does
// not hold; Home shown. A journey whose page set names a page the program does not have yet builds none.
void expect_pages_built(const QStringList& records, const kelta::ThemeValue& theme)
{
    static const QRegularExpression unknown_page(QStringLiteral("Page inconnue '([^']+)' pour journey 'default'"));
    const QString page_failure = QStringLiteral("Page_Manager - ERROR - Erreur lors de l'initialisation de la page ");
    bool page_set_short = false;
    // Goes by index because a page failure spans three records: the page, then the error type,
    // then the message.
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QString& record = records[i];
        if (record.startsWith(QStringLiteral("Page_Manager - ERROR - Erreur lors de l'initialisation des pages : "))) {
            const auto match = unknown_page.match(record);
            ASSERT_TRUE(match.hasMatch()) << record.toStdString();
            // The name is taken from the log and looked up again in the test's own page table. It
            // must be unknown there too, so the log cannot excuse a page that exists.
            EXPECT_THROW(kelta::resolve_page(match.captured(1), QStringLiteral("default")), kelta::KeyError)
                << match.captured(1).toStdString();
            page_set_short = true;
        } else if (record.startsWith(page_failure)) {
            // What follows the fixed text is the page with a colon: "Miles:" becomes "Miles".
            QString page = record.mid(page_failure.size());
            page.chop(1); // the closing ":"
            const auto left_out = PAGES_LEFT_OUT.find(page);
            // value() gives an empty string past the end, so a log cut short makes the comparison
            // fail instead of reading out of range.
            const QString type = records.value(i + 1);
            // All four conditions must hold. For Miles: the page is in the table, the theme has no
            // "miles" section, the type is KeyError and the message is 'miles'. The same error
            // with a theme that has the section is a failure.
            EXPECT_TRUE(left_out != PAGES_LEFT_OUT.end() && !theme.contains(left_out->second)
                && type == QStringLiteral("Page_Manager - ERROR -   Type d'erreur: KeyError")
                && records.value(i + 2)
                    == QStringLiteral("Page_Manager - ERROR -   Message: '%1'").arg(left_out->second))
                << record.toStdString() << "\n"
                << type.toStdString() << "\n"
                << records.value(i + 2).toStdString();
        } else {
            EXPECT_FALSE(record.startsWith(
                QStringLiteral("Page_Manager - ERROR - Erreur lors du rafraîchissement de l'interface")))
                << record.toStdString();
        }
    }
    // Home is not required when the page set named an unknown page, since no page is built then.
    if (!page_set_short) {
        EXPECT_TRUE(records.contains(HOME_SHOWN));
    }
}

TEST(StartupOfProfiles, EveryDefaultJourneyProfileBuildsItsPagesAndShowsHome)
{
    // Loaded here from the source tree so that the test can tell which sections each theme lacks.
    const kelta::ThemePackage themes
        = kelta::load_theme_package(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/ui/theme/themes"));
    std::vector<std::unique_ptr<ProfileStart>> starts;
    for (const auto& [company, profile] : kelta::CLIENT_CONFIGS()) {
        if (profile.JOURNEY == QStringLiteral("default")) {
            auto start = std::make_unique<ProfileStart>();
            start->company = company;
            start->theme = profile.THEME;
            start->program.env.insert(QStringLiteral("COMPANY"), company);
            starts.push_back(std::move(start));
        }
    }
    // Fixes the number of profiles on the default journey. Adding or removing one means changing
    // it, and a mismatch stops the test before any program is started.
    ASSERT_EQ(starts.size(), 29u);
    run_starts(starts);

    for (const auto& start : starts) {
        SCOPED_TRACE(start->company.toStdString());
        const QStringList records = kelta::test::log_records(start->out);
        if (start->company == MISSING_THEME_PROFILE) {
            // This program ends by itself before it has pages, so it needs a normal exit with 0,
            // and the page checks below are skipped for it.
            EXPECT_EQ(start->process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(start->process.exitCode(), 0);
            EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const QString& record) {
                return record.startsWith(
                    QStringLiteral("main - ERROR - Thème 'ristane' inaccessible: clé 'ristane' manquante."));
            }));
            continue;
        }
        EXPECT_TRUE(
            records.contains(QStringLiteral("main - INFO - Démarrage de l'application pour la compagnie %1 (thème: %2)")
                                 .arg(start->company, start->theme)));
        // Guards the at() in the next statement, so a theme that is not in the package ends the
        // test with a clear message.
        ASSERT_TRUE(themes.contains(start->theme));
        expect_pages_built(records, *themes.at(start->theme));
    }
}

// The pages that the page manager filed, in order.
QStringList built_pages(const QStringList& records)
{
    // Anchored at the start of the record. The name runs up to the next blank, so "Page Home
    // ajoutée ..." gives Home.
    static const QRegularExpression filed(
        QStringLiteral("^Page_Manager - INFO - Page (\\S+) ajoutée au dictionnaire self.pages"));
    QStringList pages;
    for (const QString& record : records) {
        const auto match = filed.match(record);
        if (match.hasMatch()) {
            pages << match.captured(1);
        }
    }
    return pages;
}

// The profiles with a journey of their own whose pages are all in the program: each edition adds its company here
// once every page of its journey is filed.
const char* const OWN_JOURNEY_PROFILES[]
    = { "dovrin", "harrowby", "kemberlow", "ostravel", "trenmor", "mirvelle", "vorrel", "belltrove", "yarrowick",
          "plaxon", "tollaby", "wenholt", "pirrowen", "tibbard", "dunstaval", "vantrel", "vantrelcity" };

// The profiles with a journey of their own: the kiosk builds every page of the journey, logs no page error and
// shows Home.
TEST(StartupOfProfiles, EveryOwnJourneyProfileBuildsEveryPageAndShowsHome)
{
    std::vector<std::unique_ptr<ProfileStart>> starts;
    for (const char* company : OWN_JOURNEY_PROFILES) {
        auto start = std::make_unique<ProfileStart>();
        start->company = QString::fromLatin1(company);
        start->theme = kelta::customer_profile(start->company).THEME;
        start->program.env.insert(QStringLiteral("COMPANY"), start->company);
        starts.push_back(std::move(start));
    }
    run_starts(starts);

    for (const auto& start : starts) {
        SCOPED_TRACE(start->company.toStdString());
        const QStringList records = kelta::test::log_records(start->out);
        EXPECT_TRUE(records.contains(
            QStringLiteral("Page_Manager - INFO - Démarrage de l'initialisation des pages avec le journey: %1")
                .arg(kelta::customer_profile(start->company).JOURNEY)));
        // Compares whole lists, so a missing page, an extra one, a repeated one or a different
        // order each fail.
        EXPECT_EQ(
            built_pages(records), kelta::test::shipped_journey_pages(kelta::customer_profile(start->company).JOURNEY));
        QStringList errors;
        for (const QString& record : records) {
            // No page may be left out here, unlike on the default journey: one error record from
            // any logger is enough to fail. The records are joined so that a failure prints them
            // all.
            if (record.contains(QStringLiteral(" - ERROR - "))) {
                errors << record;
            }
        }
        EXPECT_EQ(errors.join(QLatin1Char('\n')).toStdString(), std::string());
        EXPECT_TRUE(records.contains(HOME_SHOWN));
    }
}

} // namespace
