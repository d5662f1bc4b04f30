// The program's start-up, run as the real executable in a clean environment.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace
{

struct Outcome
{
    int exit_code = -1;
    QString out;
    QString err;
    QString log_files;
};

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QProcessEnvironment outer = QProcessEnvironment::systemEnvironment();
        for (const char* name : { "PATH", "LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS" }) {
            if (outer.contains(QString::fromLatin1(name))) {
                env.insert(QString::fromLatin1(name), outer.value(QString::fromLatin1(name)));
            }
        }
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LOG_PATH"), dir.filePath(QStringLiteral("log")));
        env.insert(QStringLiteral("LANGUAGES"), QStringLiteral("fr,Français"));
        env.insert(QStringLiteral("IDLE_TIME"), QStringLiteral("30"));
        env.insert(QStringLiteral("KELTA_JOURNEYS_DIR"),
            qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/journeys"));
    }

    void start(QProcess& process)
    {
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(KELTA_PROGRAM), {});
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    QString log_files() const
    {
        QString text;
        for (const char* name : { "main.log", "errors.log" }) {
            QFile file(dir.filePath(QStringLiteral("log/") + QString::fromLatin1(name)));
            if (file.open(QIODevice::ReadOnly)) {
                text += QString::fromUtf8(file.readAll());
            }
        }
        return text;
    }

    // Runs the program to its end.
    Outcome run()
    {
        QProcess process;
        start(process);
        EXPECT_TRUE(process.waitForFinished(60000));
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

    QTemporaryDir dir;
    QProcessEnvironment env;
};

TEST_F(StartupTest, CompanyUnsetOrEmptyEndsWithOneErrorLine)
{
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
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].endsWith(
            QStringLiteral(" - main - ERROR - La variable d'environnement 'COMPANY' n'est pas définie.")));
        EXPECT_TRUE(lines_with(result.out, QStringLiteral("Démarrage de l'application")).isEmpty());
    }
}

TEST_F(StartupTest, UnknownCompanyIsReportedOnStandardErrorOnly)
{
    for (const char* company : { "Default", "DEFAULT", " default" }) {
        SCOPED_TRACE(company);
        env.insert(QStringLiteral("COMPANY"), QString::fromLatin1(company));
        const Outcome result = run();
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_TRUE(result.err.contains(QStringLiteral("'%1'").arg(QString::fromLatin1(company))));
        EXPECT_TRUE(lines_with(result.out + result.log_files, QStringLiteral(" - ERROR - ")).isEmpty());
        EXPECT_TRUE(lines_with(result.out, QStringLiteral("Démarrage de l'application")).isEmpty());
    }
}

TEST_F(StartupTest, ThemeThatDoesNotExistEndsWithOneErrorLine)
{
    env.insert(QStringLiteral("COMPANY"), QStringLiteral("ristane"));
    const Outcome result = run();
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
        EXPECT_TRUE(result.err.contains(QStringLiteral("IDLE_TIME")) || result.err.contains(QStringLiteral("int()")));
        EXPECT_TRUE(lines_with(result.out, QStringLiteral("Démarrage de l'application")).isEmpty());
    }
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
    while (!out.contains(building) && !deadline.hasExpired() && process.state() == QProcess::Running) {
        process.waitForReadyRead(1000);
        out += QString::fromUtf8(process.readAllStandardOutput());
    }
    EXPECT_EQ(process.state(), QProcess::Running);
    EXPECT_TRUE(out.contains(
        QStringLiteral("main - INFO - Démarrage de l'application pour la compagnie default (thème: default)")));
    EXPECT_TRUE(out.contains(building));
    process.kill();
    process.waitForFinished(10000);
}

} // namespace
