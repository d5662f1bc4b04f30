/*
 * Asks the user to choose between dropping off and collecting, with two picture buttons under a
 * header. build() fetches the translator and the picture folder, then init_ui() creates the
 * widgets from the theme, and refresh_ui() later rewrites their texts in place. A press runs
 * navigate_to_next_page() through at_slot_edge, which asks for the pages that may follow the
 * chosen action, goes to the first and then stores the action in the application state.
 */
#include "ui/page_templates/action.h"

#include "ui/app_state.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/picture_choice.h"
#include "ui/theme/theme_value.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelta
{
namespace
{

const QString SECTION = QStringLiteral("action");

QString action_button_style(const ThemeValue& theme)
{
    // The sheet has no selector, so Qt applies it to the button and to whatever it contains. A
    // background of "red" becomes a line of twelve blanks and "background:red;", and the text ends
    // with eight blanks after the last line.
    QString style = QStringLiteral("\n");
    const auto declare
        = [&](const QString& text) { style += QString(12, QLatin1Char(' ')) + text + QStringLiteral(";\n"); };
    declare(QStringLiteral("background:") + to_text(theme[QStringLiteral("background")]));
    declare(QStringLiteral("border: ") + to_text(theme[QStringLiteral("border")]));
    declare(QStringLiteral("border-radius: ") + to_text(theme[QStringLiteral("border-radius")]));
    declare(QStringLiteral("color:") + to_text(theme[QStringLiteral("color")]));
    declare(QStringLiteral("padding:64px"));
    declare(QStringLiteral("font-weight: ") + to_text(theme[QStringLiteral("font-weight")]));
    return style + QString(8, QLatin1Char(' '));
}

} // namespace

QString ACTION_CONTAINER_STYLE(const ThemeValue& theme)
{
    return QStringLiteral("background:") + to_text(theme[QStringLiteral("background")]);
}

QString DROPOFF_BUTTON_STYLE(const ThemeValue& theme)
{
    return action_button_style(theme);
}

QString COLLECT_BUTTON_STYLE(const ThemeValue& theme)
{
    return action_button_style(theme);
}

QToolButton* make_picture_button(QWidget* parent, const ThemeValue& entry, const QString& picture, const QString& text,
    const QFont& font, const QString& style)
{
    // Two sizes follow each other, the button's first and the icon's second; swapping them would
    // still compile. Entries of 400, 300, 128 and 96 give a button of 400 by 300 with an icon of
    // 128 by 96.
    return create_picture_button(parent, picture,
        QSize(int(whole_number(entry[QStringLiteral("button-width")])),
            int(whole_number(entry[QStringLiteral("button-height")]))),
        QSize(int(whole_number(entry[QStringLiteral("icon-width")])),
            int(whole_number(entry[QStringLiteral("icon-height")]))),
        text, font, style);
}

// The application state must be present, as it is used without a test. The translator and company
// are set before init_ui(), which reads both for the texts and the picture paths.
void Action::build()
{
    page_theme();
    company = args().assets_name;
    translator = args().app_state->get_translator(SECTION);
    init_ui();
}

void Action::init_ui()
{
    const ThemeValue& theme = page_theme();
    const ThemeValue& actionpage = theme[QStringLiteral("actionpage")];
    const ThemeValue& fonts = theme[QStringLiteral("settings")][QStringLiteral("fonts")];

    // Every widget and layout has its parent from the start, so that a failure part-way leaves nothing behind.
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    action_container = new QFrame(this);
    auto* action_layout = new QHBoxLayout(action_container);
    action_layout->setContentsMargins(0, 0, 0, 0);
    action_layout->setSpacing(0);
    action_container->setStyleSheet(ACTION_CONTAINER_STYLE(actionpage[QStringLiteral("action_container")]));

    header = new Header(translator->tr(QStringLiteral("title")), theme, company, args().navigate_to, args().app_state);
    main_layout->addWidget(header);

    const QFont button_font(
        fonts[QStringLiteral("title-font")].text(), int(whole_number(fonts[QStringLiteral("title-size")])));
    const ThemeValue& buttons = actionpage[QStringLiteral("action_button")];
    // The action name serves twice, as the key of the button's theme entry and as the answer sent
    // on a press, so renaming "checkout" affects the theme and the journey's conditions alike.
    const auto make_button = [&](const QString& action, const QString& picture, const QString& text_key,
                                 QString (*style)(const ThemeValue&)) {
        const ThemeValue& entry = buttons[action];
        auto* button = make_picture_button(this, entry, QStringLiteral("ui/assets/img/") + company + picture,
            translator->tr(text_key), button_font, style(entry));
        // The action is copied into the connection, since a press comes after make_button and its
        // arguments are gone.
        connect(button, &QToolButton::clicked, this, [this, action] {
            at_slot_edge(page_name(), page_name() + QStringLiteral(".navigate_to_next_page"),
                [&] { navigate_to_next_page(action); });
        });
        return button;
    };
    dropoff_button = make_button(QStringLiteral("dropoff"), QStringLiteral("/depot.png"),
        QStringLiteral("dropoff_button"), DROPOFF_BUTTON_STYLE);
    collect_button = make_button(QStringLiteral("checkout"), QStringLiteral("/retrait.png"),
        QStringLiteral("collect_button"), COLLECT_BUTTON_STYLE);
    // Adding the buttons to this layout moves them from the page to action_container, which then
    // owns them.
    action_layout->addWidget(dropoff_button, 0, Qt::AlignCenter);
    action_layout->addWidget(collect_button, 0, Qt::AlignCenter);

    main_layout->addWidget(action_container);
    // Index 1 is the action container, added after the header at index 0. Its stretch of 2 against
    // the header's 0 gives it the spare height.
    main_layout->setStretch(1, 2);
}

void Action::refresh_ui()
{
    // Fetched again rather than reused from build(), so that the texts follow the translator the
    // state gives now. The help text comes from the "global" section, not from this page's own.
    translator = args().app_state->get_translator(SECTION);
    const QString help_text
        = args().app_state->get_translator(QStringLiteral("global"))->tr(QStringLiteral("help_button"));
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    dropoff_button->setText(translator->tr(QStringLiteral("dropoff_button")));
    collect_button->setText(translator->tr(QStringLiteral("collect_button")));
    header->update_help_button_text(help_text);
}

void Action::navigate_to_next_page(const QString& action)
{
    JsonValue::Object context;
    context.insert_or_assign(QStringLiteral("user_action"), action);
    // The choice travels in the context because the state still holds the previous action here.
    // With no next page this page stays on show, yet the action is stored all the same.
    const QStringList next_pages = get_next_pages(page_name(), context);
    if (!next_pages.isEmpty()) {
        navigate_to(next_pages.first());
    }
    // Stored once the next page is shown: its refresh still sees the previous action.
    args().app_state->set_action(action);
}

} // namespace kelta
