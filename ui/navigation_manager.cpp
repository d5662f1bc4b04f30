/*
 * Holds one journey's transition table and answers which pages may follow the current one and
 * where a page request ends up. The constructor loads the journeys and picks one by name; an
 * unknown name throws ValueError, so construction fails rather than leaving a manager without a
 * journey. After that, unknown pages are reported through the log, with an empty list or nullopt
 * as the answer.
 */
#include "ui/navigation_manager.h"

#include "log/logger.h"
#include "src/errors/base_errors.h"
#include "src/utils/text_form.h"

namespace kelta
{

namespace
{

const log::Logger& logger()
{
    static log::Logger& instance = log::get_logger(QStringLiteral("Navigation_manager"));
    return instance;
}

const auto HOME = QStringLiteral("Home");

} // namespace

Navigation_manager::Navigation_manager(QString journey_name)
    : m_journey_name(std::move(journey_name))
{
    // Runs first because load_journey reads customer_journeys() and import_errors().
    load_all();
    load_journey(m_journey_name);
}

const Transitions& Navigation_manager::transitions() const
{
    // Static because a reference is returned; a local table would be gone when the caller reads
    // it.
    static const Transitions none;
    return m_definition ? m_definition->transitions : none;
}

void Navigation_manager::load_journey(const QString& journey_name)
{
    const JourneyRegistry& journeys = customer_journeys();
    if (auto it = journeys.find(journey_name); it != journeys.end()) {
        // Assigned only once the name is found, so a later call with an unknown name throws and
        // leaves the journey in use as it was.
        m_definition = it->second;
        return;
    }
    const QString available_line = QStringLiteral("Journeys disponibles : ") + to_text(journeys.keys());
    KLOG_ERROR(logger(), "Journey '%s' non trouvé", journey_name);
    KLOG_ERROR(logger(), "%s", available_line);

    const ImportErrors& failures = import_errors();
    // A journey that failed to import gets its traceback in the message, which tells it apart from
    // an unknown name.
    if (auto it = failures.find(journey_name); it != failures.end()) {
        throw ValueError(QStringLiteral("Erreur d'import pour le journey '") + journey_name + QStringLiteral("':\n\n")
            + it->second.traceback);
    }
    throw ValueError(QStringLiteral("Journey '") + journey_name
        + QStringLiteral("' non trouvé dans customer_journeys.\n") + available_line);
}

QStringList Navigation_manager::get_next_possible_pages(
    const QString& current_page, const NavigationContext& context) const
{
    const Transitions& table = transitions();
    const auto page = table.find(current_page);
    if (page == table.end()) {
        KLOG_ERROR(logger(), "La page '%s' n'existe pas dans les pages ou les transitions du parcours '%s'.",
            current_page, m_journey_name);
        return {};
    }
    QStringList result;
    const auto& next_pages = page->second.next_pages;
    if (!next_pages.empty()) {
        // The loop does not stop at the first match, so several pages can come back, in the order
        // of next_pages.
        for (const auto& [name, entry] : next_pages) {
            if (entry.condition.evaluate(context)) {
                result << name;
            }
        }
    } else {
        KLOG_ERROR(logger(),
            "La fonction get_next_possible_pages est utilisée sur la page '%s'Il faut faire un ajout dans le fichier "
            "journey '%s' pour la page '%s' ou bien vérifier les conditions de navigation.",
            current_page, m_journey_name, current_page);
    }
    // Also reached after the branch above, so a page with no next_pages logs both errors.
    if (result.isEmpty()) {
        KLOG_ERROR(logger(),
            "La fonction get_next_possible_pages est utilisée sur la page '%s' mais la liste retournée est vide. Il "
            "faut faire un ajout dans le fichier journey '%s' pour la page '%s' ou bien vérifier les conditions de "
            "navigation et leur contexte.",
            current_page, m_journey_name, current_page);
    }
    return result;
}

bool Navigation_manager::validate_page_name(const QString& page_name) const
{
    if (page_name.isEmpty()) {
        KLOG_ERROR(logger(), "Nom de page invalide : la valeur est vide");
        return false;
    }
    return true;
}

bool Navigation_manager::page_exists(const QString& page_name, const QStringList& available_pages) const
{
    if (available_pages.contains(page_name)) {
        return true;
    }
    KLOG_ERROR(logger(),
        "Navigation impossible : la page '%s' n'existe pas dans les pages disponibles. Pages "
        "disponibles : %s",
        page_name, available_pages);
    return false;
}

std::optional<QString> Navigation_manager::resolve_navigation_target(
    const QString& requested_page, const QStringList& available_pages) const
{
    if (!validate_page_name(requested_page)) {
        return std::nullopt;
    }
    if (page_exists(requested_page, available_pages)) {
        return requested_page;
    }
    // With Home and Lockers available, a request for "Miles" gives "Home"; with Lockers alone it
    // gives nullopt. An empty name has already returned above, without this fallback.
    if (available_pages.contains(HOME) && requested_page != HOME) {
        KLOG_INFO(logger(), "Redirection vers la page d'accueil");
        return HOME;
    }
    return std::nullopt;
}

bool Navigation_manager::should_update_prev_page(const QString& page_name) const
{
    // For "Help" the answer is false, so a caller that follows it keeps the previous page it
    // already held.
    return page_name != QLatin1String("Help");
}

} // namespace kelta
