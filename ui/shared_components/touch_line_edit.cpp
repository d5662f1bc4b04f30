#include "ui/shared_components/touch_line_edit.h"

#include "log/logger.h"
#include "ui/error_report.h"

#include <QPointer>

#include <exception>

namespace kelta
{

bool press_touch_field(const OpenKeyboardCallback& open_keyboard_callback, QWidget* field)
{
    if (!open_keyboard_callback) {
        return true;
    }
    // The callback may run a modal dialog; the field's form could go meanwhile.
    const QPointer<QWidget> guard(field);
    try {
        open_keyboard_callback(field);
    } catch (const std::exception& e) {
        KLOG_ERROR(
            log::get_logger(QStringLiteral("TouchField")), "Erreur lors de l'ouverture du clavier: %s", error_text(e));
        return false;
    }
    return !guard.isNull();
}

} // namespace kelta
