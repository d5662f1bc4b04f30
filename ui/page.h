#pragma once

#include "ui/navigation_condition.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace kelta
{

class AppState;
class ThemeTable;
class ThemeValue;

using NavigateFunc = std::function<void(const QString& page_name)>;
// The page names that may follow `current_page` in the journey, for `context` (none when left out).
using NextPagesFunc = std::function<QStringList(const QString& current_page, const NavigationContext& context)>;

// The six arguments that every page receives, the same objects for every page of one run.
struct PageArgs
{
    // The whole theme table; a page takes its styles from the entry theme_name.
    const ThemeTable* theme = nullptr;
    QString theme_name;
    // The picture folder under "ui/assets/img/".
    QString assets_name;
    NavigateFunc navigate_to;
    AppState* app_state = nullptr;
    NextPagesFunc get_next_pages_func;
};

// The services that a page declared and the page manager holds, in declaration order.
using PageServices = QList<QObject*>;

// A screen of the kiosk. Built in two steps: the constructor only stores its arguments, then the
// page manager calls build(), where a page makes its widgets (and editions' overrides take part).
// Each page class declares its registry name, `static constexpr auto class_page_name = "..."`, and, when it
// takes services, `static inline const QStringList services = {...}`. At run time a page answers to the name
// of the registry row it was built from (page_name()): an edition page derived from a template registers and
// navigates under its own name, so template code never names its page by a literal.
class Page : public QWidget
{
    Q_OBJECT

public:
    Page(PageArgs args, PageServices services);

    // The name of the registry row this page was built from; set before build().
    const QString& page_name() const { return m_page_name; }
    void set_page_name(QString name) { m_page_name = std::move(name); }

    // Builds the page's widgets; called once, right after construction.
    virtual void build() { }
    // Brings texts and state up to date; called before each showing.
    virtual void refresh_ui() { }
    // The locker list redraws its tiles here when the user's cells and bookings change.
    virtual void create_page() { }
    // A new visit begins (AppState::visit_started), for every page built: a page that keeps what a customer gave
    // from one showing to the next (a box ticked, a text typed, a choice made) shows as it first did. A page that
    // starts every showing anew needs nothing here.
    virtual void start_visit() { }

    const PageArgs& args() const { return m_args; }
    const PageServices& services() const { return m_services; }

protected:
    // The entry theme_name of the theme table; throws KeyError when the table has none.
    ThemeValue& page_theme() const;
    void navigate_to(const QString& page_name) const { m_args.navigate_to(page_name); }
    QStringList get_next_pages(const QString& current_page, const NavigationContext& context = std::nullopt) const
    {
        return m_args.get_next_pages_func(current_page, context);
    }

private:
    QString m_page_name;
    PageArgs m_args;
    PageServices m_services;
};

} // namespace kelta
