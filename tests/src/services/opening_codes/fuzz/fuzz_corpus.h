#pragma once

// The seed corpus of the opening-code fuzz targets (fuzz/corpus): one code of each kind, named after it. The fuzz
// runs of scripts/test.sh start from it; the unit tests check that each seed is of its kind.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace kelta::test
{

inline QString fuzz_corpus_dir()
{
    return qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/tests/src/services/opening_codes/fuzz/corpus");
}

inline QStringList fuzz_seed_names()
{
    return QDir(fuzz_corpus_dir()).entryList(QDir::Files, QDir::Name);
}

// The seed's bytes; empty when there is no such seed.
inline QByteArray fuzz_seed(const QString& name)
{
    QFile file(fuzz_corpus_dir() + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace kelta::test
