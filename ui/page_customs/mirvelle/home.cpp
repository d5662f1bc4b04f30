/*
 * Builds the start page, resets it at each showing and decides where the start button leads. build
 * reads the two settings that steer on_start and then hands over to the base class; init_ui
 * creates the widgets from the "homepage" theme, with the logo and the line above the button only
 * if the theme turns them on. refresh_ui begins a new visit before it touches the widgets, then
 * rewrites the texts and marks the current language. The language buttons are kept in
 * list_btn_language, which links the loop that makes them to the one that restyles them.
 */
#include "ui/page_customs/mirvelle/home.h"

#include "src/config/settings.h"
#include "ui/app_state.h"
#include "ui/page_templates/home.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/shared_components/btn_language.h"
#include "ui/shared_components/help_button.h"
#include "ui/theme/theme_value.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta::mirvelle
{
namespace
{

// The translator's section; the theme keeps this page under "homepage" instead, so the two keys
// are not interchangeable.
const QString SECTION = QStringLiteral("home");

// border_key names the theme entry that fills the border declaration, and everything else is the
// same for both looks. With a background of "white", the key "background" writes "border: white;",
// while "border" writes the theme's own border text.
QString language_button_style(const ThemeValue& theme, const char* border_key)
{
    const QString line = QStringLiteral("\n") + QString(16, QLatin1Char(' '));
    return QStringLiteral(" QPushButton {") + line + QStringLiteral("text-align: left;") + line
        + QStringLiteral("padding: ") + to_text(theme["padding"]) + QLatin1Char(';') + line + QStringLiteral("border: ")
        + to_text(theme[border_key]) + QLatin1Char(';') + line + QStringLiteral("border-radius: ")
        + to_text(theme["border-radius"]) + QLatin1Char(';') + line + QStringLiteral("background: ")
        + to_text(theme["background"]) + QLatin1Char(';') + line + QStringLiteral("color: ") + to_text(theme["color"])
        + QLatin1Char(';') + line + QLatin1Char('}');
}

} // namespace

QString LANGUAGE_BUTTON_ACTIVE_STYLE(const ThemeValue& language_button)
{
    return language_button_style(language_button, "border");
}

QString LANGUAGE_BUTTON_INACTIVE_STYLE(const ThemeValue& language_button)
{
    return language_button_style(language_button, "background");
}

// The settings are read ahead of the base class's build, so that they are in place before anything
// it sets up can lead to on_start. They are not read again on a refresh: a changed setting counts
// from the next build.
void Home::build()
{
    algo_0 = settings::value("IS_ALGO_0");
    action = settings::value("ACTION");
    kelta::Home::build();
}

// Relies on languages, company and translator being filled beforehand, as it reads them without a
// test.
void Home::init_ui()
{
    const ThemeValue& homepage = page_theme()["homepage"];

    // Every widget and layout has its parent from the start, so that a failure part-way leaves nothing behind.
    main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    global_container = new QFrame(this);
    main_layout->addWidget(global_container);
    // The QFrame selector also matches labels, since QLabel derives from QFrame, but not the push
    // buttons, which carry styles of their own.
    global_container->setStyleSheet(
        QStringLiteral(" QFrame { background: ") + to_text(homepage["background"]) + QStringLiteral(";}"));
    global_layout = new QVBoxLayout(global_container);
    global_layout->setContentsMargins(0, 0, 0, 0);

    // The language column at the top left, opposite the help button.
    top_layout = new QHBoxLayout();
    global_layout->addLayout(top_layout);
    top_layout->setContentsMargins(24, 24, 24, 0);
    language_layout = new QVBoxLayout();
    top_layout->addLayout(language_layout);
    language_layout->setContentsMargins(12, 12, 0, 0);
    language_layout->setSpacing(8);
    for (const QStringList& entry : languages) {
        auto* button = make_language_button(entry, page_theme(), args().app_state->language(), this,
            [this](const QString& code) { set_language(code); });
        language_layout->addWidget(button);
        // Kept so that refresh_ui can restyle the buttons when the language has changed.
        list_btn_language.append(button);
    }
    // This stretch holds the language buttons at the top of their column; the next one pushes the
    // help column to the right edge.
    language_layout->addStretch();
    top_layout->addStretch();
    help_layout = new QVBoxLayout();
    top_layout->addLayout(help_layout);
    help_layout->setContentsMargins(12, 12, 12, 12);
    btn_help = new HelpButton(page_theme()["global"]["help_button"], company, args().navigate_to);
    help_layout->addWidget(btn_help);
    help_layout->addStretch();

    // The equal stretches above and below centre the logo in the free height. With the logo turned
    // off they still push the start button to the bottom.
    global_layout->addStretch(1);
    const ThemeValue& logo = homepage["logo"];
    if (logo["active"].boolean()) {
        logo_label = new QLabel(global_container);
        const QPixmap pixmap(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/logo/logo.png"));
        if (!pixmap.isNull()) {
            // The picture is fitted inside the theme's box: one of 400 by 100 for a box of 200 by
            // 100 becomes 200 by 50.
            logo_label->setPixmap(pixmap.scaled(int(whole_number(logo["width"])), int(whole_number(logo["height"])),
                Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        logo_label->setAlignment(Qt::AlignCenter);
        global_layout->addWidget(logo_label, 0, Qt::AlignCenter);
    }
    global_layout->addStretch(1);

    const ThemeValue& start = homepage["start_button"];
    const ThemeValue& border = start["top-border"];
    // top_border_frame is made here only when the theme asks for it, so code that uses it has to
    // allow for its absence. The same goes for logo_label above.
    if (border["active"].boolean()) {
        top_border_frame = new QFrame(global_container);
        top_border_frame->setFixedHeight(5);
        top_border_frame->setStyleSheet(QStringLiteral("background: ") + to_text(border["background"]));
        global_layout->addWidget(top_border_frame);
    }

    start_button = new QPushButton(translator->tr(QStringLiteral("start_button")), global_container);
    global_layout->addWidget(start_button);
    start_button->setFixedHeight(100);
    start_button->setCursor(Qt::PointingHandCursor);
    start_button->setStyleSheet(QStringLiteral("background: ") + to_text(start["background"])
        + QStringLiteral(";color: ") + to_text(start["color"]) + QStringLiteral(";border: none;"));
    QFont font;
    font.setWeight(QFont::DemiBold);
    font.setPointSize(24);
    start_button->setFont(font);
    // The click goes through at_slot_edge, labelled with the page's name and ".on_start", and does
    // not call on_start directly.
    connect(start_button, &QPushButton::clicked, this,
        [this] { at_slot_edge(page_name(), page_name() + QStringLiteral(".on_start"), [this] { on_start(); }); });
}

void Home::refresh_ui()
{
    AppState& state = *args().app_state;
    // Comes first, so that the translator and the language read below are those of the new visit.
    // There is no early return: the widgets are refreshed even when this call has led to another
    // page.
    start_new_visit(state, args().navigate_to);

    translator = state.get_translator(SECTION);
    // The help button's text belongs to the shared "global" section, hence a second translator
    // beside the page's own.
    const std::shared_ptr<Translator> global = state.get_translator(QStringLiteral("global"));
    start_button->setText(translator->tr(QStringLiteral("start_button")));
    btn_help->setText(global->tr(QStringLiteral("help_button")));
    for (BtnLanguage* button : list_btn_language) {
        const ThemeValue& theme = page_theme()["homepage"]["language_button"];
        // A language that matches no button's code leaves them all in the inactive style.
        button->setStyleSheet(state.language() == button->code ? mirvelle::LANGUAGE_BUTTON_ACTIVE_STYLE(theme)
                                                               : mirvelle::LANGUAGE_BUTTON_INACTIVE_STYLE(theme));
    }
}

// Only the exact text "0" counts, so an unset setting behaves like any other value. ACTION unset
// leads to "Select_user_type", whatever IS_ALGO_0 holds; ACTION "0" with IS_ALGO_0 "0" leads to
// "Code_basic_validation", and with IS_ALGO_0 unset to "Algo_identification".
void Home::on_start()
{
    if (action == QStringLiteral("0")) {
        navigate_to(algo_0 == QStringLiteral("0") ? QStringLiteral("Code_basic_validation")
                                                  : QStringLiteral("Algo_identification"));
    } else {
        navigate_to(QStringLiteral("Select_user_type"));
    }
}

} // namespace kelta::mirvelle
