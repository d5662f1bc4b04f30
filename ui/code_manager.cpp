#include "ui/code_manager.h"

#include "log/logger.h"

namespace kelta
{
namespace
{

const log::Logger& logger()
{
    return log::get_logger(QStringLiteral("CodeManager"));
}

} // namespace

CodeManager::CodeManager() = default;

void CodeManager::register_page(const QString& page_name)
{
    m_registered.insert(page_name);
}

void CodeManager::deactivate_current_page()
{
    m_current_page.clear();
}

void CodeManager::activate_page(const QString& page_name)
{
    if (!m_registered.contains(page_name)) {
        KLOG_DEBUG(logger(), "Page '%s' non enregistrée pour le CodeManager", page_name);
        return;
    }
    deactivate_current_page();
    m_current_page = page_name;
}

} // namespace kelta
