/*
 * Shows the customer which locker cell is open and leads on from there. build() sets the theme,
 * the assets name and the translator before it calls init_ui(), which needs all three to create
 * and style the widgets. refresh_ui() later rewrites the texts on those same widgets, so it can
 * run only after build(). Both paths take the number from cell_number(), so a cell put in the
 * state after the page was built appears at the next refresh.
 */
#include "ui/page_customs/ostravel/open_locker.h"

#include "src/utils/text_form.h"
#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/small_screen.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>
namespace kelta::ostravel
{
namespace
{

const QString SECTION = QStringLiteral("open_locker");
// A style sheet without a selector also applies to the widget's children, so the labels inside the
// locker frame would draw the locker picture again. "image: none" cancels that for them.
const QString LABEL_STYLE = QStringLiteral("image:  none;color: #1D1D1B;");

// The header, the key icon, the instruction and the button leave too little of a 600-pixel screen for the written
// 350 x 370 locker: there the locker, its labels' places and fonts and the gap above the icon take this share.
constexpr double SMALL_SCREEN_SCALE = 0.55;

// The cast drops the fraction: a written 350 becomes 192 (from 192.5) and a written 16 becomes 8
// (from 8.8).
int scaled(int written)
{
    return on_small_screen(int(written * SMALL_SCREEN_SCALE), written);
}

// Without a weight the font keeps the default one; only the size is set.
QFont point_font(int point_size, std::optional<QFont::Weight> weight = std::nullopt)
{
    QFont font;
    font.setPointSize(point_size);
    if (weight) {
        font.setWeight(*weight);
    }
    return font;
}

} // namespace

Open_locker::Open_locker(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

Open_locker::~Open_locker() = default;

void Open_locker::build()
{
    theme = page_theme();
    assets_name = args().assets_name;
    translator = args().app_state->get_translator(SECTION);
    init_ui();
}

void Open_locker::init_ui()
{
    const ThemeValue& section = theme[SECTION];

    auto* page_layout = new QVBoxLayout(this);
    page_layout->setContentsMargins(0, 0, 0, 0);
    page_layout->setSpacing(0);
    container = new QFrame(this);
    container->setStyleSheet(
        QStringLiteral("background:") + to_text(section[QStringLiteral("open_locker_container")]["background"]));
    auto* container_layout = new QVBoxLayout(container);
    container_layout->setContentsMargins(0, scaled(40), 0, 0);

    // The header is created without a parent here; adding it to the page's layout makes it a child
    // of the page, which then owns it.
    header
        = new Header(translator->tr(QStringLiteral("title")), theme, assets_name, args().navigate_to, args().app_state);
    page_layout->addWidget(header);

    keycar_icon = new QFrame(container);
    keycar_icon->setMinimumSize(50, 50);
    // The path is relative, so the picture is found only when the program runs from the directory
    // that holds ui/.
    keycar_icon->setStyleSheet(
        QStringLiteral("image: url(ui/assets/img/") + assets_name + QStringLiteral("/keycar.png);border: none;"));

    instruction = new QLabel(translator->tr(QStringLiteral("instruction")), container);
    instruction->setAlignment(Qt::AlignCenter);
    instruction->setFont(point_font(24, QFont::Bold));
    instruction->setStyleSheet(
        QStringLiteral("color:") + to_text(section[QStringLiteral("instruction")]["color"]) + QLatin1Char(';'));

    box = new QFrame(container);
    box->setMinimumSize(scaled(350), scaled(370));
    box->setFrameShape(QFrame::StyledPanel);
    box->setFrameShadow(QFrame::Raised);
    box->setStyleSheet(
        QStringLiteral("image: url('ui/assets/img/") + assets_name + QStringLiteral("/locker.png');border:none;"));

    const QString number = cell_number();
    lockercell_font = point_font(scaled(30));
    lockercell = new QLabel(QStringLiteral("Box ") + number, box);
    // The two labels are in no layout: their places are pixels from the box's top left corner,
    // matched to the picture. Any change to the box's size has to go through scaled() for the
    // labels as well, or the texts drift off the locker.
    lockercell->setGeometry(scaled(100), scaled(50), scaled(240), scaled(50));
    lockercell->setFont(lockercell_font);
    lockercell->setStyleSheet(LABEL_STYLE);

    lockercellnumber_font = point_font(scaled(16));
    lockercellnumber = new QLabel(number, box);
    // On a small screen this becomes 89, 126, 16, 27, each number cut down to a whole pixel.
    lockercellnumber->setGeometry(scaled(162), scaled(230), scaled(30), scaled(50));
    lockercellnumber->setAlignment(Qt::AlignCenter);
    lockercellnumber->setFont(lockercellnumber_font);
    lockercellnumber->setStyleSheet(LABEL_STYLE);

    const ThemeValue& button_theme = section[QStringLiteral("confirm_drop_or_checkout")];
    confirm_drop_or_checkout = new QPushButton(translator->tr(QStringLiteral("confirm_drop_or_checkout")), container);
    confirm_drop_or_checkout->setCursor(Qt::PointingHandCursor);
    confirm_drop_or_checkout->setFixedHeight(100);
    confirm_drop_or_checkout->setFont(point_font(24, QFont::DemiBold));
    confirm_drop_or_checkout->setStyleSheet(QStringLiteral("background:") + to_text(button_theme["background"])
        + QStringLiteral(";color:") + to_text(button_theme["color"]) + QStringLiteral(";padding:")
        + to_text(button_theme["padding"]) + QLatin1Char(';'));

    container_layout->addWidget(keycar_icon, 0, Qt::AlignCenter);
    container_layout->addWidget(instruction, 0, Qt::AlignCenter);
    // This stretch and the one after the box share the spare height equally, which keeps the
    // locker midway between the instruction and the button.
    container_layout->addStretch();
    container_layout->addWidget(box, 0, Qt::AlignCenter);
    container_layout->addStretch();
    container_layout->addWidget(confirm_drop_or_checkout);
    page_layout->addWidget(container);

    connect(confirm_drop_or_checkout, &QPushButton::clicked, this, [this] { navigate_to(QStringLiteral("End")); });
}

void Open_locker::refresh_ui()
{
    // The translator is fetched again, not reused, so that the texts follow the one the state
    // gives now.
    translator = args().app_state->get_translator(SECTION);
    // The help button's text is kept in the "global" section, not in this page's own.
    const std::shared_ptr<Translator> global = args().app_state->get_translator(QStringLiteral("global"));
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    header->update_help_button_text(global->tr(QStringLiteral("help_button")));
    instruction->setText(translator->tr(QStringLiteral("instruction")));
    confirm_drop_or_checkout->setText(translator->tr(QStringLiteral("confirm_drop_or_checkout")));
    const QString number = cell_number();
    lockercell->setText(QStringLiteral("Box ") + number);
    lockercellnumber->setText(number);
}

QString Open_locker::cell_number() const
{
    const std::optional<Lockercell>& cell = args().app_state->lockercell();
    // With cell 7 the labels read "Box 7" and "7"; with no cell the upper one is left with "Box "
    // and the lower one is blank.
    return cell ? QString::number(cell->cellnumber) : QString();
}

} // namespace kelta::ostravel
