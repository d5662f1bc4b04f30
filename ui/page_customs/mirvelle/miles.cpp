/*
 * Sends the visitor on from the mileage entry to "Terms_and_conditions"; an exception thrown by
 * the navigation is logged and goes no further.
 */
#include "ui/page_customs/mirvelle/miles.h"

#include "log/logger.h"
#include "ui/error_report.h"

namespace kelta::mirvelle
{

void Miles::navigate_to_next_page()
{
    try {
        navigate_to(QStringLiteral("Terms_and_conditions"));
    } catch (const std::exception& e) {
        static const log::Logger& logger = log::get_logger(QStringLiteral("PAGE:miles"));
        KLOG_ERROR(logger, "Failed to clear input and navigate : %s", error_text(e));
    }
}

} // namespace kelta::mirvelle
