/*
 * Fills a registry of journey definitions, keyed by client name, from the JSON files of one
 * configured directory. load_all() empties the registry and the error table, then tries each
 * matching file in sorted order: the file name gives the client name, the top-level key of the
 * same stem gives the definition, and JourneyDefinition::from_json() checks and converts it. A
 * file that fails leaves a record in the error table and the next one is tried. Both tables live
 * for the whole program and are handed out by reference, so callers see the result of the latest
 * load.
 */
#include "ui/customer_journeys.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/utils/json_reader.h"
#include "src/utils/text_form.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace kelta
{

namespace
{

using Json = nlohmann::ordered_json;

const auto JOURNEY_SUFFIX = QStringLiteral("_journey");
const auto FILE_SUFFIX = QStringLiteral("_journey.json");
// Only serves to name the unit in the missing-definition error, for example
// "external_customer_journeys.demo_journey".
const auto EXTERNAL_UNIT_PREFIX = QStringLiteral("external_customer_journeys.");
const auto PACKAGE_NAME = QStringLiteral("ui.customer_journeys");

const log::Logger& logger()
{
    static log::Logger& instance = log::get_logger(QStringLiteral("Customer_journeys"));
    return instance;
}

JourneyRegistry& registry()
{
    static JourneyRegistry table;
    return table;
}

ImportErrors& errors()
{
    static ImportErrors table;
    return table;
}

QString without_suffix(const QString& name, const QString& suffix)
{
    // Removes the suffix once at most: "a_journey_journey" without "_journey" is "a_journey".
    return name.endsWith(suffix) ? name.chopped(suffix.size()) : name;
}

// Client names only ever match profile journey names; anything else in a file name is refused.
bool is_client_name(const QString& name)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]*")));
    return form.match(name).hasMatch();
}

// A file name with control characters would forge log lines; such a path is logged in its quoted form.
QString loggable(const QString& text)
{
    const bool plain
        = std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    return plain ? text : repr(text);
}

// Orders by whole code points, where QString's own operator compares UTF-16 units. U+1F600 is
// stored starting with 0xD83D, so by units it would come before U+FF01; here it comes after.
bool code_point_less(const QString& a, const QString& b)
{
    return a.toUcs4() < b.toUcs4();
}

std::vector<QString> sorted(std::vector<QString> names)
{
    std::sort(names.begin(), names.end(), code_point_less);
    return names;
}

// The longest existing leading part of `path` with its links resolved, followed by the rest.
QString resolve_links(const QString& path)
{
    QString existing = path;
    QString rest;
    // Moves missing trailing parts into `rest` until something exists. With /data/link pointing to
    // /srv and nothing below it, "/data/link/new/x" leaves "/data/link" and "/new/x", giving
    // "/srv/new/x". The test for "/" guarantees an end.
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        const QFileInfo info(existing);
        rest = QLatin1Char('/') + info.fileName() + rest;
        existing = info.path();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + rest);
}

QString error_kind(const std::exception& e)
{
    if (dynamic_cast<const AttributeError*>(&e)) {
        return QStringLiteral("AttributeError");
    }
    if (dynamic_cast<const ValueError*>(&e)) {
        return QStringLiteral("ValueError");
    }
    if (dynamic_cast<const EnvironmentError*>(&e)) {
        return QStringLiteral("EnvironmentError");
    }
    return QStringLiteral("Error");
}

QString error_text(const std::exception& e)
{
    const auto* error = dynamic_cast<const Error*>(&e);
    return error ? error->message() : QString::fromUtf8(e.what());
}

void register_from_module(const Json& unit, const QString& module_name, const QString& unit_name, const QString& file)
{
    // "demo_journey.json" arrives as module "demo_journey": the client name is "demo", and the
    // definition is looked up under the key "demo_journey".
    const QString client_name = without_suffix(module_name, JOURNEY_SUFFIX);
    const QString definition_name = client_name + JOURNEY_SUFFIX;
    const auto it = unit.find(definition_name.toStdString());
    if (it == unit.end()) {
        throw AttributeError(QStringLiteral("Attribut '%1' introuvable dans '%2'").arg(definition_name, unit_name));
    }
    // Conversion comes before the insertion, so a definition that throws leaves no entry in the
    // registry.
    auto definition = std::make_shared<const JourneyDefinition>(
        JourneyDefinition::from_json(*it, JourneyPlace { file, QString() }.child(definition_name)));
    registry().insert_or_assign(client_name, std::move(definition));
}

void load_external_file(const QString& file_path)
{
    const QString module_name = without_suffix(QFileInfo(file_path).fileName(), QStringLiteral(".json"));
    const QString client_name = without_suffix(module_name, JOURNEY_SUFFIX);
    // Checked before the file is opened, so a file with a refused name is never read.
    if (!is_client_name(client_name)) {
        throw ValueError(QStringLiteral("Nom de journey invalide : %1").arg(repr(client_name)));
    }
    Json unit;
    try {
        unit = read_json_file(file_path);
    } catch (const JsonNumberError& e) {
        JourneyPlace { file_path, e.pointer() }.fail(JourneyPlace::NUMBER_TOO_LARGE);
    }
    // The file's top-level object holds its bindings; anything else makes no unit.
    if (!unit.is_object()) {
        throw ValueError(QStringLiteral("Impossible de créer un module depuis ") + file_path);
    }
    register_from_module(unit, module_name, EXTERNAL_UNIT_PREFIX + module_name, file_path);
}

// No journey is carried inside the program.
QStringList discover_packaged_journeys()
{
    return {};
}

void load_directory(const QString& directory)
{
    const QDir dir(directory);
    std::vector<QString> names;
    // Directories and hidden entries are listed too, so one that bears the suffix is tried like a
    // file instead of being passed over. The suffix test is case-sensitive.
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name.endsWith(FILE_SUFFIX)) {
            names.push_back(name);
        }
    }
    for (const QString& name : sorted(std::move(names))) {
        const QString path = dir.filePath(name);
        // Caught per file, so one bad journey does not keep the others from loading. The name is
        // cut up again here because the failure may have come before any client name was accepted,
        // and the error table needs its key.
        try {
            load_external_file(path);
            KLOG_INFO(logger(), "Journey externe chargé: %s", loggable(name));
        } catch (const std::exception& e) {
            const QString module_name = without_suffix(name, QStringLiteral(".json"));
            const QString client_name = without_suffix(module_name, JOURNEY_SUFFIX);
            const QString message = error_text(e);
            const QString traceback
                = QStringLiteral("Fichier \"%1\"\n%2: %3").arg(loggable(path), error_kind(e), message);
            errors().insert_or_assign(client_name, ImportErrorRecord { message, traceback, module_name, client_name });
            KLOG_ERROR(logger(), "Erreur import journey externe '%s': %s\n%s", loggable(path), message, traceback);
        }
    }
}

} // namespace

JourneyDefinition JourneyDefinition::from_json(const nlohmann::ordered_json& json, const JourneyPlace& place)
{
    place.expect_object(json);
    // The complete JSON object is kept beside the converted parts. Both "pages" and "transitions"
    // may be absent, which leaves the matching container empty.
    JourneyDefinition definition { {}, {}, json };
    if (const auto pages = json.find("pages"); pages != json.end()) {
        const JourneyPlace at = place.child(QStringLiteral("pages"));
        if (!pages->is_array()) {
            at.fail(QStringLiteral("une liste de noms de pages est attendue"));
        }
        for (std::size_t i = 0; i < pages->size(); ++i) {
            if (!(*pages)[i].is_string()) {
                at.item(i).fail(QStringLiteral("un nom de page (texte) est attendu"));
            }
            definition.pages << json_text((*pages)[i].get<std::string>());
        }
    }
    if (const auto transitions = json.find("transitions"); transitions != json.end()) {
        const JourneyPlace at = place.child(QStringLiteral("transitions"));
        at.expect_object(*transitions);
        // For {"home": {"next_pages": {"code": {"condition": C}}}} this stores C, converted, under
        // transitions["home"].next_pages["code"]. The nested places follow the same path, so an
        // error can name the exact spot. Page names are not compared with the "pages" list here.
        for (auto page = transitions->begin(); page != transitions->end(); ++page) {
            const JourneyPlace page_at = at.child(json_text(page.key()));
            const JourneyPlace next_at = page_at.child(QStringLiteral("next_pages"));
            const Json& next_pages = page_at.member(*page, "next_pages");
            next_at.expect_object(next_pages);
            TransitionEntry entry;
            for (auto next = next_pages.begin(); next != next_pages.end(); ++next) {
                const JourneyPlace entry_at = next_at.child(json_text(next.key()));
                const Json& condition = entry_at.member(*next, "condition");
                entry.next_pages.insert_or_assign(json_text(next.key()),
                    NextPageEntry {
                        Navigation_condition::from_json(condition, entry_at.child(QStringLiteral("condition"))) });
            }
            definition.transitions.insert_or_assign(json_text(page.key()), std::move(entry));
        }
    }
    return definition;
}

QString read_journeys_dir()
{
    const QString value = settings::required("KELTA_JOURNEYS_DIR");
    // A relative value is taken from the current working directory. The path is cleaned before
    // links are resolved, so ".." is removed by text alone: "/a/link/../j" becomes "/a/j" wherever
    // the link points.
    return resolve_links(QDir::cleanPath(QDir::current().absoluteFilePath(value)));
}

const QString& EXTERNAL_JOURNEYS_DIR()
{
    // Read at the first successful call and then fixed; later changes to the setting or the
    // working directory have no effect. If reading throws, the next call tries again.
    static const QString dir = read_journeys_dir();
    return dir;
}

void load_all()
{
    // Cleared before the directory is read, so if that lookup throws, both tables stay empty
    // rather than keeping the previous load.
    registry().clear();
    errors().clear();

    const QString& directory = EXTERNAL_JOURNEYS_DIR();
    if (QFileInfo(directory).isDir()) {
        load_directory(directory);
    } else {
        KLOG_INFO(logger(), "Répertoire journeys externe absent: %s", loggable(directory));
    }

    // Concerns packaged journeys only. That list is always empty, so the warning appears on each
    // load, even when external journeys were registered.
    if (discover_packaged_journeys().isEmpty()) {
        KLOG_WARNING(logger(), "Aucun module '*_journey' découvert dans %s", PACKAGE_NAME);
    }

    KLOG_INFO(logger(), "Journeys disponibles: %s", sorted(registry().keys()));
    if (!errors().empty()) {
        KLOG_WARNING(logger(), "Journeys en erreur: %s", sorted(errors().keys()));
    }
}

const JourneyRegistry& customer_journeys()
{
    // load_all() refills this same object, so a reference stays valid across reloads, but
    // references to its entries do not.
    return registry();
}

const ImportErrors& import_errors()
{
    return errors();
}

} // namespace kelta
