#pragma once

#include "ui/page_templates/lockers.h"

#include <memory>

namespace kelta
{
class SimultaneousOpenings;
}

namespace kelta::trenmor
{

// The list of a personal-code holder's cells and bookings. A cell opens with the holder's personal code, under two
// rules asked before either is examined: no opening while a door of the kiosk stands open, then a minimum interval
// between two openings. A refusal shows "Error_message"; an opening is recorded with the interval rule when that
// rule is on. On a locked kiosk a cell tap shows the lock page before either rule is asked. Booking tiles open
// through the template's booking path.
class Lockers : public kelta::Lockers
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Lockers";

    Lockers(PageArgs args, PageServices services);
    ~Lockers() override;

    // The template's page, then the door rule, built once for the page's life.
    void build() override;

    QPushButton* create_item_button(const LockerItem& item, const UidDatas& data) override;
    // `code` is the holder's personal code.
    void submit_lockercell(const QString& code, const LockercellExtra& lockercell_id,
        const std::optional<QString>& action = std::nullopt,
        const std::optional<ActivityExtras>& extra = std::nullopt) override;
    // A cell opened through the template's personal-code request ends here.
    void on_lockercell_success(bool response) override;
    void on_lockercell_success_trenmor(bool response);

    std::unique_ptr<SimultaneousOpenings> simultaneous_openings;
};

} // namespace kelta::trenmor
