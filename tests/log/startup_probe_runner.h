#pragma once

// Runs tests/log/startup_probe.cpp in a process of its own (see the steps listed there).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace kelta::test
{

struct ProbeRun
{
    int exit_code = -1;
    QString out;
    QString err;
};

// Exit status of the probe when it cannot drop to the user nobody.
inline constexpr int PROBE_CANNOT_DROP = 77;

// Copies the probe into `dir` (made if missing) so that `dir` is its program directory; every user
// may run the copy.
inline QString copy_probe(const QString& dir)
{
    QDir().mkpath(dir);
    const QString target = QDir(dir).filePath(QStringLiteral("startup_probe"));
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(KELTA_STARTUP_PROBE), target)) {
        ADD_FAILURE() << "cannot copy the probe to " << target.toStdString();
    }
    ::chmod(QFile::encodeName(target).constData(), 0755);
    return target;
}

// Runs `program` in `cwd` with only `env` set besides PATH and the sanitizers' options.
inline ProbeRun run_probe(
    const QString& program, const QStringList& args, const QString& cwd, const std::map<QString, QString>& env = {})
{
    QProcessEnvironment environment;
    const auto inherited = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS" }) {
        const QString key = QString::fromLatin1(name);
        if (inherited.contains(key)) {
            environment.insert(key, inherited.value(key));
        }
    }
    for (const auto& [name, value] : env) {
        environment.insert(name, value);
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(cwd);
    process.start(program, args);
    ProbeRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "the probe did not finish: " << process.errorString().toStdString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exit_code = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A directory that every user may enter and read (QTemporaryDir makes its root private).
inline void open_to_all(const QString& path, mode_t mode = 0755)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

} // namespace kelta::test
