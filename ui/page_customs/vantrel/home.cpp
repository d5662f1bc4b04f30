/*
 * Builds the start page's widgets for the template's Home and prepares them anew for each visitor.
 * init_ui() stacks a top row, the logo and the start button, and calls the two creation methods
 * for the language row and the button. refresh_ui() first clears the last visit, then renews the
 * texts and language button styles, and finally checks the lock. The active language style is
 * converted once with the row and kept, while the inactive one is put together whenever it is
 * needed.
 */
#include "ui/page_customs/vantrel/home.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/lock_page_guard.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/shared_components/btn_language.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/small_screen.h"
#include "ui/theme/theme_value.h"
#include "utils/style_properties_to_one_string.h"
#include "ui/shared_components/pictures.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kelta::vantrel
{
namespace
{

// The logo's box; lower on the smallest screen, where the written 362 pixels leave no room for the start button.
QSize logo_box()
{
    return QSize(670, on_small_screen(290, 362));
}

} // namespace

void Home::init_ui()
{
    const ThemeValue& homepage = page_theme()[QStringLiteral("homepage")];

    global_container = new QFrame(this);
    // The text has no selector, so Qt applies this background to the frame's child widgets as
    // well, unless their own style sets another.
    global_container->setStyleSheet(
        QStringLiteral("background: ") + to_text(homepage[QStringLiteral("background")]) + QLatin1Char(';'));
    global_layout = new QVBoxLayout(global_container);
    global_layout->setContentsMargins(0, 0, 0, 0);

    top_layout = new QHBoxLayout();
    global_layout->addLayout(top_layout);
    top_layout->setContentsMargins(64, on_small_screen(24, 72), 64, 0);
    create_language_buttons_horizontal(top_layout);

    help_layout = new QVBoxLayout();
    btn_help = new HelpButton(homepage[QStringLiteral("help_button")], company, args().navigate_to);
    help_layout->addWidget(btn_help);
    // Takes the spare height under the help button, which keeps it at the top when the row is
    // taller than the button.
    help_layout->addStretch();
    help_layout->setContentsMargins(12, 12, 12, 12);
    // Pushes the language buttons and the help column to opposite ends of the row, so it has to be
    // added between them.
    top_layout->addStretch();
    top_layout->addLayout(help_layout);

    // This stretch and the equal one after the logo share the free height, which centres the logo
    // between the top row and the start button.
    global_layout->addStretch(1);
    logo_label = new QLabel(global_container);
    const QPixmap pixmap(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/logo/logo.png"));
    // A logo that cannot be loaded gives a null pixmap; the label then stays empty and the rest of
    // the page is built as usual.
    if (!pixmap.isNull()) {
        // The logo is fitted inside the box in proportion, up or down: in a box of 670 by 362,
        // files of 1340 by 400 and of 335 by 100 both come out at 670 by 200.
        logo_label->setPixmap(pixmap.scaled(logo_box(), Qt::KeepAspectRatio));
    }
    logo_label->setAlignment(Qt::AlignCenter);
    global_layout->addWidget(logo_label, 0, Qt::AlignCenter);
    global_layout->addStretch(1);

    start_button = create_start_button();
    global_layout->addWidget(start_button);

    main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->addWidget(global_container);
}

void Home::create_language_buttons_horizontal(QBoxLayout* parent_layout)
{
    auto* language_row = new QHBoxLayout();
    parent_layout->addLayout(language_row);
    QFont font;
    font.setWeight(QFont::DemiBold);
    language_btn_style = convert(page_theme()[QStringLiteral("homepage")][QStringLiteral("language_button_active")]);
    for (const QStringList& entry : languages) {
        // The edition's font in place of the button's own.
        add_language_button(entry, language_row)->setFont(font);
        language_row->setContentsMargins(0, 0, 0, 0);
        language_row->setSpacing(8);
    }
}

QPushButton* Home::create_start_button()
{
    // The page is the parent only until init_ui() adds the button to global_layout, which moves it
    // to global_container.
    auto* button = new QPushButton(translator->tr(QStringLiteral("start_button")), this);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this,
        [this] { at_slot_edge(page_name(), page_name() + QStringLiteral(".on_start"), [this] { on_start(); }); });
    button->setFixedHeight(160);
    button->setStyleSheet(convert(page_theme()[QStringLiteral("homepage")][QStringLiteral("start_button")]));
    button->setIcon(cached_icon(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/touch_to_start.png")));
    button->setIconSize(QSize(64, 64));
    QFont font;
    font.setWeight(QFont::Bold);
    font.setPointSize(28);
    button->setFont(font);
    return button;
}

QString Home::inactive_language_style() const
{
    // Only the four values read below come from the theme; the alignment and border are written
    // here. A further property added to this theme entry has no effect until it is added to this
    // text as well.
    const ThemeValue& inactive = page_theme()[QStringLiteral("homepage")][QStringLiteral("language_button_inactive")];
    return QStringLiteral("text-align: left;border: 2px solid #FFF;padding: ")
        + to_text(inactive[QStringLiteral("padding")]) + QStringLiteral(";color: ")
        + to_text(inactive[QStringLiteral("color")]) + QStringLiteral(" !important;background: ")
        + to_text(inactive[QStringLiteral("background")]) + QStringLiteral(";border-radius: ")
        + to_text(inactive[QStringLiteral("border-radius")]) + QStringLiteral(";border-radius:none;");
}

void Home::refresh_ui()
{
    AppState& state = *args().app_state;
    // Nothing an abandoned customer left (terms accepted, parts of a code, an action) travels with the next one.
    state.reset_visit();
    // Fetched after the reset, so that the texts, and the choice of the active button below,
    // follow the language as the reset leaves it.
    translator = state.get_translator(QStringLiteral("home"));
    start_button->setText(translator->tr(QStringLiteral("start_button")));
    btn_help->setText(state.get_translator(QStringLiteral("global"))->tr(QStringLiteral("help_button")));
    for (BtnLanguage* button : list_btn_language) {
        // The style goes in before the width, as the size hint depends on it. With a minimum of
        // 150 and a hint of 180 the width becomes 180, which is then the new minimum: later
        // refreshes can widen a button but not narrow it.
        button->setStyleSheet(
            state.language() == button->code ? language_btn_style.value_or(QString()) : inactive_language_style());
        // The edition's font and styles may need more than the button's written width: its label is never cut.
        button->setFixedWidth(std::max(button->minimumWidth(), button->sizeHint().width()));
    }
    // Last, so that a failing lock check leaves the page refreshed.
    show_lock_page_while_locked(args().navigate_to);
}

} // namespace kelta::vantrel
