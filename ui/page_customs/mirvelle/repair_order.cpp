/*
 * Shows a notice the visitor must accept before going on, and uses the moment of acceptance to get
 * the code reader running. The build step reads the setting that later picks the next page and
 * lays out header, notice and button from top to bottom; a refresh only renews the translated
 * texts. Accepting runs three steps in order: start the reader, record the acceptance among the
 * activity extras, change page.
 */
#include "ui/page_customs/mirvelle/repair_order.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "ui/app_state.h"
#include "ui/error_report.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "ui/page_customs/mirvelle/accept_button.h"
#include "ui/shared_components/qr_code_worker.h"
#include "ui/theme/theme_value.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta::mirvelle
{

Repair_order::Repair_order(PageArgs args, PageServices services)
    : VehicleCheckPage(std::move(args), std::move(services))
{
}

void Repair_order::build()
{
    algo_0 = settings::value("IS_ALGO_0");
    company = args().assets_name;
    translator = app_state().get_translator(QStringLiteral("repair_order"));

    const ThemeValue& theme = page_theme();
    // The frame and the button take their look from the special terms' theme section; only the
    // notice text has a section of its own.
    const ThemeValue& frame = theme["special_terms_and_conditions"];
    QVBoxLayout* main_layout = create_main_layout();
    content_container = new QFrame(this);
    auto* content_layout = new QHBoxLayout(content_container);
    content_layout->setContentsMargins(0, 0, 0, 0);
    content_layout->setSpacing(0);
    content_container->setContentsMargins(40, 30, 40, 30);
    content_container->setStyleSheet(QStringLiteral("background:") + to_text(frame["content_container"]["background"]));
    main_layout->addWidget(create_page_header(), 0, Qt::AlignTop);
    // The stretch of 1 gives the spare height to the notice, keeping the header at the top and the
    // button row at the bottom.
    main_layout->addWidget(content_container, 1);

    order_text = new QLabel(translator->tr(QStringLiteral("repair_order_text")), content_container);
    order_text->setStyleSheet(to_text(theme["repair_order"]["order_text"]));
    order_text->setAlignment(Qt::AlignCenter);
    order_text->setWordWrap(true);
    content_layout->addWidget(order_text, 0, Qt::AlignHCenter);

    choice_buttons_layout = new QHBoxLayout();
    main_layout->addLayout(choice_buttons_layout);
    accept_button = make_accept_button(this, translator->tr(QStringLiteral("accept_button")), frame["choice_buttons"]);
    choice_buttons_layout->addWidget(accept_button, 2);

    connect(
        accept_button, &QPushButton::clicked, this, [this] { in_slot("catch_action", [this] { catch_action(); }); });
}

void Repair_order::refresh_ui()
{
    translator = app_state().get_translator(QStringLiteral("repair_order"));
    order_text->setText(translator->tr(QStringLiteral("repair_order_text")));
    refresh_header();
}

// A reader that fails to start does not stop the visitor: run_qrcode() keeps its exceptions to
// itself, so the acceptance is still recorded and the next page still shown.
void Repair_order::catch_action()
{
    run_qrcode();
    // Recorded before the page changes, so that the next page already finds it in the list.
    app_state().booking_activities_extras().push_back(
        activity_extra(QStringLiteral("repair_order"), QStringLiteral("validé")));
    // The comparison is with the exact text "1"; an unset setting counts as not "1" and leads to
    // "Qr_code".
    navigate_to(algo_0 == QStringLiteral("1") ? QStringLiteral("Algo_identification") : QStringLiteral("Qr_code"));
}

void Repair_order::run_qrcode()
{
    try {
        Worker* worker = qr_code_worker();
        if (!worker) {
            // Thrown so that a missing worker is logged by the same handler as a failed start.
            throw RuntimeError(QStringLiteral("no code reader worker"));
        }
        // The worker may be running already, for instance from an earlier acceptance, and is then
        // not started again.
        if (!worker->isRunning()) {
            worker->start();
        }
    } catch (const std::exception& e) {
        static const log::Logger& logger = log::get_logger(QStringLiteral("PAGE:repair_order"));
        KLOG_ERROR(logger, "Error Starting QR code worker : %s", error_text(e));
    }
}

} // namespace kelta::mirvelle
