#pragma once

// The journey files that ship (journeys/ of the source tree), as the tables over every journey read them.

#include "src/utils/json_reader.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <string>

namespace kelta::test
{

// The journeys that ship, by name, sorted: a table over every journey checks it holds each of them.
inline QStringList shipped_journeys()
{
    QStringList journeys;
    for (const QString& file : QDir(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/journeys"))
                                   .entryList({ QStringLiteral("*_journey.json") }, QDir::Files, QDir::Name)) {
        journeys << file.chopped(int(qstrlen("_journey.json")));
    }
    return journeys;
}

// The page list of the shipped journey file of `journey`, in its order.
inline QStringList shipped_journey_pages(const QString& journey)
{
    const QString path = qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/journeys/") + journey
        + QStringLiteral("_journey.json");
    const nlohmann::ordered_json file = read_json_file(path);
    QStringList pages;
    for (const auto& page : file.at(journey.toStdString() + "_journey").at("pages")) {
        pages << json_text(page.get<std::string>());
    }
    return pages;
}

} // namespace kelta::test
