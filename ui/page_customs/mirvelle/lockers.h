#pragma once

#include "ui/page_templates/lockers.h"

#include <optional>

namespace kelta::mirvelle
{

// A badge holder's cells, then their active bookings, six tiles to a page. Each tap goes straight to code
// processing through a controller of its own: an opened cell or an accepted booking shows "Open_locker"; a cell
// that did not open or a refused booking shows the failure box and the list stays; a blocking attempt shows the lock
// page. The list is read again from the application state each time the tiles are laid out.
class Lockers : public kelta::Lockers
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Lockers";
    // Code processing is reached directly: the page takes no service.
    static inline const QStringList services = {};

    Lockers(PageArgs args, PageServices services);

    void build() override;
    // The holder's list taken again from the application state, then the tiles at the current page index.
    void create_page() override;
    // The written look for both states: only the enabled state changes.
    void style_nav_button(QPushButton* button, bool enabled) override;
    QPushButton* create_item_button(const LockerItem& item, const UidDatas& data) override;

    // Only an opened cell leads to "Open_locker"; a locked kiosk shows the lock page.
    void submit_lockercell(const QString& rfid, const LockercellExtra& lockercell_id,
        const std::optional<QString>& action = std::nullopt,
        const std::optional<ActivityExtras>& extra = std::nullopt) override;
    // `action` and `extra` are not used: the action is chosen when the tap runs, and the opening takes the visit's
    // pending answers. A booking without a code is refused by the template, without code processing.
    void submit_booking(const std::optional<QString>& booking_code, const std::optional<QString>& action = std::nullopt,
        const std::optional<ActivityExtras>& extra = std::nullopt) override;

    std::optional<QString> default_action;

private:
    // The refusal of code processing: its status code and message in capitals.
    void show_refusal(const OpeningResponse& response);
    void show_internal_error(const std::exception& error);
};

} // namespace kelta::mirvelle
