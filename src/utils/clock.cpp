#include "src/utils/clock.h"

#include <QMutex>

#include <chrono>
#include <ctime>

namespace kelta::clock
{

namespace
{

QMutex g_mutex;
std::function<DateTime()> g_source;

DateTime system_now()
{
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count();
    const std::time_t secs = static_cast<std::time_t>(micros / DateTime::USECS_PER_SECOND);
    std::tm local {};
    localtime_r(&secs, &local);
    return DateTime::from_parts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
        local.tm_sec, int(micros % DateTime::USECS_PER_SECOND));
}

} // namespace

DateTime now()
{
    std::function<DateTime()> source;
    {
        QMutexLocker lock(&g_mutex);
        source = g_source;
    }
    return source ? source() : system_now();
}

void set_source(std::function<DateTime()> source)
{
    QMutexLocker lock(&g_mutex);
    g_source = std::move(source);
}

void reset_source()
{
    set_source({});
}

} // namespace kelta::clock
