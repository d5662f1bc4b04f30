/*
 * Calls the work inside a try block and turns a std::exception, including the bad_function_call of
 * an empty function, into two error log entries and a false result.
 */
#include "ui/page_templates/slot_edge.h"

#include "log/logger.h"
#include "ui/error_report.h"

#include <exception>

namespace kelta
{

bool at_slot_edge(const QString& logger_name, const QString& where, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        const log::Logger& logger = log::get_logger(logger_name);
        KLOG_ERROR(logger, "Erreur non gérée dans %s: %s", where, error_text(e));
        KLOG_ERROR(logger, error_trace(e, where));
        return false;
    }
}

} // namespace kelta
