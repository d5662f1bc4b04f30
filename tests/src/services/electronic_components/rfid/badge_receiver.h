#pragma once

#include "src/services/electronic_components/rfid/rfid_qtservice.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QVariantMap>

#include <vector>

namespace kelta::test
{

// Records what the service reports, as a page on the GUI thread would receive it.
class BadgeReceiver : public QObject
{
public:
    explicit BadgeReceiver(RFIDQtService& service)
    {
        connect(&service, &RFIDQtService::rfid_signal, this, [this](const QVariantMap& data, quint64 request) {
            on_gui_thread = on_gui_thread && QThread::currentThread() == qApp->thread();
            reads.push_back(data);
            requests.push_back(request);
        });
        connect(&service, &RFIDQtService::error_signal, this, [this](const QString& message, quint64 request) {
            on_gui_thread = on_gui_thread && QThread::currentThread() == qApp->thread();
            errors << message;
            requests.push_back(request);
        });
    }

    std::size_t reports() const { return reads.size() + std::size_t(errors.size()); }

    // Delivers the queued reports until there are at least count of them.
    bool wait_for_reports(std::size_t count, int timeout_ms = 10000)
    {
        return QTest::qWaitFor([&] { return reports() >= count; }, timeout_ms);
    }

    std::vector<QVariantMap> reads;
    QStringList errors;
    // The request number of every report, in the order they came.
    std::vector<quint64> requests;
    bool on_gui_thread = true;
};

inline QVariantMap uid_map(const QString& uid)
{
    return QVariantMap { { QStringLiteral("uid"), uid } };
}

// Ends the worker and delivers what it emitted, so that the counts are final.
inline void finish(RFIDQtService& service)
{
    service.shutdown();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace kelta::test
