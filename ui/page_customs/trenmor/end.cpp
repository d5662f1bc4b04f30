#include "ui/page_customs/trenmor/end.h"

#include "src/services/security/successive_openings.h"
#include "src/utils/clock.h"
#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_customs/trenmor/logo_frame.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/shared_components/small_screen.h"
#include "ui/theme/theme_value.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace kelta::trenmor
{
namespace
{

const QString SECTION = QStringLiteral("end");

} // namespace

QString countdown_text(qint64 seconds_left)
{
    return QStringLiteral("%1:%2")
        .arg(seconds_left / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds_left % 60, 2, 10, QLatin1Char('0'));
}

End::End(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

End::~End() = default;

void End::build()
{
    page_theme();
    company = args().assets_name;
    translator = args().app_state->get_translator(SECTION);
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &End::check_successive_openings);
    init_ui();
}

void End::init_ui()
{
    const ThemeValue& section = page_theme()[SECTION];
    const ThemeValue& countdown = section[QStringLiteral("time_successive_openings")];
    // The logo, the message and the large count-down with the written margins exceed the smallest screen.
    QVBoxLayout* layout = add_logo_frame(this, section, company, on_small_screen(30, 90), global_container);
    layout->addStretch();

    end_message = new QLabel(translator->tr(QStringLiteral("end_message")), global_container);
    end_message->setStyleSheet(
        QStringLiteral("color:") + to_text(section[QStringLiteral("end_message")]["color"]) + QLatin1Char(';'));
    end_message->setAlignment(Qt::AlignCenter);
    end_message->setFont(page_font(24, QFont::DemiBold));
    layout->addWidget(end_message, 0, Qt::AlignCenter);
    layout->addStretch();

    time_successive_openings = new QLabel(global_container);
    time_successive_openings->setFont(
        page_font(int(whole_number(countdown[QStringLiteral("font-size")])), QFont::DemiBold));
    time_successive_openings->setStyleSheet(
        QStringLiteral("color:") + to_text(countdown[QStringLiteral("color")]) + QStringLiteral("; margin: 20px;"));
    time_successive_openings->setAlignment(Qt::AlignCenter);
    layout->addWidget(time_successive_openings, 0, Qt::AlignCenter);
    layout->addStretch();
}

void End::refresh_ui()
{
    timer->start(CHECK_MS);
    translator = args().app_state->get_translator(SECTION);
    end_message->setText(translator->tr(QStringLiteral("end_message")));
    clear_uid_datas();
}

void End::clear_uid_datas()
{
    args().app_state->clear_uid_datas();
}

void End::check_successive_openings()
{
    at_slot_edge(page_name(), page_name() + QStringLiteral(".check_successive_openings"), [this] {
        const SuccessiveOpeningsStatus status = SuccessiveOpenings::instance()->status();
        args().app_state->set_is_allowed_opening(status.isAllowed);
        const DateTime now = clock::now();
        qint64 seconds_left = 0;
        if (status.allowed_opening_date) {
            // To the millisecond, the fraction of a second dropped.
            const qint64 millis = status.allowed_opening_date->micros() / 1000 - now.micros() / 1000;
            seconds_left = millis / 1000;
        }
        if (seconds_left > 0) {
            time_successive_openings->setText(countdown_text(seconds_left));
            return;
        }
        time_successive_openings->setText(QStringLiteral("00:00"));
        if (status.isAllowed) {
            timer->stop();
            navigate_to(QStringLiteral("Home"));
        }
    });
}

void End::hideEvent(QHideEvent* event)
{
    // Left by the idle return or otherwise: no later check sends the kiosk to "Home".
    timer->stop();
    Page::hideEvent(event);
}

} // namespace kelta::trenmor
