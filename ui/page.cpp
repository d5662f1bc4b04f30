/*
 * Stores a page's arguments and services, and looks up its theme entry at each call.
 */
#include "ui/page.h"

#include "ui/design_manager.h"

namespace kelta
{

Page::Page(PageArgs args, PageServices services)
    : m_args(std::move(args))
    , m_services(std::move(services))
{
}

ThemeValue& Page::page_theme() const
{
    return (*m_args.theme)[m_args.theme_name];
}

} // namespace kelta
