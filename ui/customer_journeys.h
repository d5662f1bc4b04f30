#pragma once

#include "src/utils/ordered_map.h"
#include "ui/navigation_condition.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>

namespace kelta
{

// One possible next page of a transition.
struct NextPageEntry
{
    Navigation_condition condition;
};

struct TransitionEntry
{
    // Next page name to its entry, in the order of the navigator's answers.
    OrderedMap<QString, NextPageEntry> next_pages;
};

using Transitions = OrderedMap<QString, TransitionEntry>;

// A journey as its file defines it (journeys/README.md). Two definitions are equal when they were
// read from the same JSON.
struct JourneyDefinition
{
    // Page names or page types, as written.
    QStringList pages;
    Transitions transitions;
    nlohmann::ordered_json source;

    // Throws ValueError naming the file and the JSON pointer of what is not of the expected shape.
    static JourneyDefinition from_json(const nlohmann::ordered_json& json, const JourneyPlace& place);

    bool operator==(const JourneyDefinition& other) const { return source == other.source; }
};

// Why a journey could not be loaded.
struct ImportErrorRecord
{
    QString error;
    QString traceback;
    QString module_name;
    QString client_name;

    bool operator==(const ImportErrorRecord&) const = default;
};

// Client name to its journey, in registration order; shared with whoever holds a definition.
using JourneyRegistry = OrderedMap<QString, std::shared_ptr<const JourneyDefinition>>;
using ImportErrors = OrderedMap<QString, ImportErrorRecord>;

// KELTA_JOURNEYS_DIR (default "/etc/ihm-kelta/journeys") made absolute against the current working
// directory, symbolic links resolved.
QString read_journeys_dir();
// The journey directory, read by read_journeys_dir() on first use and kept for the run; start-up
// asks for it before it changes the working directory.
const QString& EXTERNAL_JOURNEYS_DIR();

// Rebuilds both tables from the "<client>_journey.json" files of the journey directory, sorted by
// code point. A file that fails becomes a record of import_errors(), logged; load_all never fails
// on account of a file. GUI thread only.
void load_all();

const JourneyRegistry& customer_journeys();
const ImportErrors& import_errors();

} // namespace kelta
