/*
 * Holds the table of page classes by journey and page name, and turns names into classes and
 * classes into built pages. The table is filled once, on first use, then only read. A lookup tries
 * the journey's own table and then "default", so a journey needs entries only for the pages it
 * adds or replaces. What comes back points into the table, and construct() makes the page from it
 * and ties it to the state's new visits.
 */
#include "ui/page_registry.h"

#include "src/errors/base_errors.h"
#include "src/utils/text_form.h"
#include "ui/app_state.h"
#include "ui/journey_tables/journey_tables.h"
#include "ui/page_templates/advertisement.h"
#include "ui/page_templates/slot_edge.h"

namespace kelta
{

std::unique_ptr<Page> PageClass::construct(const PageArgs& args, const PageServices& services) const
{
    std::unique_ptr<Page> page = make(args, services);
    page->set_page_name(page_name);
    page->build();
    // Connected only after build() has returned, so a page whose build throws is deleted without
    // ever hearing of a visit. The page is also the connection's context: Qt drops the connection
    // with it, and the captured pointer is not used afterwards.
    if (args.app_state) {
        Page* built = page.get();
        QObject::connect(args.app_state, &AppState::visit_started, built, [built] {
            at_slot_edge(built->page_name(), built->page_name() + QStringLiteral(".start_visit"),
                [built] { built->start_visit(); });
        });
    }
    return page;
}

void _register(PageRegistry& registry, const QString& journey, PageClass cls)
{
    // The key is copied out first, because the call below also moves cls, its page_name included,
    // into the table.
    const QString name = cls.page_name;
    registry[journey].insert_or_assign(name, std::move(cls));
}

namespace
{

PageRegistry build_registry()
{
    PageRegistry registry;
    register_default_pages(registry);
    register_dovrin_pages(registry);
    register_dunstaval_pages(registry);
    register_harrowby_pages(registry);
    register_jossamer_pages(registry);
    register_kemberlow_pages(registry);
    register_ostravel_pages(registry);
    register_mirvelle_pages(registry);
    register_plaxon_pages(registry);
    register_vantrel_pages(registry);
    register_vantrelcity_pages(registry);
    register_trenmor_pages(registry);
    register_pirrowen_pages(registry);
    register_tibbard_pages(registry);
    register_tollaby_pages(registry);
    register_wenholt_pages(registry);
    register_yarrowick_pages(registry);
    register_vorrel_pages(registry);
    register_belltrove_pages(registry);
    return registry;
}

const PageClass* find(const PageRegistry& registry, const QString& journey, const QString& name)
{
    const auto table = registry.find(journey);
    if (table == registry.end()) {
        return nullptr;
    }
    const auto entry = table->second.find(name);
    return entry == table->second.end() ? nullptr : &entry->second;
}

} // namespace

const PageRegistry& PAGES_BY_JOURNEY()
{
    // Built by the first call and kept until the program ends, so the class pointers that
    // resolve_page takes from it stay valid.
    static const PageRegistry registry = build_registry();
    return registry;
}

const PageClass* advertisement_page_class()
{
    static const PageClass advertisement = page_class<Advertisement>();
    return &advertisement;
}

const PageClass* resolve_page(const PageEntry& page, const QString& journey, const PageRegistry& registry)
{
    if (const auto* cls = std::get_if<const PageClass*>(&page)) {
        if (*cls != nullptr) {
            return *cls;
        }
        throw ValueError(QStringLiteral("Page invalide: None"));
    }
    const QString& name = std::get<QString>(page);
    // Trimming serves this test only: "  " is refused as blank, while " Home" is looked up with
    // its space and does not match "Home".
    if (name.trimmed().isEmpty()) {
        throw ValueError(QStringLiteral("Page invalide: ") + repr(name));
    }
    if (const PageClass* cls = find(registry, journey, name)) {
        return cls;
    }
    if (const PageClass* cls = find(registry, QStringLiteral("default"), name)) {
        return cls;
    }
    // The message lists the journey's own names, without those of "default"; a journey with no
    // table gives an empty list.
    QStringList names;
    if (const auto table = registry.find(journey); table != registry.end()) {
        for (const auto& [known, cls] : table->second) {
            names << known;
        }
    }
    // A missing-key error carries its text in quoted form.
    throw KeyError(repr(
        QStringLiteral("Page inconnue '%1' pour journey '%2'. Disponibles: %3").arg(name, journey, to_text(names))));
}

std::vector<const PageClass*> resolve_pages(
    const std::vector<PageEntry>& pages, const QString& journey, const PageRegistry& registry)
{
    std::vector<const PageClass*> classes;
    classes.reserve(pages.size());
    for (const PageEntry& page : pages) {
        classes.push_back(resolve_page(page, journey, registry));
    }
    return classes;
}

std::vector<const PageClass*> resolve_pages(
    const QStringList& pages, const QString& journey, const PageRegistry& registry)
{
    return resolve_pages(std::vector<PageEntry>(pages.begin(), pages.end()), journey, registry);
}

} // namespace kelta
