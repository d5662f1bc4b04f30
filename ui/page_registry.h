#pragma once

#include "ui/page.h"

#include <QString>
#include <QStringList>

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace kelta
{

// What the registry knows of a page class: its page name, the services it declares and how to
// make one.
struct PageClass
{
    QString page_name;
    QStringList services;
    std::function<std::unique_ptr<Page>(const PageArgs&, const PageServices&)> make;

    // Both steps of the page contract: construction, then build(), with the page's name set between them. The
    // page built then takes part in every new visit of its state (Page::start_visit).
    std::unique_ptr<Page> construct(const PageArgs& args, const PageServices& services) const;
};

template <typename T>
concept DeclaresServices = requires
{
    T::services;
};

template <typename T>
requires std::derived_from<T, Page> PageClass page_class()
{
    QStringList services;
    if constexpr (DeclaresServices<T>) {
        services = T::services;
    }
    return PageClass { QString::fromUtf8(T::class_page_name), services,
        [](const PageArgs& args, const PageServices& given) { return std::make_unique<T>(args, given); } };
}

// Page name to class, sorted by name (error messages list the names in that order).
using JourneyPages = std::map<QString, PageClass>;
// Journey name to its table; "default" fills the gaps of every other journey.
using PageRegistry = std::map<QString, JourneyPages>;

// Files `cls` under its page name in the table of `journey`; a pair filed again is replaced.
void _register(PageRegistry& registry, const QString& journey, PageClass cls);

// The program's table, complete before the page manager is created; read-only afterwards.
const PageRegistry& PAGES_BY_JOURNEY();

// The advertisement page, which no journey table holds: the page manager adds it by itself when
// one is configured.
const PageClass* advertisement_page_class();

// A page name, or a page class given directly (a null one is neither).
using PageEntry = std::variant<QString, const PageClass*>;

// The class of one entry for `journey`, else of "default". Throws ValueError "Page invalide: ..."
// for a blank name and KeyError "Page inconnue ..." for a name neither table holds.
const PageClass* resolve_page(
    const PageEntry& page, const QString& journey, const PageRegistry& registry = PAGES_BY_JOURNEY());
// resolve_page for each entry in order; the first failure ends the call.
std::vector<const PageClass*> resolve_pages(
    const std::vector<PageEntry>& pages, const QString& journey, const PageRegistry& registry = PAGES_BY_JOURNEY());
std::vector<const PageClass*> resolve_pages(
    const QStringList& pages, const QString& journey, const PageRegistry& registry = PAGES_BY_JOURNEY());

} // namespace kelta
