/*
 * Shows a locker picture with an instruction and leaves for "End" when a timer runs out. build
 * makes the timer and then the widgets; refresh_ui starts the count and rewrites the texts, so it
 * needs build to have run. The count finishes in go_to_end or is dropped in hideEvent, and both
 * stop the same timer.
 */
#include "ui/page_customs/trenmor/open_locker.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_templates/open_locker.h"
#include "ui/shared_components/header.h"
#include "ui/theme/theme_value.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelta::trenmor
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

void Open_locker::build()
{
    page_theme();
    company = args().assets_name;
    // Set before init_ui, which already reads the title and the instruction through it.
    translator = args().app_state->get_translator(SECTION);
    // The timer is not single-shot: left running, it would fire again every 5000 ms, so each way
    // off the page has to stop it.
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &Open_locker::go_to_end);
    init_ui();
}

void Open_locker::init_ui()
{
    const ThemeValue& section = page_theme()[SECTION];

    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    container = new QFrame(this);
    auto* body_layout = new QVBoxLayout(container);
    body_layout->setContentsMargins(0, 64, 0, 64);
    container->setStyleSheet(
        QStringLiteral("background:") + to_text(section[QStringLiteral("open_locker_container")]["background"]));

    header = new Header(
        translator->tr(QStringLiteral("title")), page_theme(), company, args().navigate_to, args().app_state);
    main_layout->addWidget(header);

    QToolButton* locker_icon = new_locker_picture(company, 90, container);

    instruction = new QLabel(translator->tr(QStringLiteral("instruction")), container);
    instruction->setStyleSheet(
        QStringLiteral("color:") + to_text(section[QStringLiteral("instruction")]["color"]) + QLatin1Char(';'));
    instruction->setAlignment(Qt::AlignCenter);
    instruction->setWordWrap(false);
    QFont font;
    font.setPointSize(24);
    instruction->setFont(font);

    // Three equal stretches share the spare height: 300 spare pixels put 100 above the picture,
    // 100 between it and the instruction, and 100 below.
    body_layout->addStretch();
    body_layout->addWidget(locker_icon, 0, Qt::AlignCenter);
    body_layout->addStretch();
    body_layout->addWidget(instruction, 0, Qt::AlignCenter);
    body_layout->addStretch();

    main_layout->addWidget(container);
    // Index 1 is the container, added after the header; the header keeps stretch 0, so the spare
    // height goes to the container.
    main_layout->setStretch(1, 2);
}

void Open_locker::refresh_ui()
{
    // Starting a running timer begins its count anew, so a refresh halfway through the wait gives
    // the full delay again.
    timer->start(MOVE_ON_MS);
    translator = args().app_state->get_translator(SECTION);
    const std::shared_ptr<Translator> global = args().app_state->get_translator(QStringLiteral("global"));
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    header->update_help_button_text(global->tr(QStringLiteral("help_button")));
    instruction->setText(translator->tr(QStringLiteral("instruction")));
}

void Open_locker::go_to_end()
{
    // Stopped first: one move per showing.
    timer->stop();
    navigate_to(QStringLiteral("End"));
}

void Open_locker::hideEvent(QHideEvent* event)
{
    // A page left by the logo or the help button does not send the kiosk to "End" later.
    timer->stop();
    // The base class still gets the event after the timer is stopped.
    Page::hideEvent(event);
}

} // namespace kelta::trenmor
