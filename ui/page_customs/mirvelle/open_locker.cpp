/*
 * Builds the screen that follows an opening once, then rewrites it on every refresh. The build
 * step fetches the translator and lays out the header, picture, instruction and button; the
 * refresh fetches the translator again and puts the texts back in, since language and action can
 * differ from one visitor to the next. Both steps word the instruction and the button through the
 * same lookup, keyed by the action in the application state. The refresh needs the widgets to
 * exist, so it can only follow the build.
 */
#include "ui/page_customs/mirvelle/open_locker.h"

#include "src/utils/text_form.h"
#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_templates/open_locker.h"
#include "ui/shared_components/header.h"
#include "ui/theme/theme_value.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelta::mirvelle
{
namespace
{

const QString SECTION = QStringLiteral("open_locker");

} // namespace

Open_locker::Open_locker(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

Open_locker::~Open_locker() = default;

// The company and the translator have to be set before init_ui(), which reads both.
void Open_locker::build()
{
    company = args().assets_name;
    translator = args().app_state->get_translator(SECTION);
    init_ui();
}

// Builds the translation key from the prefix and the current action: "instruction_" with "dropoff"
// gives "instruction_dropoff". With no action set the key ends in "None", as in
// "instruction_None".
QString Open_locker::action_text(const QString& prefix) const
{
    return translator->tr(prefix + args().app_state->action().value_or(QStringLiteral("None")));
}

void Open_locker::init_ui()
{
    const ThemeValue& section = page_theme()[SECTION];
    const ThemeValue& button_look = section[QStringLiteral("confirm_drop_or_checkout")];
    const QString button_style = QStringLiteral("background:") + to_text(button_look["background"])
        + QStringLiteral(";color:") + to_text(button_look["color"]) + QStringLiteral(";padding:")
        + to_text(button_look["padding"]) + QStringLiteral(";border: ") + to_text(button_look["border"]);
    // Taken out of the theme as a number because it goes to QFont::setPointSize() and not into the
    // style sheet.
    const int font_size = int(section[QStringLiteral("instruction")]["font-size"].integer());

    auto* main_layout = new QVBoxLayout();
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    auto* container_layout = new QVBoxLayout();
    container_layout->setContentsMargins(0, 64, 0, 64);

    container = new QFrame(this);
    container->setStyleSheet(
        QStringLiteral("background:") + to_text(section[QStringLiteral("open_locker_container")]["background"]));

    header = new Header(
        translator->tr(QStringLiteral("title")), page_theme(), company, args().navigate_to, args().app_state);
    main_layout->addWidget(header);

    QToolButton* locker_icon = new_locker_picture(company, 90, container);

    instruction = new QLabel(action_text(QStringLiteral("instruction_")), container);
    instruction->setStyleSheet(
        QStringLiteral("color:") + to_text(section[QStringLiteral("instruction")]["color"]) + QLatin1Char(';'));
    instruction->setAlignment(Qt::AlignLeft);
    QFont instruction_font;
    instruction_font.setPointSize(font_size);
    instruction_font.setWeight(QFont::DemiBold);
    instruction->setFont(instruction_font);

    confirm_drop_or_checkout = new QPushButton(action_text(QStringLiteral("confirm_")), container);
    confirm_drop_or_checkout->setStyleSheet(button_style);
    confirm_drop_or_checkout->setFixedHeight(70);
    confirm_drop_or_checkout->setMinimumWidth(270);
    QFont button_font;
    button_font.setWeight(QFont::DemiBold);
    confirm_drop_or_checkout->setFont(button_font);
    confirm_drop_or_checkout->setCursor(Qt::PointingHandCursor);
    connect(confirm_drop_or_checkout, &QPushButton::clicked, this, &Open_locker::go_to_end_page);

    container_layout->addWidget(locker_icon, 0, Qt::AlignCenter);
    container_layout->addWidget(instruction, 1, Qt::AlignCenter);
    container_layout->addWidget(confirm_drop_or_checkout, 0, Qt::AlignCenter);
    container->setLayout(container_layout);
    main_layout->addWidget(container);
    // Index 1 is the container, added after the header, so the spare height goes to it.
    main_layout->setStretch(1, 2);
    // Installing the layout makes the page the parent of the header, which was created without
    // one. Qt refuses a second layout on the same widget, so init_ui() can run only once for a
    // page.
    setLayout(main_layout);
}

void Open_locker::refresh_ui()
{
    AppState& state = *args().app_state;
    translator = state.get_translator(SECTION);
    const std::shared_ptr<Translator> global = state.get_translator(QStringLiteral("global"));
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    header->update_help_button_text(global->tr(QStringLiteral("help_button")));
    instruction->setText(action_text(QStringLiteral("instruction_")));
    confirm_drop_or_checkout->setText(action_text(QStringLiteral("confirm_")));
    // The state is written only when there are extras to drop; an empty list is left as it is.
    if (!state.booking_activities_extras().empty()) {
        state.set_booking_activities_extras({});
    }
    clear_uid_datas();
    // Only "dropoff" is left-aligned. Another action is centred, and so is a missing one, because
    // an empty optional never equals a string. This replaces the alignment given in init_ui().
    instruction->setAlignment(state.action() == QStringLiteral("dropoff") ? Qt::AlignLeft : Qt::AlignCenter);
}

void Open_locker::clear_uid_datas()
{
    args().app_state->clear_uid_datas();
}

void Open_locker::go_to_end_page()
{
    navigate_to(QStringLiteral("End"));
}

} // namespace kelta::mirvelle
