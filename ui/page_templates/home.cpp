/*
 * Shows the start screen and wipes the previous customer's visit whenever it is refreshed. build()
 * reads LANGUAGES and SCREEN_RES, then init_ui() makes the widget tree from the theme's `homepage`
 * table and leaves out the optional parts that are not active. refresh_ui() resets the visit,
 * checks the lock, and only then updates the texts and marks the current language. A language tap
 * stores the choice in the application state and goes through that same refresh, while a start tap
 * asks the journey for the next page. The style functions just turn theme tables into style sheet
 * text and keep no state.
 */
#include "ui/page_templates/home.h"

#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "ui/app_state.h"
#include "ui/lock_page_guard.h"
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

#include <initializer_list>
#include <utility>

namespace kelta
{
namespace
{

const QString SECTION = QStringLiteral("home");

QString value(const ThemeValue& theme, const char* key)
{
    return to_text(theme[key]);
}

// A style text laid out as the kiosk's others: a line break first, each line after its indentation and followed by
// a line break, eight blanks at the end.
QString style_lines(std::initializer_list<std::pair<int, QString>> lines)
{
    // A single entry { 12, "}" } gives a line break, twelve blanks, "}", another line break and
    // eight blanks.
    QString style = QStringLiteral("\n");
    for (const auto& [indent, line] : lines) {
        style += QString(indent, QLatin1Char(' ')) + line + QLatin1Char('\n');
    }
    return style + QString(8, QLatin1Char(' '));
}

// Shared by the active and the inactive look, which differ just in the theme table passed in. The
// declarations sit under a QPushButton selector, whereas the bare ones of HELP_BUTTON_STYLE also
// reach the widget's children.
QString language_button_style(const ThemeValue& theme)
{
    return style_lines({
        { 12, QStringLiteral("QPushButton {") },
        { 16, QStringLiteral("text-align: left;") },
        { 16, QStringLiteral("padding: ") + value(theme, "padding") + QLatin1Char(';') },
        { 16, QStringLiteral("border: ") + value(theme, "border") + QLatin1Char(';') },
        { 16, QStringLiteral("border-radius: ") + value(theme, "border-radius") + QLatin1Char(';') },
        { 16, QStringLiteral("background: ") + value(theme, "background") + QLatin1Char(';') },
        { 16, QStringLiteral("color: ") + value(theme, "color") + QLatin1Char(';') },
        { 12, QStringLiteral("}") },
    });
}

} // namespace

QString GLOBAL_CONTAINER_STYLE(const ThemeValue& theme)
{
    // The selector matches the frames and labels inside the container too, since QLabel is a
    // QFrame; a child with a style sheet of its own, such as the top border, overrides it.
    return QStringLiteral("QFrame { background: ") + value(theme, "background") + QStringLiteral(";}");
}

QString HELP_BUTTON_STYLE(const ThemeValue& theme)
{
    return style_lines({
        { 12, QStringLiteral("padding:") + value(theme, "padding") + QLatin1Char(';') },
        { 12, QStringLiteral("border:") + value(theme, "border") + QLatin1Char(';') },
        { 12, QStringLiteral("background: ") + value(theme, "background") + QLatin1Char(';') },
        { 12, QStringLiteral("border-radius: ") + value(theme, "border-radius") + QLatin1Char(';') },
        { 12, QStringLiteral("color:") + value(theme, "color") + QLatin1Char(';') },
    });
}

QString TOP_BORDER_STYLE(const ThemeValue& theme)
{
    return QStringLiteral("background: ") + value(theme, "background");
}

QString START_BUTTON_STYLE(const ThemeValue& theme)
{
    return style_lines({
        { 12, QStringLiteral("background: ") + value(theme, "background") + QLatin1Char(';') },
        { 12, QStringLiteral("color: ") + value(theme, "color") + QLatin1Char(';') },
        { 12, QStringLiteral("border: none;") },
    });
}

QString LANGUAGE_BUTTON_ACTIVE_STYLE(const ThemeValue& theme)
{
    return language_button_style(theme);
}

QString LANGUAGE_BUTTON_INACTIVE_STYLE(const ThemeValue& theme)
{
    return language_button_style(theme);
}

void start_new_visit(AppState& state, const NavigateFunc& navigate_to)
{
    state.reset_visit();
    show_lock_page_while_locked(navigate_to);
}

BtnLanguage* make_language_button(const QStringList& entry, const ThemeValue& theme, const QString& language,
    const Page* page, const std::function<void(const QString& code)>& choose)
{
    // Checked before entry[0] and entry[1] are read. The parts "fr" and "Français" pass; a single
    // part, or three of them, throws with the parts joined again by commas in the message.
    if (entry.size() != 2) {
        throw ValueError(QStringLiteral("A LANGUAGES entry is not \"code,name\": %1").arg(repr(entry.join(','))));
    }
    const QString code = entry[0];
    auto* button = new BtnLanguage(entry[1], code, theme, language);
    // The page is the connection's context, so the handler goes away with it. Page name aside, the
    // handler works on its own copies of the code and of `choose`, because the reference
    // parameters end with this call.
    QObject::connect(button, &QPushButton::clicked, page, [page, code, choose] {
        at_slot_edge(page->page_name(), page->page_name() + QStringLiteral(".set_language"), [&] { choose(code); });
    });
    return button;
}

void Home::build()
{
    // Asked for before any member is changed, so a failure here leaves the page as it was.
    page_theme();
    company = args().assets_name;
    languages = parse_languages(settings::value_or("LANGUAGES", QString()));
    translator = args().app_state->get_translator(SECTION);
    // refresh_ui() walks this list, so it must hold nothing but the buttons that the init_ui()
    // below creates.
    list_btn_language.clear();
    // When unset, screen_resolution stays empty and configure_button_size() uses the small sizes.
    if (settings::is_set("SCREEN_RES")) {
        screen_resolution = settings::value("SCREEN_RES");
    }
    init_ui();
}

void Home::init_ui()
{
    const ThemeValue& homepage = page_theme()[QStringLiteral("homepage")];

    // Every widget and layout has its parent from the start, so that a failure part-way leaves nothing behind.
    global_container = new QFrame(this);
    global_container->setStyleSheet(GLOBAL_CONTAINER_STYLE(homepage));
    global_layout = new QVBoxLayout(global_container);
    global_layout->setContentsMargins(0, 0, 0, 0);

    // Nested layouts join their parent layout as soon as they exist.
    top_layout = new QHBoxLayout();
    global_layout->addLayout(top_layout);
    top_layout->setContentsMargins(24, 24, 24, 0);
    language_layout = new QVBoxLayout();
    top_layout->addLayout(language_layout);
    // The margins and the spacing are set inside the loop, to the same values at each turn, so
    // with no language at all the column keeps Qt's defaults.
    for (const QStringList& entry : languages) {
        add_language_button(entry, language_layout);
        language_layout->setContentsMargins(12, 12, 0, 0);
        language_layout->setSpacing(8);
    }
    // The language column at the top left, the help button at the top right.
    top_layout->addStretch(0);
    const ThemeValue& help_theme = homepage[QStringLiteral("help_button")];
    if (help_theme[QStringLiteral("active")].boolean()) {
        help_layout = new QVBoxLayout();
        top_layout->addLayout(help_layout);
        btn_help = new HelpButton(page_theme(), company, args().navigate_to, HELP_BUTTON_STYLE(help_theme));
        // top_layout already belongs to global_container, so adding the button here also makes the
        // container its parent.
        help_layout->addWidget(btn_help);
        help_layout->setContentsMargins(12, 12, 12, 12);
        help_layout->addStretch(0);
    }
    // This stretch and the one after the logo have the same factor, which centres the logo between
    // the top row and the start button. Without a logo they simply form one gap.
    global_layout->addStretch(1);

    const ThemeValue& logo_theme = homepage[QStringLiteral("logo")];
    if (logo_theme[QStringLiteral("active")].boolean()) {
        logo_label = new QLabel(global_container);
        const QPixmap pixmap(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/logo/logo.png"));
        // A picture that is absent or unreadable gives a null pixmap; the label then stays empty
        // but still takes its place in the layout.
        if (!pixmap.isNull()) {
            // The theme's width and height are a box, not the final size: a 400 x 100 picture in a
            // 200 x 200 box becomes 200 x 50.
            logo_label->setPixmap(pixmap.scaled(int(whole_number(logo_theme[QStringLiteral("width")])),
                int(whole_number(logo_theme[QStringLiteral("height")])), Qt::KeepAspectRatio));
        }
        logo_label->setAlignment(Qt::AlignCenter);
        global_layout->addWidget(logo_label, 0, Qt::AlignCenter);
    }
    global_layout->addStretch(1);

    const ThemeValue& start_theme = homepage[QStringLiteral("start_button")];
    const ThemeValue& border_theme = start_theme[QStringLiteral("top-border")];
    if (border_theme[QStringLiteral("active")].boolean()) {
        top_border_frame = new QFrame(global_container);
        top_border_frame->setFixedHeight(5);
        top_border_frame->setStyleSheet(TOP_BORDER_STYLE(border_theme));
        global_layout->addWidget(top_border_frame);
    }

    // The call is virtual, so an edition can supply its own button. addWidget() then moves it from
    // the page to global_container, and the theme's style is applied whichever version made it.
    start_button = create_start_button();
    global_layout->addWidget(start_button);
    start_button->setStyleSheet(START_BUTTON_STYLE(start_theme));

    // The page's own layout comes last and makes the finished container fill the page from edge to
    // edge.
    main_layout = new QVBoxLayout(this);
    main_layout->addWidget(global_container);
    main_layout->setContentsMargins(0, 0, 0, 0);
}

BtnLanguage* Home::add_language_button(const QStringList& entry, QBoxLayout* row)
{
    auto* button = make_language_button(
        entry, page_theme(), args().app_state->language(), this, [this](const QString& code) { set_language(code); });
    // Adopted by the page's tree at once, before anything else can fail.
    row->addWidget(button);
    list_btn_language.append(button);
    return button;
}

QPushButton* Home::create_start_button()
{
    // The page's child until init_ui places it, so that an edition's failing override leaves nothing behind.
    auto* button = new QPushButton(translator->tr(QStringLiteral("start_button")), this);
    button->setCursor(Qt::PointingHandCursor);
    // on_start() is called through a lambda on this object, so an edition's override is the one
    // that runs.
    connect(button, &QPushButton::clicked, this,
        [this] { at_slot_edge(page_name(), page_name() + QStringLiteral(".on_start"), [this] { on_start(); }); });
    configure_button_size(button, 24, 34);
    return button;
}

void Home::configure_button_size(QPushButton* button, int minSize, int maxSize)
{
    QFont font;
    font.setWeight(QFont::DemiBold);
    // Both sizes follow this one test. "1920" sorts after "1280" at its second character, so the
    // start button is 170 high with 34-point text; with no SCREEN_RES it is 100 high with 24-point
    // text.
    const bool large = screen_resolution && settings::text_sorts_after(*screen_resolution, QStringLiteral("1280"));
    button->setFixedHeight(large ? 170 : 100);
    font.setPointSize(large ? maxSize : minSize);
    button->setFont(font);
}

void Home::refresh_ui()
{
    AppState& state = *args().app_state;
    // Runs before the page is touched: if the lock check throws, the texts and the button styles
    // below stay as they were.
    start_new_visit(state, args().navigate_to);

    // Taken after the reset, so both translators follow the language that the state holds from
    // then on.
    translator = state.get_translator(SECTION);
    const std::shared_ptr<Translator> global = state.get_translator(QStringLiteral("global"));
    const QString start_text = translator->tr(QStringLiteral("start_button"));
    const QString help_text = global->tr(QStringLiteral("help_button"));
    start_button->setText(start_text);
    if (btn_help) {
        btn_help->setText(help_text);
    }
    const ThemeValue& homepage = page_theme()[QStringLiteral("homepage")];
    for (BtnLanguage* button : list_btn_language) {
        // The state's language is compared with each button's code, so a language that has no
        // button leaves them all with the inactive look.
        button->setStyleSheet(state.language() == button->code
                ? LANGUAGE_BUTTON_ACTIVE_STYLE(homepage[QStringLiteral("language_button_active")])
                : LANGUAGE_BUTTON_INACTIVE_STYLE(homepage[QStringLiteral("language_button_inactive")]));
    }
}

void Home::set_language(const QString& language)
{
    // The state must change first, because refresh_ui() reads the language back from it to choose
    // the texts and the active button. That refresh also resets the visit again and repeats the
    // lock check.
    args().app_state->set_language(language);
    refresh_ui();
}

void Home::on_start()
{
    const QStringList next_pages = get_next_pages(page_name());
    // With no next page the tap does nothing and the start page stays on show.
    if (!next_pages.isEmpty()) {
        navigate_to(next_pages.first());
    }
}

} // namespace kelta
