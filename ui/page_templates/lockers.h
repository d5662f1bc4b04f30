#pragma once

#include "src/entities/booking.h"
#include "src/entities/lockercell_extra.h"
#include "src/utils/ordered_map.h"
#include "ui/app_state.h"
#include "ui/page.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kelta
{

class CodeManager;
class Header;
class OpeningResponse;
class Translator;

// One entry of the locker list: a cell of the holder, or one of their bookings.
using LockerItem = std::variant<LockercellExtra, Booking>;
using LockerItems = std::vector<LockerItem>;

// The cells and bookings of a holder identified by badge or personal code, as tiles, six to a page of tiles in
// three columns, with a previous and a next button under them. A tap opens the cell (badge or personal code of the
// holder) or submits the booking's code; success leads to the opening page, a failure shows an error box and the
// list stays, a blocked kiosk goes to the lock page. The visit's answers go with the opening that succeeds, whichever
// tile makes it; a refused tap keeps them for the next.
//
// Template of the editions' locker lists: they override the hooks below (the tile, the requests, the outcomes)
// and reach the list's state through the public members. LOCKER_FILTER ("all", "lockercells" or "bookings") is
// read once, when the page is built; any other value names no list and the page is not built.
class Lockers : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Lockers";
    static inline const QStringList services = { QStringLiteral("CodeManager") };

    Lockers(PageArgs args, PageServices services);
    ~Lockers() override;

    // The page's settings and state, then init_ui().
    void build() override;
    // Lock check, texts, the list taken again from the application state, its first page of tiles.
    void refresh_ui() override;
    // Lays out the current page of tiles again, from the list of the last refresh.
    void create_page() override;

    // The widget tree; its last step lays out the first page of tiles.
    virtual void init_ui();
    // Rebuilds the grid for current_page; writes "update_page: <count>" on standard output.
    virtual void update_page();
    // Takes every item out of the grid; the tiles go when control returns to the event loop.
    void clear_page_layout();
    virtual void update_navigation_buttons();
    virtual void style_nav_button(QPushButton* button, bool enabled);
    // One tile; `data` is the identification result the tile takes the holder's identifier from.
    virtual QPushButton* create_item_button(const LockerItem& item, const UidDatas& data);

    // The opening requests. Each answers through one of the callbacks below before it returns.
    virtual void submit_lockercell(const QString& rfid, const LockercellExtra& lockercell_id,
        const std::optional<QString>& action = std::nullopt, const std::optional<ActivityExtras>& extra = std::nullopt);
    // A cell of a holder identified by personal code (their identification result has no badge UID).
    virtual void submit_personal_code_lockercell(const QString& code, const LockercellExtra& lockercell_id,
        const std::optional<QString>& action = std::nullopt, const std::optional<ActivityExtras>& extra = std::nullopt);
    // A booking without an opening code fails as an error, without code processing.
    virtual void submit_booking(const std::optional<QString>& booking_code,
        const std::optional<QString>& action = std::nullopt, const std::optional<ActivityExtras>& extra = std::nullopt);

    virtual void on_lockercell_success(bool response);
    virtual void on_booking_success(const OpeningResponse& response);
    virtual void on_lockercell_failure(const QString& error_message);
    virtual void on_booking_failure(const QString& error_message);

    QString company;
    std::shared_ptr<Translator> translator;
    QString locker_filter;
    int current_page = 0;
    const int items_per_page = 6;
    UidDatas data;
    CodeManager* code_manager = nullptr;
    // "bookings", "lockercells" and "all" (the cells, then the bookings).
    OrderedMap<QString, LockerItems> access_filter;
    // The list paged through; none when locker_filter names no list.
    std::optional<LockerItems> all_items;

    Header* header = nullptr;
    QGridLayout* page_layout = nullptr;
    QHBoxLayout* navigation_layout = nullptr;
    QPushButton* prev_button = nullptr;
    QPushButton* next_button = nullptr;

public slots:
    void prev_page();
    void next_page();

protected:
    AppState& app_state() const { return *args().app_state; }
    // The theme section "lockers".
    const ThemeValue& lockers_theme() const;
    // access_filter and all_items from data.
    void select_items();
    // The page's state from `filter` and the application state, then init_ui().
    void build_list(const QString& filter);
    // The modal error box of a refused request, in the list's message-box look.
    static void show_error_box(const QString& text);
    // The number of pages of tiles; ValueError when locker_filter names no list.
    int total_pages() const;
    // The number of items; ValueError when locker_filter names no list.
    qsizetype item_count() const;
    // An empty tile, for create_item_button: its height gives way on a short screen.
    static QPushButton* new_tile_button();
    // The parts of a tile that every locker list makes alike: the button in the theme's tile look, its header row
    // (the cell number, then an empty last-action label), an empty item label and the "open_locker" label. The
    // button stays owned here until lay_out_tile hands it over, so that a theme look-up that throws leaves nothing.
    struct TileParts
    {
        std::unique_ptr<QPushButton> item_button;
        QVBoxLayout* item_layout = nullptr;
        QFrame* item_header = nullptr;
        QLabel* last_action = nullptr;
        QLabel* item_label = nullptr;
        QLabel* label_open_locker = nullptr;
    };
    TileParts new_tile_parts(const LockerItem& item) const;
    // new_tile_parts with the item's last action translated, in the look of `colour` (see last_action_style).
    TileParts new_tile_with_last_action(const LockerItem& item, const ThemeValue* colour) const;
    // Lays out the header row, the item label and the "open_locker" label, in this order; the tile's button.
    static QPushButton* lay_out_tile(TileParts& tile);
    // The last-action label's look; without a colour its background is left out.
    static QString last_action_style(const ThemeValue& lockers, const ThemeValue* colour);
    // The look of an expired booking: its "EXPIRED<action>" entry (left out when none), then the last-action sizes.
    static QString expired_style(const ThemeValue& lockers, const ThemeValue* expired);
    // The item label's look; a booking's adds its height.
    static QString item_label_style(const ThemeValue& lockers, bool booking);
    // A cell tile's item label: its first 52 characters of the object name, plain, in the cell label's look.
    void show_object_name(QLabel* item_label, const LockercellExtra& cell) const;
    // A booking tile's item label as plain text: the first 52 characters of its tag, wrapped, in the booking look.
    void show_tag(QLabel* item_label, const Booking& booking) const;
    // The item's last action as a key of the translations and the theme; "None" when it has none.
    static QString last_action_key(const LockerItem& item);
    // An entry of `entry`, or none where the theme has no look for it.
    static const ThemeValue* look_of(const ThemeValue& entry, const QString& key);
    // A text entry of the identification result; none when missing or not a text.
    static std::optional<QString> data_text(const UidDatas& data, const char* key);
    // A booking tile's tap: submit_booking with the booking's code and `action`; the opening takes the visit's
    // pending answers itself (ProcessController).
    void connect_booking_tap(QPushButton* item_button, const Booking& booking, const std::optional<QString>& action);
    // A cell tile's label, then its tap: submit_lockercell with the badge UID of `data`, the cell, `action` and the
    // pending extras of the moment of the tap.
    void fill_cell_tile(
        TileParts& tile, const LockercellExtra& cell, const UidDatas& data, const std::optional<QString>& action);
    // A booking tile's label, then its tap while the booking is not "EXPIRED"; an expired one's `expired_part`
    // takes the expired look of `expired` (see expired_style) and the tile is disabled.
    void fill_booking_tile(TileParts& tile, const Booking& booking, const std::optional<QString>& action,
        QWidget* expired_part, const ThemeValue* expired);
    // The end of both failures: the lock page for a blocked kiosk, else the modal error box with `box_text`.
    void show_failure(const QString& error_message, const QString& box_text);
};

} // namespace kelta
