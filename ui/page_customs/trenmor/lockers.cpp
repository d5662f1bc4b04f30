#include "ui/page_customs/trenmor/lockers.h"

#include "log/logger.h"
#include "src/services/security/simultaneous_openings.h"
#include "src/services/security/successive_openings.h"
#include "src/utils/text_form.h"
#include "ui/error_report.h"
#include "ui/i18n.h"
#include "ui/lock_page_guard.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/theme/theme_value.h"

#include <QLabel>
#include <QPushButton>

namespace kelta::trenmor
{
namespace
{

const QString LOGGER = QStringLiteral("pages_lockers_trenmor");
const QString ERROR_MESSAGE = QStringLiteral("Error_message");

const log::Logger& logger()
{
    return log::get_logger(LOGGER);
}

} // namespace

Lockers::Lockers(PageArgs args, PageServices services)
    : kelta::Lockers(std::move(args), std::move(services))
{
}

Lockers::~Lockers() = default;

void Lockers::build()
{
    kelta::Lockers::build();
    simultaneous_openings = std::make_unique<SimultaneousOpenings>();
}

QPushButton* Lockers::create_item_button(const LockerItem& item, const UidDatas& data)
{
    const ThemeValue& lockers = lockers_theme();
    const ThemeValue& item_btn = lockers[QStringLiteral("item_btn")];
    const QString action_text = last_action_key(item);

    TileParts tile = new_tile_parts(item);
    QPushButton* item_button = tile.item_button.get();
    QLabel* item_label = tile.item_label;

    // No last action: the translator's text for the missing key is not shown.
    const QString translated_action = translator->tr(action_text);
    tile.last_action->setText(translated_action == QStringLiteral("[None]") ? QString() : translated_action);
    tile.last_action->setStyleSheet(
        last_action_style(lockers, look_of(item_btn[QStringLiteral("last_action")], action_text)));

    const std::optional<QString> action = app_state().action();
    if (const auto* found = std::get_if<LockercellExtra>(&item)) {
        const LockercellExtra cell = *found;
        show_object_name(item_label, cell);

        const std::optional<QString> code = data_text(data, "code");
        connect(item_button, &QPushButton::clicked, this, [this, code, cell, action] {
            at_slot_edge(LOGGER, QStringLiteral("Lockers.submit_lockercell"), [&] {
                if (!code) {
                    // A holder identified otherwise than by personal code: nothing to open the cell with.
                    KLOG_ERROR(logger(), "Aucun code personnel pour ouvrir le lockercell %s", cell.cellnumber);
                    return;
                }
                submit_lockercell(*code, cell, action, app_state().pending_extras());
            });
        });
    } else {
        const auto& booking = std::get<Booking>(item);
        show_tag(item_label, booking);
        if (booking.state != QStringLiteral("EXPIRED")) {
            connect_booking_tap(item_button, booking, action);
        } else {
            // The whole tile takes the expired look: neither hover nor the tile's sizes apply any more.
            item_button->setStyleSheet(expired_style(lockers, look_of(item_btn, to_text(booking.state) + action_text)));
            item_button->setEnabled(false);
        }
    }
    return lay_out_tile(tile);
}

void Lockers::submit_lockercell(const QString& code, const LockercellExtra& lockercell_id,
    const std::optional<QString>& action, const std::optional<ActivityExtras>& extra)
{
    // The personal code opens the holder's cells: none of its characters goes to the log.
    KLOG_INFO(logger(), "Submit lockercell Trenmor - Code: ****..., Lockercell: %s", lockercell_id.cellnumber);
    // The lock first: a locked kiosk asks the locker service nothing, so the state of its doors cannot be probed,
    // and shows its lock page rather than the refusal page.
    if (show_lock_page_while_locked(args().navigate_to)) {
        return;
    }
    const bool is_opening_allowed = simultaneous_openings->isAllowed();
    std::optional<SuccessiveOpeningsStatus> successive_status;
    QString interval_error;
    try {
        successive_status = SuccessiveOpenings::instance()->status();
    } catch (const std::exception& e) {
        interval_error = error_text(e);
    }

    if (!is_opening_allowed) {
        KLOG_WARNING(logger(), "Ouverture refusée : une porte est déjà ouverte (simultaneous openings)");
        navigate_to(ERROR_MESSAGE);
        return;
    }
    if (!successive_status) {
        // Invalid interval settings: no opening can be checked against them, so none is made.
        KLOG_ERROR(logger(), "Ouverture refusée : réglage du délai minimum invalide: %s", interval_error);
        navigate_to(ERROR_MESSAGE);
        return;
    }
    if (!successive_status->isAllowed) {
        KLOG_WARNING(logger(), "Ouverture refusée : délai minimum non respecté. Prochaine ouverture autorisée à %s",
            to_text(successive_status->allowed_opening_date));
        navigate_to(ERROR_MESSAGE);
        return;
    }
    submit_personal_code_lockercell(code, lockercell_id, action, extra);
}

void Lockers::on_lockercell_success(bool response)
{
    on_lockercell_success_trenmor(response);
}

void Lockers::on_lockercell_success_trenmor(bool response)
{
    KLOG_INFO(logger(), "Ouverture lockercell réussie (Trenmor)");
    try {
        const std::shared_ptr<SuccessiveOpenings> successive = SuccessiveOpenings::instance();
        if (successive->is_block_successive_openings_activated) {
            successive->registerOpening();
            KLOG_INFO(logger(), "Ouverture enregistrée pour le contrôle des ouvertures successives");
        }
    } catch (const std::exception& e) {
        KLOG_ERROR(logger(), "Erreur lors de l'enregistrement de l'ouverture successive: %s", error_text(e));
    }
    kelta::Lockers::on_lockercell_success(response);
}

} // namespace kelta::trenmor
