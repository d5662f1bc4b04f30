#pragma once

#include "ui/customer_journeys.h"
#include "ui/navigation_condition.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kelta
{

// Which pages may follow the page on show, and where a requested navigation really leads, for one
// journey. Complete once constructed; queries change nothing. GUI thread only.
class Navigation_manager
{
public:
    // Reloads the journey definitions (load_all), then takes the journey's transitions; throws as
    // load_journey does.
    explicit Navigation_manager(QString journey_name = QStringLiteral("default"));

    const QString& journey_name() const { return m_journey_name; }
    // The map held by the journey's definition; empty when it has none.
    const Transitions& transitions() const;

    // Throws ValueError when the journey is not registered.
    void load_journey(const QString& journey_name);

    // The next pages whose condition holds for `context`, in definition order; empty (and logged)
    // when the page has no transition or none holds.
    QStringList get_next_possible_pages(const QString& current_page, const NavigationContext& context) const;

    // False (logged) for an empty or null name.
    bool validate_page_name(const QString& page_name) const;
    // `available_pages`: the names of the built pages, in the page manager's order.
    bool page_exists(const QString& page_name, const QStringList& available_pages) const;
    // The page to show, "Home" in place of a page that does not exist, or none.
    std::optional<QString> resolve_navigation_target(
        const QString& requested_page, const QStringList& available_pages) const;
    // False only for "Help": the help pages return to the page recorded before.
    bool should_update_prev_page(const QString& page_name) const;

private:
    QString m_journey_name;
    std::shared_ptr<const JourneyDefinition> m_definition;
};

} // namespace kelta
