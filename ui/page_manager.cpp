#include "ui/page_manager.h"

#include "customer_profiles_config.h"
#include "log/logger.h"
#include "src/config/settings.h"
#include "src/utils/text_form.h"
#include "ui/activity_event_filter.h"
#include "ui/app_state.h"
#include "ui/code_manager.h"
#include "ui/custom_application.h"
#include "ui/customer_journeys.h"
#include "ui/design_manager.h"
#include "ui/error_report.h"
#include "ui/navigation_manager.h"

#include <QApplication>
#include <QFileInfo>
#include <QStackedLayout>

namespace kelta
{
namespace
{

const log::Logger& logger()
{
    return log::get_logger(QStringLiteral("Page_Manager"));
}

const QString HOME = QStringLiteral("Home");
const QString ADVERTISEMENT = QStringLiteral("Advertisement");

} // namespace

PageManagerSettings PageManagerSettings::read(const PageClass* advertisement)
{
    PageManagerSettings settings;
    settings.advertisement_available = advertisement != nullptr;
    if (!settings.advertisement_available) {
        KLOG_WARNING(logger(), "Advertisement non disponible: %s",
            QStringLiteral("aucune page Advertisement dans ce programme"));
        KLOG_WARNING(logger(), "La page Advertisement ne sera pas chargée.");
    }
    const CustomerProfile& profile = customer_profile(kelta::settings::value_or("COMPANY", QString()));
    settings.journey = profile.JOURNEY;
    settings.theme_name = profile.THEME;
    settings.assets_name = profile.ASSETS;
    if (kelta::settings::is_set("ENV")) {
        settings.env = kelta::settings::value("ENV");
    }
    return settings;
}

PageManager::PageManager(AppState& app_state, const PageRegistry& registry, const PageClass* advertisement)
    : m_settings(PageManagerSettings::read(advertisement))
    , m_registry(registry)
    , m_advertisement(advertisement)
    , m_app_state(app_state)
{
    setWindowTitle(QStringLiteral("KeltaBox"));
    setGeometry(100, 100, 1280, 800);
    choose_home_background();
    if (full_screen()) {
        showFullScreen();
    }

    m_container = new QWidget(this);
    // The container takes the window's size whatever the page on show asks: a page never makes the window grow past
    // the screen, and each page is laid out at that size again when it is shown.
    m_container->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setCentralWidget(m_container);
    m_stack = new QStackedLayout(m_container);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The stack shows the first widget it is given: a blank one, until the first switch shows a page.
    m_stack->addWidget(new QWidget(m_container));
    m_container->setStyleSheet(QStringLiteral("QWidget {background-color: white;}"));

    m_navigation_manager = std::make_unique<Navigation_manager>(m_settings.journey);
    m_code_manager = std::make_unique<CodeManager>();
    m_activity_filter = new ActivityEventFilter(this, [this] { return get_current_page(); });
    m_activity_filter->install_on_widget_recursive(this);

    init_pages();
}

PageManager::~PageManager()
{
    // The pages go before the code manager and the filter they may still call: deleted here, not with the window.
    for (const QPointer<Page>& page : m_built) {
        delete page.data();
    }
}

void PageManager::choose_home_background()
{
    const QString folder = QStringLiteral("ui/assets/img/") + m_settings.assets_name;
    if (!QFileInfo(folder + QStringLiteral("/background_1280x800.png")).isFile()) {
        return;
    }
    const bool small = width() <= 1024 && height() <= 600;
    const QString picture
        = small ? QStringLiteral("/background_1024x600.png") : QStringLiteral("/background_1280x800.png");
    theme()[m_settings.theme_name][QStringLiteral("homepage")].set(
        QStringLiteral("background"), QStringLiteral("url(") + folder + picture + QLatin1Char(')'));
}

QString PageManager::get_current_page() const
{
    const CustomApplication* app = CustomApplication::instance();
    return app ? app->page() : QString();
}

QStringList PageManager::page_names() const
{
    const std::vector<QString> keys = m_pages.keys();
    return QStringList(keys.begin(), keys.end());
}

QStringList PageManager::get_page_injectable_services(const PageClass& cls) const
{
    return cls.services;
}

QObject* PageManager::get_service_instance(const QString& service_name) const
{
    if (service_name == QStringLiteral("CodeManager")) {
        return m_code_manager.get();
    }
    return nullptr;
}

QStringList PageManager::get_next_possible_pages(const QString& current_page, const NavigationContext& context) const
{
    QStringList next = m_navigation_manager->get_next_possible_pages(current_page, context);
    // A page left out at start (its theme lacks a section it reads) is passed over: the asking page takes the next
    // road the journey gives, where the navigator's first answer would lead to Home.
    next.removeIf([this](const QString& page) { return !m_pages.contains(page); });
    return next;
}

PageArgs PageManager::base_args()
{
    PageArgs args;
    args.theme = &theme();
    args.theme_name = m_settings.theme_name;
    args.assets_name = m_settings.assets_name;
    args.navigate_to = [this](const QString& page_name) { navigate_to(page_name); };
    args.app_state = &m_app_state;
    args.get_next_pages_func = [this](const QString& current_page, const NavigationContext& context) {
        return get_next_possible_pages(current_page, context);
    };
    return args;
}

void PageManager::build_page(const PageClass& cls, const PageArgs& args)
{
    PageServices services;
    for (const QString& service_name : get_page_injectable_services(cls)) {
        if (QObject* service = get_service_instance(service_name)) {
            services << service;
        }
    }
    std::unique_ptr<Page> page = cls.construct(args, services);
    m_built.emplace_back(page.get());
    Page* built = page.release();
    if (cls.page_name == QStringLiteral("Lockers")) {
        connect(&m_app_state, &AppState::data_updated, built, &Page::create_page);
        setCursor(Qt::BlankCursor);
    }
    m_pages.insert_or_assign(cls.page_name, built);
    KLOG_INFO(logger(), "Page %s ajoutée au dictionnaire self.pages", cls.page_name);
}

void PageManager::init_pages()
{
    try {
        KLOG_INFO(logger(), "Démarrage de l'initialisation des pages avec le journey: %s", m_settings.journey);
        const PageArgs args = base_args();
        const JourneyRegistry& journeys = customer_journeys();
        const auto definition = journeys.find(m_settings.journey);
        if (definition == journeys.end() || !definition->second) {
            throw KeyError(
                repr(QStringLiteral("Journey '%1' introuvable dans customer_journeys").arg(m_settings.journey)));
        }
        for (const PageClass* cls : resolve_pages(definition->second->pages, m_settings.journey, m_registry)) {
            try {
                build_page(*cls, args);
            } catch (const std::exception& e) {
                // A page that signed up with the code manager before failing is gone: no callback may reach it.
                m_code_manager->unregister_page(cls->page_name);
                KLOG_ERROR(logger(), "Erreur lors de l'initialisation de la page %s:", cls->page_name);
                KLOG_ERROR(logger(), "  Type d'erreur: %s", error_type_name(e));
                KLOG_ERROR(logger(), "  Message: %s", error_text(e));
                KLOG_ERROR(logger(), "  Stack trace complet:");
                KLOG_ERROR(logger(), error_trace(e, QStringLiteral("PageManager.init_pages")));
            }
        }
    } catch (const std::exception& e) {
        KLOG_ERROR(logger(), "Erreur lors de l'initialisation des pages : %s", error_text(e));
        KLOG_ERROR(logger(), error_trace(e, QStringLiteral("PageManager.init_pages")));
    }

    if (!settings::value_or("ADVERTISEMENT_URL", QString()).isEmpty()) {
        if (m_settings.advertisement_available) {
            build_advertisement();
        } else {
            KLOG_WARNING(logger(),
                "ADVERTISEMENT_URL est défini mais Advertisement n'est pas disponible (QtWebEngine manquant)");
        }
    }

    // The pages join the window once, hidden until a switch shows them, and stay in it: Qt styles each of them
    // again here, as it joins, and never again because it moved.
    for (const auto& [name, page] : m_pages) {
        if (!page.isNull()) {
            m_stack->addWidget(page);
        }
    }

    navigate_to(HOME);
}

void PageManager::build_advertisement()
{
    try {
        std::unique_ptr<Page> page = m_advertisement->construct(base_args(), {});
        m_built.emplace_back(page.get());
        m_pages.insert_or_assign(ADVERTISEMENT, page.release());
        KLOG_INFO(logger(), "Page Advertisement ajoutée au dictionnaire self.pages");
    } catch (const std::exception& e) {
        KLOG_ERROR(logger(), "Erreur lors de l'initialisation de la page Advertisement: %s", error_text(e));
        KLOG_ERROR(logger(), error_trace(e, QStringLiteral("PageManager.init_pages")));
    }
}

void PageManager::navigate_to(const QString& page_name)
{
    const std::optional<QString> resolved = m_navigation_manager->resolve_navigation_target(page_name, page_names());
    if (!resolved) {
        return;
    }
    const QString& target = *resolved;
    if (m_has_current_page && m_pages.at(target).data() == m_current_page.data() && !m_current_page.isNull()) {
        KLOG_DEBUG(logger(), "Already on page '%s', skipping navigation", target);
        return;
    }
    try {
        if (m_has_current_page) {
            leave_current_page();
        }
        show_target(target);
    } catch (const std::exception& e) {
        KLOG_ERROR(logger(), "Erreur inattendue lors de la navigation vers la page '%s': %s", page_name, error_text(e));
        KLOG_ERROR(logger(), error_trace(e, QStringLiteral("PageManager.navigate_to")));
        if (m_pages.contains(HOME) && page_name != HOME) {
            KLOG_INFO(logger(), "Redirection vers la page d'accueil suite à une erreur critique");
            navigate_to(HOME);
        }
    }
}

void PageManager::leave_current_page()
{
    try {
        m_code_manager->deactivate_current_page();
        try {
            if (m_current_page.isNull()) {
                throw WidgetGoneError(QStringLiteral("la page affichée n'existe plus"));
            }
            // The page stays in the window, hidden, with nothing of it holding the focus: the keys go to no
            // widget of a page that is not shown, and Qt looks for no other widget to give the focus to.
            QWidget* focus = QApplication::focusWidget();
            if (focus && (focus == m_current_page || m_current_page->isAncestorOf(focus))) {
                focus->clearFocus();
            }
            m_current_page->hide();
        } catch (const WidgetGoneError& e) {
            KLOG_WARNING(logger(), "Erreur lors de la suppression de l'ancienne page (probablement déjà détruite): %s",
                error_text(e));
        }
    } catch (const WidgetGoneError& e) {
        KLOG_WARNING(logger(), "Erreur lors de la désactivation de l'ancienne page: %s", error_text(e));
    }
}

void PageManager::show_target(const QString& target)
{
    m_has_current_page = true;
    m_current_page = m_pages.at(target);
    const quint64 this_switch = ++m_switches;

    if (m_navigation_manager->should_update_prev_page(target)) {
        m_app_state.set_prev_page(target);
    }

    try {
        if (m_current_page.isNull()) {
            throw WidgetGoneError(QStringLiteral("la page '%1' n'existe plus").arg(target));
        }
        m_current_page->refresh_ui();
    } catch (const std::exception& e) {
        KLOG_ERROR(
            logger(), "Erreur lors du rafraîchissement de l'interface de la page '%s': %s", target, error_text(e));
        KLOG_ERROR(logger(), error_trace(e, QStringLiteral("PageManager.navigate_to")));
    }

    // A refresh that sent the kiosk elsewhere ran that switch to its end: the page it asked for is shown, holds
    // the readers and was reported, and this switch stops here.
    if (m_switches != this_switch) {
        return;
    }
    const QPointer<Page> page = m_current_page;
    if (page.isNull()) {
        throw WidgetGoneError(QStringLiteral("la page '%1' n'existe plus").arg(target));
    }

    try {
        if (m_activity_filter.isNull()) {
            throw WidgetGoneError(QStringLiteral("le filtre d'activité n'existe plus"));
        }
        m_activity_filter->install_on_widget_recursive(page);
    } catch (const WidgetGoneError& e) {
        KLOG_WARNING(logger(), "Erreur lors de l'installation du filtre d'événements sur la page: %s", error_text(e));
    }

    // The stack shows the page and keeps it at the window's size.
    m_stack->setCurrentWidget(page);
    if (full_screen()) {
        showFullScreen();
        page->showFullScreen();
    } else {
        page->show();
    }

    m_code_manager->activate_page(target);

    if (CustomApplication* app = CustomApplication::instance()) {
        try {
            app->on_page_changed(target);
        } catch (const WidgetGoneError& e) {
            KLOG_WARNING(logger(), "Erreur lors de la notification du changement de page: %s", error_text(e));
        }
    }

    KLOG_INFO(logger(), "Navigation réussie vers la page '%s'", target);
}

} // namespace kelta
