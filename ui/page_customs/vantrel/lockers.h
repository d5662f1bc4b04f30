#pragma once

#include "ui/page_templates/lockers.h"

#include <optional>

namespace kelta::vantrel
{

class Header;

// The vantrel badge holder's cells, then their bookings, six tiles to a page under the edition's header (logo and
// help button, no title). A tap goes through the code manager with the action of the moment the tile was built; an
// opened door leads to the journey's door-open page for that action, a failure shows the template's box and the
// list stays. Any LOCKER_FILTER value other than "all", "bookings" and "lockercells" shows no tile.
class Lockers : public kelta::Lockers
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Lockers";
    static inline const QStringList services = { QStringLiteral("CodeManager") };

    using kelta::Lockers::Lockers;

    // The template's tree with the edition's header at its top.
    void init_ui() override;
    // The template's refresh without its title and header steps; a locked kiosk shows only the lock page.
    void refresh_ui() override;
    // The holder's list taken again from the application state, then the tiles at the current page index.
    void create_page() override;
    QPushButton* create_item_button(const LockerItem& item, const UidDatas& data) override;

    // Both keep the request's action for the page that follows an opened door.
    void submit_lockercell(const QString& rfid, const LockercellExtra& lockercell_id,
        const std::optional<QString>& action = std::nullopt,
        const std::optional<ActivityExtras>& extra = std::nullopt) override;
    void submit_booking(const std::optional<QString>& booking_code, const std::optional<QString>& action = std::nullopt,
        const std::optional<ActivityExtras>& extra = std::nullopt) override;

    void on_lockercell_success(bool response) override;
    void on_booking_success(const OpeningResponse& response) override;

    // The page that follows an opened door for `action`: the journey's first next page of this one for
    // {"user_action": action}, else "Open_to_dropoff" for a drop-off and "Open_to_collect" for anything else.
    QString door_page(const std::optional<QString>& action) const;

    // The edition's header, in place of the template's.
    Header* header = nullptr;
    // The action of the last request sent.
    std::optional<QString> opening_action;

private:
    void show_door_page();
};

} // namespace kelta::vantrel
