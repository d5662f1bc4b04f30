/*
 * Builds the closing page from the theme and the translator, and offers two ways on. build fetches
 * the assets name, the theme and the translator and then calls init_ui, which reads all three.
 * refresh_ui later fetches only translators and sets the texts again, so styles and pictures stay
 * as first built.
 */
#include "ui/page_customs/ostravel/end.h"

#include "src/utils/text_form.h"
#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/pictures.h"

#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelta::ostravel
{
namespace
{

// One key for both the theme section and the translations.
const QString SECTION = QStringLiteral("end");

} // namespace

End::End(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

End::~End() = default;

void End::build()
{
    company = args().assets_name;
    theme = page_theme();
    translator = args().app_state->get_translator(SECTION);
    init_ui();
}

void End::init_ui()
{
    const ThemeValue& section = theme[SECTION];

    auto* page_layout = new QVBoxLayout(this);
    page_layout->setContentsMargins(0, 0, 0, 0);
    page_layout->setSpacing(0);

    header = new Header(translator->tr(QStringLiteral("title")), theme, company, args().navigate_to, args().app_state);
    page_layout->addWidget(header);

    container = new QFrame(this);
    // No selector: the widgets inside without a background of their own take the frame's.
    container->setStyleSheet(
        QStringLiteral("background:") + to_text(section[QStringLiteral("open_locker_container")]["background"]));
    auto* body_layout = new QVBoxLayout(container);
    // Only the top has a margin, so the bar at the end of this layout reaches the sides and the
    // bottom of the frame.
    body_layout->setContentsMargins(0, 64, 0, 0);

    // A tool button serves as a plain picture here: no click is connected, and its border is taken
    // off below.
    auto* check = new QToolButton(container);
    // With the assets name "abc" the path is ui/assets/img/abc/check.png.
    check->setIcon(cached_icon(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/check.png")));
    check->setIconSize(QSize(70, 70));
    check->setStyleSheet(QStringLiteral("border:none;"));
    body_layout->addWidget(check, 0, Qt::AlignCenter);
    // This stretch and the two below share the spare height, which spreads the check mark, the
    // text and the button and pushes the bar to the bottom.
    body_layout->addStretch();

    instruction = new QLabel(translator->tr(QStringLiteral("instruction")), container);
    instruction->setStyleSheet(
        QStringLiteral("color:") + to_text(section[QStringLiteral("instruction")]["color"]) + QLatin1Char(';'));
    QFont instruction_font;
    instruction_font.setPointSize(24);
    instruction_font.setWeight(QFont::Bold);
    instruction->setFont(instruction_font);
    instruction->setAlignment(Qt::AlignCenter);
    body_layout->addWidget(instruction, 0, Qt::AlignCenter);
    body_layout->addStretch();

    const ThemeValue& again = section[QStringLiteral("open_again_button")];
    open_again_button = new QPushButton(translator->tr(QStringLiteral("open_again_button")), container);
    open_again_button->setStyleSheet(QStringLiteral("color:") + to_text(again["color"]) + QStringLiteral(";border:")
        + to_text(again["border"]) + QStringLiteral(";padding:") + to_text(again["padding"]));
    open_again_button->setMinimumWidth(370);
    open_again_button->setFixedHeight(70);
    open_again_button->setCursor(Qt::PointingHandCursor);
    // Centred, the button keeps its own width of at least 370 pixels; the bar below is added
    // without an alignment and fills the row.
    body_layout->addWidget(open_again_button, 0, Qt::AlignCenter);
    body_layout->addStretch();

    back_to_home = new QPushButton(translator->tr(QStringLiteral("back_to_home")), container);
    back_to_home->setStyleSheet(QStringLiteral("background: #1D1D1B;color: #FFF;"));
    back_to_home->setFixedHeight(100);
    back_to_home->setCursor(Qt::PointingHandCursor);
    QFont bar_font;
    bar_font.setWeight(QFont::DemiBold);
    bar_font.setPointSize(24);
    back_to_home->setFont(bar_font);
    body_layout->addWidget(back_to_home);

    page_layout->addWidget(container);

    // With the page as context object, Qt drops the connection when the page is destroyed, so the
    // lambda does not run on a page that is gone.
    connect(
        open_again_button, &QPushButton::clicked, this, [this] { navigate_to(QStringLiteral("Qrcode_validation")); });
    connect(back_to_home, &QPushButton::clicked, this, [this] { navigate_to(QStringLiteral("Home")); });
}

void End::refresh_ui()
{
    translator = args().app_state->get_translator(SECTION);
    // The help button's text comes from the "global" texts, not from this page's section.
    const std::shared_ptr<Translator> global = args().app_state->get_translator(QStringLiteral("global"));
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    header->update_help_button_text(global->tr(QStringLiteral("help_button")));
    instruction->setText(translator->tr(QStringLiteral("instruction")));
    open_again_button->setText(translator->tr(QStringLiteral("open_again_button")));
    back_to_home->setText(translator->tr(QStringLiteral("back_to_home")));
}

} // namespace kelta::ostravel
