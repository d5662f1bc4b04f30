#include "ui/page_customs/vantrel/lockers.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/lock_page_guard.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/vantrel/header.h"
#include "ui/theme/theme_value.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta::vantrel
{

void Lockers::init_ui()
{
    kelta::Lockers::init_ui();
    auto* page_box = qobject_cast<QVBoxLayout*>(layout());
    if (QLayoutItem* first = page_box->takeAt(0)) {
        if (QWidget* widget = first->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete first;
    }
    kelta::Lockers::header = nullptr;
    header = new Header(page_theme(), company, args().navigate_to, args().app_state);
    page_box->insertWidget(0, header);
    update_navigation_buttons();
}

void Lockers::refresh_ui()
{
    // Asked from inside a showing: the page manager leaves the lock page on show, and this page is not refreshed.
    if (show_lock_page_while_locked(args().navigate_to)) {
        return;
    }
    translator = app_state().get_translator(QStringLiteral("lockers"));
    const std::shared_ptr<Translator> global = app_state().get_translator(QStringLiteral("global"));
    prev_button->setText(translator->tr(QStringLiteral("previous")));
    next_button->setText(translator->tr(QStringLiteral("next")));
    current_page = 0;
    create_page();
    update_navigation_buttons();
    header->btn_help->setText(global->tr(QStringLiteral("help_button")));
}

void Lockers::create_page()
{
    data = app_state().uid_datas();
    select_items();
    if (!all_items) {
        // A filter that names no list shows nothing.
        all_items = LockerItems {};
    }
    update_page();
}

QPushButton* Lockers::create_item_button(const LockerItem& item, const UidDatas& data)
{
    const ThemeValue& item_btn = lockers_theme()[QStringLiteral("item_btn")];
    const QString action_text = last_action_key(item);

    // Without a last action the translator gives "[None]", on the colour of "None"; no colour, no tile.
    TileParts tile = new_tile_with_last_action(item, &item_btn[QStringLiteral("last_action")][action_text]);

    // Taken now: a tap sends the action of this build, not of the tap.
    const std::optional<QString> action = app_state().action();
    if (const auto* cell = std::get_if<LockercellExtra>(&item)) {
        fill_cell_tile(tile, *cell, data, action);
    } else {
        // The expired look is the whole tile's, and the theme must have it for the record's last action.
        const auto& booking = std::get<Booking>(item);
        const ThemeValue* expired
            = booking.state == QStringLiteral("EXPIRED") ? &item_btn[QStringLiteral("EXPIRED") + action_text] : nullptr;
        fill_booking_tile(tile, booking, action, tile.item_button.get(), expired);
    }
    return lay_out_tile(tile);
}

void Lockers::submit_lockercell(const QString& rfid, const LockercellExtra& lockercell_id,
    const std::optional<QString>& action, const std::optional<ActivityExtras>& extra)
{
    opening_action = action;
    kelta::Lockers::submit_lockercell(rfid, lockercell_id, action, extra);
}

void Lockers::submit_booking(const std::optional<QString>& booking_code, const std::optional<QString>& action,
    const std::optional<ActivityExtras>& extra)
{
    opening_action = action;
    kelta::Lockers::submit_booking(booking_code, action, extra);
}

void Lockers::on_lockercell_success(bool response)
{
    Q_UNUSED(response);
    show_door_page();
}

void Lockers::on_booking_success(const OpeningResponse& response)
{
    Q_UNUSED(response);
    show_door_page();
}

QString Lockers::door_page(const std::optional<QString>& action) const
{
    JsonValue::Object context;
    context.insert_or_assign(QStringLiteral("user_action"), action ? JsonValue(*action) : JsonValue());
    const QStringList next = get_next_pages(page_name(), context);
    if (!next.isEmpty()) {
        return next.first();
    }
    return action == QStringLiteral("dropoff") ? QStringLiteral("Open_to_dropoff") : QStringLiteral("Open_to_collect");
}

void Lockers::show_door_page()
{
    navigate_to(door_page(opening_action));
}

} // namespace kelta::vantrel
