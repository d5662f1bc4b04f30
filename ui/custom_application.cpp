/*
 * Ties inactivity handling to the Qt application object. Construction turns the IDLE_TIME setting
 * into milliseconds, creates the idle manager with it and reports a first activity; later activity
 * and page changes are forwarded to that same manager. The page manager arrives afterwards through
 * set_page_manager(), so stop_rfid() returns without effect until one is set.
 */
#include "ui/custom_application.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/utils/number_parse.h"
#include "src/utils/queued_hand_over.h"
#include "src/utils/text_form.h"
#include "ui/error_report.h"
#include "ui/page_manager.h"

#include <QMetaObject>
#include <QVariant>

namespace kelta
{
namespace
{

const log::Logger& logger()
{
    return log::get_logger(QStringLiteral("CUSTOM_APPLICATION"));
}

qint64 read_idle_time_ms()
{
    const std::optional<QString> value = settings::value("IDLE_TIME");
    if (!value) {
        throw EnvironmentError(QStringLiteral("La variable d'environnement 'IDLE_TIME' n'est pas définie."));
    }
    const std::optional<qint64> seconds = parse_int(*value);
    if (!seconds) {
        throw ValueError(QStringLiteral("invalid literal for int() with base 10: ") + repr(*value));
    }
    // The factor applies to what checked_idle_time() returns, so 60 seconds become 60000.
    return settings::checked_idle_time(*seconds, *value) * 1000;
}

} // namespace

CustomApplication::CustomApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // The code and badge readers report from threads of their own.
    queued_hand_over::watch(*this);
    m_idle_manager = std::make_unique<IdleManager>(read_idle_time_ms());
    activity_detected();
}

CustomApplication::~CustomApplication() = default;

CustomApplication* CustomApplication::instance()
{
    return qobject_cast<CustomApplication*>(QCoreApplication::instance());
}

void CustomApplication::set_page_manager(PageManager* page_manager)
{
    // Held in a QPointer, which reads as null once the page manager is destroyed; stop_rfid()
    // relies on that.
    m_page_manager = page_manager;
    m_idle_manager->set_page_manager(page_manager);
}

void CustomApplication::activity_detected()
{
    m_idle_manager->activity_detected();
}

void CustomApplication::on_page_changed(const QString& page_name)
{
    m_page = page_name;
    m_idle_manager->on_page_changed(page_name);
}

void CustomApplication::stop_rfid()
{
    if (m_page_manager.isNull()) {
        return;
    }
    // The page manager carries an RFID service only as its object property "rfid_service".
    auto* service = m_page_manager->property("rfid_service").value<QObject*>();
    if (service == nullptr) {
        return;
    }
    // The method is looked up by name at run time, so it must be a slot or Q_INVOKABLE; otherwise
    // the call returns false and the warning is logged. The direct connection runs it in the
    // calling thread, before the debug line below.
    if (!QMetaObject::invokeMethod(service, "stop_reading", Qt::DirectConnection)) {
        KLOG_WARNING(logger(), "Erreur lors de l'arrêt du RFID: %s",
            QStringLiteral("'%1' object has no attribute 'stop_reading'")
                .arg(QString::fromUtf8(service->metaObject()->className())));
        return;
    }
    KLOG_DEBUG(logger(), "RFID stopped, go back home");
}

} // namespace kelta
