/*
 * Builds a page from a header, a picture, an instruction and a button that leads to the end page,
 * and tidies the shared application state at each refresh. build() stores the asset name, the
 * translator and the size flag before init_ui(), which reads all of them. refresh_ui() writes to
 * the widgets init_ui() made without checking them, so it must come after build(). It sets the
 * texts first, then passes the pending extras to the opening's activity, and last replaces the
 * identification data with empty lists.
 */
#include "ui/page_templates/open_locker.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/services/loggers/opening_activity.h"
#include "src/utils/text_form.h"
#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/pictures.h"
#include "ui/theme/theme_value.h"
#include "utils/get_dimension.h"

#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelta
{

namespace
{

const QString END = QStringLiteral("End");

const log::Logger& logger()
{
    return log::get_logger(QStringLiteral("pages_open_locker"));
}

QString CONTAINER_STYLE(const ThemeValue& section)
{
    // The sheet has no selector, so Qt applies this background to the container's child widgets
    // too, unless their own sheet sets one, as the button's does.
    return QStringLiteral("background:") + to_text(section["open_locker_container"]["background"]);
}

QString INSTRUCTION_STYLE(const ThemeValue& section)
{
    return QStringLiteral("color:") + to_text(section["instruction"]["color"]) + QStringLiteral(";");
}

QString CONFIRM_BUTTON_STYLE(const ThemeValue& section)
{
    const ThemeValue& button = section["confirm_drop_or_checkout"];
    return QStringLiteral("background:") + to_text(button["background"]) + QStringLiteral(";color:")
        + to_text(button["color"]) + QStringLiteral(";padding:") + to_text(button["padding"])
        + QStringLiteral(";border: ") + to_text(button["border"]) + QStringLiteral(";border-radius:")
        + to_text(button["border-radius"]) + QStringLiteral(";");
}

// Without a weight the font keeps the application's default one; the instruction relies on that,
// while the button asks for QFont::Normal explicitly.
QFont sized_font(int point_size, std::optional<QFont::Weight> weight = std::nullopt)
{
    QFont font;
    if (weight) {
        font.setWeight(*weight);
    }
    font.setPointSize(point_size);
    return font;
}

} // namespace

Open_locker::Open_locker(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

Open_locker::~Open_locker() = default;

const ThemeValue& Open_locker::open_locker_theme() const
{
    return page_theme()[QStringLiteral("open_locker")];
}

void Open_locker::build()
{
    // These four members are set before init_ui(), which reads company for the picture and header,
    // translator for the texts and is_large_screen for every size.
    company = args().assets_name;
    translator = app_state().get_translator(QStringLiteral("open_locker"));
    screen_resolution = settings::screen_res_number();
    // The comparison is strict: 1280 itself counts as a small screen, 1281 as a large one.
    is_large_screen = screen_resolution > 1280;
    init_ui();
}

void Open_locker::init_ui()
{
    const ThemeValue& section = open_locker_theme();
    const int margin = get_dimension(64, 96, is_large_screen);

    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    container = new QFrame(this);
    auto* container_layout = new QVBoxLayout(container);
    container_layout->setContentsMargins(0, margin, 0, margin);
    container->setStyleSheet(CONTAINER_STYLE(section));

    header = new Header(
        translator->tr(QStringLiteral("title")), page_theme(), company, args().navigate_to, args().app_state);
    // The header is constructed without a parent argument; adding it to the page's layout makes
    // the page its owner.
    main_layout->addWidget(header);

    const int icon_size = get_dimension(90, 120, is_large_screen);
    locker_icon = new_locker_picture(company, icon_size, container);

    instruction = new QLabel(translator->tr(QStringLiteral("instruction")), container);
    instruction->setStyleSheet(INSTRUCTION_STYLE(section));
    instruction->setAlignment(Qt::AlignCenter);
    // The instruction stays on one line, so a longer translation widens the label instead of
    // making it taller.
    instruction->setWordWrap(false);
    instruction->setFont(sized_font(get_dimension(24, 32, is_large_screen)));

    confirm_drop_or_checkout = new QPushButton(translator->tr(QStringLiteral("confirm_drop_or_checkout")), container);
    confirm_drop_or_checkout->setStyleSheet(CONFIRM_BUTTON_STYLE(section));
    confirm_drop_or_checkout->setFixedHeight(get_dimension(70, 90, is_large_screen));
    confirm_drop_or_checkout->setMinimumWidth(get_dimension(270, 350, is_large_screen));
    confirm_drop_or_checkout->setFont(sized_font(get_dimension(16, 24, is_large_screen), QFont::Normal));
    confirm_drop_or_checkout->setCursor(Qt::PointingHandCursor);

    // The centre alignment keeps each widget at its own size; without it the layout would stretch
    // them over the full width of the container.
    container_layout->addWidget(locker_icon, 0, Qt::AlignCenter);
    container_layout->addWidget(instruction, 0, Qt::AlignCenter);
    container_layout->addWidget(confirm_drop_or_checkout, 0, Qt::AlignCenter);

    main_layout->addWidget(container);
    // Index 1 is the container, the second widget added; the header at index 0 keeps stretch 0, so
    // the spare height goes to the container. A widget inserted before it would shift this index.
    main_layout->setStretch(1, 2);

    connect(confirm_drop_or_checkout, &QPushButton::clicked, this, &Open_locker::go_to_end_page);
}

void Open_locker::refresh_ui()
{
    // Fetched again at each refresh, because the member still holds the translator obtained at the
    // previous call, or in build().
    translator = app_state().get_translator(QStringLiteral("open_locker"));
    const std::shared_ptr<Translator> global_translator = app_state().get_translator(QStringLiteral("global"));
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    // The help button's text comes from the "global" section, not from this page's own one.
    header->update_help_button_text(global_translator->tr(QStringLiteral("help_button")));
    instruction->setText(translator->tr(QStringLiteral("instruction")));
    confirm_drop_or_checkout->setText(translator->tr(QStringLiteral("confirm_drop_or_checkout")));
    record_pending_extras();
    clear_uid_datas();
}

// Ends in one of three ways: an empty list returns before any write, a false result from the write
// logs a warning and leaves the list alone, and a true result empties it. With two extras pending
// and a successful write, the next call stops at the first test.
void Open_locker::record_pending_extras()
{
    const ActivityExtras& pending = app_state().booking_activities_extras();
    if (pending.empty()) {
        return;
    }
    // On the activity this opening wrote: the newest of the table may be another kiosk user's.
    if (!add_extras_to_opening_activity(app_state(), JsonValue(pending))) {
        KLOG_WARNING(logger(), "Aucune ouverture connue : extras non enregistrés");
        return;
    }
    // Recorded once: a second showing (help and back) finds nothing pending.
    app_state().set_booking_activities_extras({});
}

void Open_locker::clear_uid_datas()
{
    // The three keys are inserted with typed empty vectors instead of being left out, so a reader
    // that looks up "bookings" finds an empty list of bookings and not a missing key.
    UidDatas empty;
    empty.insert_or_assign(QStringLiteral("lockercells"), std::vector<LockercellExtra>());
    empty.insert_or_assign(QStringLiteral("bookings"), std::vector<Booking>());
    empty.insert_or_assign(QStringLiteral("expiredBookings"), std::vector<Booking>());
    app_state().set_uid_datas(std::move(empty));
}

void Open_locker::go_to_end_page()
{
    navigate_to(END);
}

QToolButton* new_locker_picture(const QString& company, int size, QWidget* parent)
{
    auto* picture = new QToolButton(parent);
    // The edition's name is a directory in the path: a company "demo" gives
    // "ui/assets/img/demo/casier.png".
    picture->setIcon(cached_icon(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/casier.png")));
    picture->setStyleSheet(QStringLiteral("border:none;"));
    // The icon size is an upper bound: QIcon scales a larger picture down to it but does not
    // enlarge a smaller one.
    picture->setIconSize(QSize(size, size));
    return picture;
}

} // namespace kelta
