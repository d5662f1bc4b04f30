/*
 * Shows the locker cells and bookings found for an identified customer as pages of tiles, and has
 * the code manager open the one that is tapped. build() takes the code manager and the filter,
 * select_items() derives the lists from the identification result, and init_ui() creates the
 * widgets. update_page() throws the old tiles away and makes new ones for current_page, so a tile
 * carries nothing from one page to the next. refresh_ui() reloads the data and starts again at the
 * first page. A tap ends in a submit method, whose callbacks lead to "Open_locker" or to
 * show_failure().
 */
#include "ui/page_templates/lockers.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/services/opening_responses/opening_reponses.h"
#include "src/utils/string_utils.h"
#include "src/utils/text_form.h"
#include "ui/code_manager.h"
#include "ui/error_report.h"
#include "ui/i18n.h"
#include "ui/lock_page_guard.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/small_screen.h"
#include "ui/theme/theme_value.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace kelta
{

namespace
{

const log::Logger& logger()
{
    return log::get_logger(QStringLiteral("pages_lockers"));
}

const QString SCREEN_LOCK = QStringLiteral("Screen_lock");
const QString OPEN_LOCKER = QStringLiteral("Open_locker");
// The failure text that show_failure() looks for to choose the lock page instead of an error box.
const QString BLOCKED = QStringLiteral("BLOCKED");

constexpr int COLUMNS = 3;
// Object names and tags are cut to this many characters, so that a long database text does not
// swell its tile.
constexpr int LABEL_LENGTH = 52;

QString text_of(const ThemeValue& entry, const char* key)
{
    return to_text(entry[key]);
}

// A disabled button differs in its background alone: light grey replaces the theme's value, while
// the text colour, margin, padding, radius and width still come from the theme.
QString NAV_BUTTON_STYLE(const ThemeValue& nav, bool enabled)
{
    const QString start = enabled
        ? QStringLiteral("background-color: ") + text_of(nav, "background") + QStringLiteral("; color:")
        : QStringLiteral("background-color: lightgrey;color:");
    return start + text_of(nav, "color") + QStringLiteral("; margin:") + text_of(nav, "margin")
        + QStringLiteral("; padding:") + text_of(nav, "padding") + QStringLiteral("; border-radius:")
        + text_of(nav, "border-radius") + QStringLiteral("; width:") + text_of(nav, "width");
}

QString ITEM_BUTTON_STYLE(const ThemeValue& item_btn)
{
    // The six values go into one arg() call, so a theme value that happens to contain a marker
    // such as %2 is not substituted a second time.
    return QStringLiteral("\n          QPushButton {\n              background: %1; \n              border: %2; \n"
                          "              border-radius: %3; \n              max-width: %4; \n"
                          "              height: %5;\n          }\n          QPushButton:hover {\n"
                          "              background-color: %6;\n          }\n          ")
        .arg(text_of(item_btn, "background"), text_of(item_btn, "border"), text_of(item_btn, "border-radius"),
            text_of(item_btn, "max-width"), text_of(item_btn, "height"), text_of(item_btn, "hover-color"));
}

QString CELLNUMBER_STYLE(const ThemeValue& lockers)
{
    const ThemeValue& cellnumber = lockers["item_btn"]["cellnumber"];
    // The text colour is borrowed from the navigation buttons, here and in OPEN_LABEL_STYLE, so
    // changing `color` in nav_btn also changes these tile labels.
    return QStringLiteral("color: ") + text_of(lockers["nav_btn"], "color") + QStringLiteral("; background:")
        + text_of(cellnumber, "background") + QStringLiteral(";border-radius:") + text_of(cellnumber, "border-radius")
        + QStringLiteral("; padding: ") + text_of(cellnumber, "padding");
}

QString OPEN_LABEL_STYLE(const ThemeValue& lockers)
{
    const ThemeValue& open = lockers["item_btn"]["label_open_locker"];
    return QStringLiteral("color: ") + text_of(lockers["nav_btn"], "color") + QStringLiteral("; background:")
        + text_of(open, "background") + QStringLiteral("; border-radius:") + text_of(open, "border-radius");
}

QString ERROR_BOX_STYLE()
{
    return QStringLiteral("QMessageBox {"
                          "background-color: #f9fafb;"
                          "border: 1px solid #e5e7eb;"
                          "border-radius: 10px;"
                          "font-family: 'Inter', sans-serif;"
                          "font-size: 14px;"
                          "color: #0F2C3F;"
                          "padding: 20px;"
                          "}"
                          "QMessageBox QLabel {"
                          "color: #0F2C3F;"
                          "font-weight: 500;"
                          "font-size: 16px;"
                          "}"
                          "QMessageBox QPushButton {"
                          "background-color: #0F2C3F;"
                          "color: #ffffff;"
                          "padding: 8px 24px;"
                          "width:30%;"
                          "border-radius: 8px;"
                          "font-size: 14px;"
                          "font-weight: 600;"
                          "outline: none;"
                          "}"
                          "QMessageBox QPushButton:hover {"
                          "background-color: #2563eb;"
                          "}"
                          "QMessageBox QPushButton:pressed {"
                          "background-color: #1d4ed8;"
                          "}");
}

// "%d/%m/%Y %H:%M"
QString day_and_minute(const DateTime& when)
{
    // Day, month, hour and minute are padded to two digits: 5 March 2024 at 9:07 gives "05/03/2024
    // 09:07".
    return QStringLiteral("%1/%2/%3 %4:%5")
        .arg(when.day(), 2, 10, QLatin1Char('0'))
        .arg(when.month(), 2, 10, QLatin1Char('0'))
        .arg(when.year())
        .arg(when.hour(), 2, 10, QLatin1Char('0'))
        .arg(when.minute(), 2, 10, QLatin1Char('0'));
}

// The list of `key` in the identification result; none counts as an empty list.
template <typename Record> LockerItems list_of(const UidDatas& data, const char* key)
{
    LockerItems items;
    const auto it = data.find(QString::fromLatin1(key));
    if (it != data.end()) {
        // The entry is a variant, so a key that holds something other than a list of Record is
        // treated like an absent key instead of throwing.
        if (const auto* records = std::get_if<std::vector<Record>>(&it->second)) {
            items.assign(records->begin(), records->end());
        }
    }
    return items;
}

// A tap or a paging press ends here whatever happens inside.
void at_event_edge(const char* where, const std::function<void()>& call)
{
    // Exceptions must not leave a Qt slot and reach the event loop, so a failure becomes two log
    // entries, the message and then the trace, and the page stays as the call left it.
    try {
        call();
    } catch (const std::exception& e) {
        KLOG_ERROR(logger(), "Erreur dans %s: %s", QString::fromLatin1(where), error_text(e));
        KLOG_ERROR(logger(), error_trace(e, QStringLiteral("Lockers.") + QString::fromLatin1(where)));
    }
}

// A tile as tall as its theme asks where the screen has room, and no taller than its contents need where it has
// not: on a 600-pixel screen the header, two rows of tiles and the paging bar fit only so.
class TileButton : public QPushButton
{
public:
    // A push button's usual vertical policy is Fixed, which would hold the tile at its size hint.
    // Preferred lets the grid shrink it down to the minimum computed below.
    TileButton() { setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred); }

    QSize minimumSizeHint() const override
    {
        const QSize hint = QPushButton::minimumSizeHint();
        // QPushButton's own hint knows nothing of a layout placed inside the button, so the height
        // is taken from that layout. Before a layout is set, the plain hint serves.
        return layout() ? QSize(hint.width(), layout()->totalMinimumSize().height()) : hint;
    }
    // A wrapped booking label would otherwise make booking tiles shorter than cell tiles.
    bool hasHeightForWidth() const override { return false; }
};

} // namespace

void Lockers::show_error_box(const QString& text)
{
    // The box is modal: exec() runs its own event loop and returns when the customer closes it, so
    // the caller waits until then.
    QMessageBox box;
    box.setIcon(QMessageBox::Critical);
    box.setText(text);
    box.setWindowTitle(QStringLiteral("ERROR"));
    box.setStandardButtons(QMessageBox::Ok);
    box.setStyleSheet(ERROR_BOX_STYLE());
    box.exec();
}

Lockers::Lockers(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

Lockers::~Lockers() = default;

const ThemeValue& Lockers::lockers_theme() const
{
    return page_theme()[QStringLiteral("lockers")];
}

void Lockers::build()
{
    // The first service must be the code manager. The cast gives null both for an absent service
    // and for one of another type, and either case stops the build before a widget is made.
    code_manager = qobject_cast<CodeManager*>(Page::services().value(0));
    if (!code_manager) {
        throw RuntimeError(QStringLiteral("Lockers needs the code manager"));
    }
    // Without LOCKER_FILTER the cells and the bookings are shown together.
    build_list(settings::value_or("LOCKER_FILTER", QStringLiteral("all")));
}

void Lockers::build_list(const QString& filter)
{
    company = args().assets_name;
    translator = app_state().get_translator(QStringLiteral("lockers"));
    // The filter and the data must be in place before select_items(), and the lists before
    // init_ui(), which already draws the first page.
    locker_filter = filter;
    current_page = 0;
    data = app_state().uid_datas();
    select_items();
    init_ui();
}

void Lockers::select_items()
{
    LockerItems cells = list_of<LockercellExtra>(data, "lockercells");
    LockerItems bookings = list_of<Booking>(data, "bookings");
    // Copied while both lists are still full, since they are moved into the map further down. The
    // cells come first: with two cells and three bookings, items 0 and 1 are cells and items 2 to
    // 4 bookings.
    LockerItems all = cells;
    all.insert(all.end(), bookings.begin(), bookings.end());
    access_filter = {};
    access_filter.insert_or_assign(QStringLiteral("bookings"), std::move(bookings));
    access_filter.insert_or_assign(QStringLiteral("lockercells"), std::move(cells));
    access_filter.insert_or_assign(QStringLiteral("all"), std::move(all));
    const auto chosen = access_filter.find(locker_filter);
    // A filter that names no list gives no value at all, which differs from an empty list:
    // item_count() throws for the first, while the second is an ordinary page without tiles.
    all_items = chosen == access_filter.end() ? std::nullopt : std::optional(chosen->second);
}

void Lockers::init_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    header = new Header(
        translator->tr(QStringLiteral("title")), page_theme(), company, args().navigate_to, args().app_state);
    layout->addWidget(header);
    layout->addStretch();

    page_layout = new QGridLayout();
    page_layout->setHorizontalSpacing(40);
    page_layout->setVerticalSpacing(20);
    // Two rows of 190 and the header do not fit 600 pixels: there the two rows share what is left, equal.
    page_layout->setRowMinimumHeight(0, on_small_screen(0, 190));
    layout->addLayout(page_layout);

    navigation_layout = new QHBoxLayout();
    layout->addLayout(navigation_layout);
    prev_button = new QPushButton(translator->tr(QStringLiteral("previous")), this);
    prev_button->setCursor(Qt::PointingHandCursor);
    // The list opens on page 0, which has nothing before it.
    prev_button->setEnabled(false);
    next_button = new QPushButton(translator->tr(QStringLiteral("next")), this);
    next_button->setCursor(Qt::PointingHandCursor);
    navigation_layout->addWidget(prev_button);
    navigation_layout->addStretch();
    navigation_layout->addWidget(next_button);

    connect(prev_button, &QPushButton::clicked, this, &Lockers::prev_page);
    connect(next_button, &QPushButton::clicked, this, &Lockers::next_page);

    // Must follow the creation of the two navigation buttons, because drawing a page that has
    // tiles restyles them.
    create_page();
}

void Lockers::refresh_ui()
{
    // The refresh goes on after the redirect: the lock page is the one left on show.
    show_lock_page_while_locked(args().navigate_to);
    translator = app_state().get_translator(QStringLiteral("lockers"));
    const QString help_text = app_state().get_translator(QStringLiteral("global"))->tr(QStringLiteral("help_button"));
    // The identification result can differ from the one seen by the last showing, so the data and
    // the lists made from it are replaced before a tile is drawn.
    data = app_state().uid_datas();
    select_items();
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    prev_button->setText(translator->tr(QStringLiteral("previous")));
    next_button->setText(translator->tr(QStringLiteral("next")));
    header->update_help_button_text(help_text);
    // The new list may have fewer pages than the old one, and a kept page number could then point
    // past its end.
    current_page = 0;
    create_page();
    // update_page() returns early for an empty list and leaves these buttons alone. This call
    // covers that case: with 0 pages, neither 0 > 0 nor 0 < -1 holds, so both are disabled.
    update_navigation_buttons();
}

void Lockers::create_page()
{
    update_page();
}

qsizetype Lockers::item_count() const
{
    if (!all_items) {
        throw ValueError(QStringLiteral("LOCKER_FILTER names no list: '%1'").arg(locker_filter));
    }
    return qsizetype(all_items->size());
}

int Lockers::total_pages() const
{
    // Rounds up. With 6 items per page, 13 items give 18 / 6 = 3 pages, 12 give 17 / 6 = 2, and an
    // empty list gives 5 / 6 = 0.
    return int((item_count() + items_per_page - 1) / items_per_page);
}

void Lockers::update_page()
{
    // Counted first because it throws for an unknown filter, and the old tiles are then still in
    // place.
    const qsizetype count = item_count();
    std::printf("update_page: %lld\n", static_cast<long long>(count));
    std::fflush(stdout);
    clear_page_layout();
    if (count == 0) {
        return;
    }
    const qsizetype start_index = qsizetype(current_page) * items_per_page;
    // The last page may be partly filled. With 6 items per page and 8 items, page 1 starts at 6
    // and ends at min(12, 8) = 8, which makes two tiles.
    const qsizetype end_index = std::min(start_index + items_per_page, count);
    for (qsizetype i = start_index; i < end_index; ++i) {
        const int index = int(i - start_index);
        // Tiles start in grid column 1 and column 0 holds none: index 4 goes to row 1, column 2.
        // The item's place on its page is used, not its place in the whole list, so each page
        // starts again at row 0.
        page_layout->addWidget(
            create_item_button(all_items->at(std::size_t(i)), data), index / COLUMNS, index % COLUMNS + 1);
    }
    update_navigation_buttons();
}

void Lockers::clear_page_layout()
{
    while (page_layout->count() != 0) {
        QLayoutItem* item = page_layout->takeAt(0);
        if (QWidget* widget = item->widget()) {
            // Out of sight at once: it stays a child of the page until the event loop deletes it.
            widget->hide();
            // Deferred, so that a tile whose signal is still being handled is not destroyed under
            // its own handler.
            widget->deleteLater();
        }
        // takeAt() hands the layout item over to the caller, and deleting it does not delete the
        // widget it held, hence the two separate removals.
        delete item;
    }
}

void Lockers::update_navigation_buttons()
{
    const int pages = total_pages();
    // With three pages, page 0 has only "next" enabled, page 1 both buttons and page 2 only
    // "previous".
    style_nav_button(prev_button, current_page > 0);
    style_nav_button(next_button, current_page < pages - 1);
}

void Lockers::style_nav_button(QPushButton* button, bool enabled)
{
    button->setEnabled(enabled);
    // The whole style is written afresh each time, which also drops the margins appended below, so
    // repeated calls do not pile them up.
    button->setStyleSheet(NAV_BUTTON_STYLE(lockers_theme()[QStringLiteral("nav_btn")], enabled));
    if (is_small_screen()) {
        // Two rows of tiles and the written margins around these buttons do not fit 600 pixels under the header.
        append_style(button, QStringLiteral("margin-top: 12px; margin-bottom: 12px;"));
    }
}

void Lockers::prev_page()
{
    at_event_edge("prev_page", [this] {
        // The bounds are tested here and in next_page() as well as through the buttons' enabled
        // state, so current_page stays in range however the slot is called.
        if (current_page > 0) {
            --current_page;
            update_page();
        }
    });
}

void Lockers::next_page()
{
    at_event_edge("next_page", [this] {
        if (current_page < total_pages() - 1) {
            ++current_page;
            update_page();
        }
    });
}

QString Lockers::last_action_style(const ThemeValue& lockers, const ThemeValue* colour)
{
    const ThemeValue& last_action = lockers["item_btn"]["last_action"];
    const QString background
        = colour ? QStringLiteral("background:") + to_text(*colour) + QStringLiteral("; ") : QString();
    return background + QStringLiteral("border-radius:") + text_of(last_action, "border-radius")
        + QStringLiteral("; max-height: ") + text_of(last_action, "max-height") + QStringLiteral("; padding:")
        + text_of(last_action, "padding");
}

QString Lockers::expired_style(const ThemeValue& lockers, const ThemeValue* expired)
{
    const ThemeValue& last_action = lockers["item_btn"]["last_action"];
    // Without a look, both the background and the border are left out. The radius that follows
    // comes from item_label, not from last_action as in last_action_style().
    const QString look = expired ? QStringLiteral("background:") + text_of(*expired, "background")
            + QStringLiteral("; border:") + text_of(*expired, "border") + QStringLiteral("; ")
                                 : QString();
    return look + QStringLiteral("border-radius:") + text_of(lockers["item_label"], "border-radius")
        + QStringLiteral("; max-height: ") + text_of(last_action, "max-height") + QStringLiteral("; padding:")
        + text_of(last_action, "padding") + QStringLiteral(";");
}

QString Lockers::item_label_style(const ThemeValue& lockers, bool booking)
{
    const ThemeValue& item_label = lockers["item_label"];
    const QString style = QStringLiteral("color:") + text_of(item_label, "color") + QStringLiteral("; border: ")
        + text_of(item_label, "border") + QStringLiteral("; border-radius:") + text_of(item_label, "border-radius");
    // Only a booking's label is given a height, and the theme's max-height value is what fills it.
    return booking ? style + QStringLiteral(";height:") + text_of(item_label, "max-height") + QStringLiteral(";")
                   : style;
}

Lockers::TileParts Lockers::new_tile_parts(const LockerItem& item) const
{
    const ThemeValue& lockers = lockers_theme();
    // Both record types have a cellnumber, so one generic lambda reads it from whichever the item
    // holds.
    const qint64 cellnumber = std::visit([](const auto& record) { return record.cellnumber; }, item);

    TileParts tile;
    // The tile's owner from here on. The header, the labels and the layout are made inside this
    // button, so if a theme look-up below throws, freeing it frees them too.
    tile.item_button.reset(new_tile_button());
    QPushButton* item_button = tile.item_button.get();
    item_button->setStyleSheet(ITEM_BUTTON_STYLE(lockers["item_btn"]));
    item_button->setCursor(Qt::PointingHandCursor);
    tile.item_layout = new QVBoxLayout(item_button);

    tile.item_header = new QFrame(item_button);
    tile.item_header->setStyleSheet(QStringLiteral("background: none;"));
    auto* item_header_layout = new QHBoxLayout(tile.item_header);
    item_header_layout->setContentsMargins(0, 0, 0, 0);

    auto* cellnumber_label = new QLabel(QStringLiteral("N\u00BA") + QString::number(cellnumber), tile.item_header);
    cellnumber_label->setTextFormat(Qt::PlainText);
    cellnumber_label->setStyleSheet(CELLNUMBER_STYLE(lockers));
    item_header_layout->addWidget(cellnumber_label, 1);

    // The last action comes from the database: shown as plain text.
    tile.last_action = new QLabel(tile.item_header);
    tile.last_action->setTextFormat(Qt::PlainText);
    tile.last_action->setAlignment(Qt::AlignCenter);
    // The stretch factors 1 and 4 give the cell number about a fifth of the header row and the
    // last action the rest.
    item_header_layout->addWidget(tile.last_action, 4);

    tile.label_open_locker = new QLabel(translator->tr(QStringLiteral("open_locker")), item_button);
    tile.label_open_locker->setAlignment(Qt::AlignCenter);
    tile.label_open_locker->setStyleSheet(OPEN_LABEL_STYLE(lockers));

    // Left without text and style here, because what it shows depends on whether the item is a
    // cell or a booking.
    tile.item_label = new QLabel(item_button);
    return tile;
}

// For callers that choose the colour themselves: null gives a label with no background of its own,
// where create_item_button() falls back to the theme's "None" colour.
Lockers::TileParts Lockers::new_tile_with_last_action(const LockerItem& item, const ThemeValue* colour) const
{
    TileParts tile = new_tile_parts(item);
    tile.last_action->setText(translator->tr(last_action_key(item)));
    tile.last_action->setStyleSheet(last_action_style(lockers_theme(), colour));
    return tile;
}

QPushButton* Lockers::lay_out_tile(TileParts& tile)
{
    // The order of these three calls is the order on the tile, from top to bottom.
    tile.item_layout->addWidget(tile.item_header);
    tile.item_layout->addWidget(tile.item_label);
    tile.item_layout->addWidget(tile.label_open_locker);
    // From here on the tile no longer owns the button: the caller must hand it to a layout or a
    // parent. The other pointers in `tile` live as long as the button does.
    return tile.item_button.release();
}

QPushButton* Lockers::create_item_button(const LockerItem& item, const UidDatas& data)
{
    const ThemeValue& lockers = lockers_theme();
    const ThemeValue& item_btn = lockers[QStringLiteral("item_btn")];
    const QString action_text = last_action_key(item);

    // Owned here until the grid takes it, so that a theme look-up that throws leaves no tile behind.
    TileParts tile = new_tile_parts(item);
    QPushButton* item_button = tile.item_button.get();
    QLabel* last_action = tile.last_action;
    QLabel* item_label = tile.item_label;

    // A last action that the theme has no colour for takes the look of no last action.
    const ThemeValue& last_action_theme = item_btn[QStringLiteral("last_action")];
    // The fallback is an ordinary argument and is looked up even when the action has its own
    // colour, so the theme must always have a "None" entry.
    const ThemeValue colour = value_or(last_action_theme, action_text, last_action_theme["None"]);
    last_action->setText(translator->tr(action_text));
    last_action->setStyleSheet(last_action_style(lockers, &colour));

    // Fixed when the tile is made and copied into its tap handler, whereas the pending extras are
    // read at the moment of the tap.
    const std::optional<QString> action = app_state().action();
    if (const auto* found = std::get_if<LockercellExtra>(&item)) {
        const LockercellExtra& cell = *found;
        show_object_name(item_label, cell);

        // A badge holder's result carries the badge UID; a personal-code holder's carries the code instead.
        const std::optional<QString> rfid = data_text(data, "rfid");
        // The code is looked up only when there is no UID, so at most one of the two is set, and
        // the tap handler needs to test just one.
        const std::optional<QString> personal_code = rfid ? std::nullopt : data_text(data, "code");
        // The captures are copies because `item` and `data` refer to members that refresh_ui()
        // replaces while an old tile may still be waiting for deletion.
        connect(item_button, &QPushButton::clicked, this, [this, rfid, personal_code, cell, action] {
            at_event_edge("submit_lockercell", [&] {
                const std::optional<ActivityExtras> extra = app_state().pending_extras();
                if (personal_code) {
                    submit_personal_code_lockercell(*personal_code, cell, action, extra);
                } else {
                    // With neither a UID nor a code, an empty UID is submitted.
                    submit_lockercell(rfid.value_or(QString()), cell, action, extra);
                }
            });
        });
    } else {
        const auto& booking = std::get<Booking>(item);
        const QString start_date_str = day_and_minute(booking.startdate);
        // Cut before it is escaped, so that the limit counts visible characters and an entity such
        // as &amp; cannot be split in the middle.
        const QString tag_text = first_characters(to_text(booking.tag), LABEL_LENGTH);
        const QString starts_on = translator->tr(QStringLiteral("starts_on"));
        item_label->setWordWrap(true);
        item_label->setAlignment(Qt::AlignCenter);
        item_label->setStyleSheet(item_label_style(lockers, true));
        // The tag comes from the database: escaped inside the rich text.
        item_label->setTextFormat(Qt::RichText);
        item_label->setText(QStringLiteral("<span style=\"color: red;\">")
            + (starts_on + QLatin1Char(' ') + start_date_str).toHtmlEscaped() + QStringLiteral("</span><br>")
            + tag_text.toHtmlEscaped());

        // An expired booking is still listed, but it gets no tap handler and its button is
        // disabled.
        if (booking.state != QStringLiteral("EXPIRED")) {
            connect_booking_tap(item_button, booking, action);
        } else {
            // The key is "EXPIRED" followed by the last action, so an action X looks for
            // "EXPIREDX" and falls back to "EXPIREDNone", which the theme must have in either
            // case.
            const ThemeValue expired
                = value_or(item_btn, QStringLiteral("EXPIRED") + action_text, item_btn[QStringLiteral("EXPIREDNone")]);
            // Replaces the last-action style set further up instead of adding to it.
            last_action->setStyleSheet(expired_style(lockers, &expired));
            item_button->setEnabled(false);
        }
    }
    return lay_out_tile(tile);
}

void Lockers::show_object_name(QLabel* item_label, const LockercellExtra& cell) const
{
    // The object name comes from the database: shown as plain text.
    item_label->setTextFormat(Qt::PlainText);
    item_label->setText(first_characters(to_text(cell.objectname), LABEL_LENGTH));
    item_label->setStyleSheet(item_label_style(lockers_theme(), false));
    item_label->setAlignment(Qt::AlignCenter);
}

void Lockers::show_tag(QLabel* item_label, const Booking& booking) const
{
    // The tag comes from the database: shown as plain text.
    item_label->setTextFormat(Qt::PlainText);
    // The tag alone, without the start date that create_item_button() puts above it.
    item_label->setText(first_characters(to_text(booking.tag), LABEL_LENGTH));
    item_label->setWordWrap(true);
    item_label->setAlignment(Qt::AlignCenter);
    item_label->setStyleSheet(item_label_style(lockers_theme(), true));
}

QString Lockers::last_action_key(const LockerItem& item)
{
    // The same text is the key of the theme's colours and of the translated label.
    return to_text(std::visit([](const auto& record) { return record.lastaction; }, item));
}

const ThemeValue* Lockers::look_of(const ThemeValue& entry, const QString& key)
{
    // Tested first because operator[] is not meant for absent keys. The pointer leads into `entry`
    // and is valid only as long as that is; null is what last_action_style() and expired_style()
    // take as "no look".
    return entry.contains(key) ? &entry[key] : nullptr;
}

std::optional<QString> Lockers::data_text(const UidDatas& data, const char* key)
{
    const auto it = data.find(QString::fromLatin1(key));
    if (it == data.end()) {
        return std::nullopt;
    }
    // A key that holds another type gives none, just like an absent key, so callers cannot tell
    // the two apart.
    if (const auto* text = std::get_if<QString>(&it->second)) {
        return *text;
    }
    return std::nullopt;
}

void Lockers::connect_booking_tap(
    QPushButton* item_button, const Booking& booking, const std::optional<QString>& action)
{
    // Copied because the handler outlives the `booking` reference. A missing code is passed on as
    // it is, and submit_booking() turns it into a failure.
    const std::optional<QString> code = booking.code;
    connect(item_button, &QPushButton::clicked, this,
        [this, code, action] { at_event_edge("submit_booking", [&] { submit_booking(code, action); }); });
}

void Lockers::fill_cell_tile(
    TileParts& tile, const LockercellExtra& cell, const UidDatas& data, const std::optional<QString>& action)
{
    show_object_name(tile.item_label, cell);
    // A badge read always stores its UID; without one the holder check refuses the cell.
    const QString rfid = data_text(data, "rfid").value_or(QString());
    connect(tile.item_button.get(), &QPushButton::clicked, this,
        [this, rfid, cell, action] { submit_lockercell(rfid, cell, action, app_state().pending_extras()); });
}

void Lockers::fill_booking_tile(TileParts& tile, const Booking& booking, const std::optional<QString>& action,
    QWidget* expired_part, const ThemeValue* expired)
{
    show_tag(tile.item_label, booking);
    if (booking.state != QStringLiteral("EXPIRED")) {
        connect_booking_tap(tile.item_button.get(), booking, action);
    } else {
        // The caller decides which widget takes the expired look. expired_part is used in this
        // branch alone, so it may be null only for a booking that is not expired.
        expired_part->setStyleSheet(expired_style(lockers_theme(), expired));
        tile.item_button->setEnabled(false);
    }
}

QPushButton* Lockers::new_tile_button()
{
    // Callers see a plain QPushButton, and TileButton stays private to this source. The new button
    // has no parent, so whoever asks for it owns it.
    return new TileButton();
}

void Lockers::submit_lockercell(const QString& rfid, const LockercellExtra& lockercell_id,
    const std::optional<QString>& action, const std::optional<ActivityExtras>& extra)
{
    // Both callbacks hold this page's pointer, so the page must still exist when the code manager
    // calls one of them.
    code_manager->process_rfid_lockercell(
        rfid, lockercell_id, action, [this](bool response) { on_lockercell_success(response); },
        [this](const QString& error_message) { on_lockercell_failure(error_message); }, extra);
}

void Lockers::submit_personal_code_lockercell(const QString& code, const LockercellExtra& lockercell_id,
    const std::optional<QString>& action, const std::optional<ActivityExtras>& extra)
{
    // The callbacks are the same as for a badge, so what the customer sees next does not depend on
    // how they were identified.
    code_manager->process_personal_code_lockercell(
        code, lockercell_id, action, [this](bool response) { on_lockercell_success(response); },
        [this](const QString& error_message) { on_lockercell_failure(error_message); }, extra);
}

void Lockers::submit_booking(const std::optional<QString>& booking_code, const std::optional<QString>& action,
    const std::optional<ActivityExtras>& extra)
{
    KLOG_ERROR(logger(), "C'est moi que tu as lancé submit_booking dans le TEMPLATE: ");
    // The text passed on is not BLOCKED, so this case ends in an error box and not on the lock
    // page.
    if (!booking_code) {
        // Code processing has nothing to check: the booking opens only by its holder's badge.
        on_booking_failure(QStringLiteral("ERROR"));
        return;
    }
    code_manager->process_code(
        *booking_code, action, &app_state(), [this](const OpeningResponse& response) { on_booking_success(response); },
        [this](const QString& error_message) { on_booking_failure(error_message); }, std::nullopt, extra);
}

void Lockers::on_lockercell_success(bool response)
{
    // Which callback is called already tells the outcome, so the value is not read.
    Q_UNUSED(response);
    navigate_to(OPEN_LOCKER);
}

void Lockers::on_booking_success(const OpeningResponse& response)
{
    Q_UNUSED(response);
    navigate_to(OPEN_LOCKER);
}

void Lockers::on_lockercell_failure(const QString& error_message)
{
    KLOG_ERROR(logger(), "Erreur lors de l'ouverture du lockercell: %s", error_message);
    // The detailed message goes to the log, and the customer sees this fixed sentence; the message
    // still decides between the box and the lock page.
    show_failure(error_message, QStringLiteral("An error occurred during the lockercell opening."));
}

void Lockers::on_booking_failure(const QString& error_message)
{
    KLOG_INFO(logger(), "Erreur lors du traitement de la réservation: %s", error_message);
    show_failure(error_message, QStringLiteral("An error occurred during the process."));
}

void Lockers::show_failure(const QString& error_message, const QString& box_text)
{
    // A blocked kiosk shows the lock page, as the code pages do, rather than a box over a list it cannot use.
    if (error_message == BLOCKED) {
        navigate_to(SCREEN_LOCK);
        return;
    }
    // Returns only once the box is closed, so the failure callback that led here lasts as long as
    // the box is open.
    show_error_box(box_text);
}

} // namespace kelta
