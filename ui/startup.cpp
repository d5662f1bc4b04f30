#include "ui/startup.h"

#include "customer_profiles_config.h"
#include "log/logger.h"
#include "src/config/database.h"
#include "src/config/dotenv.h"
#include "src/config/paths.h"
#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/services/booking_handlers/booking_handler_support.h"
#include "src/services/electronic_components/locker_pilot/locker_pilot_settings.h"
#include "src/utils/number_parse.h"
#include "ui/app_state.h"
#include "ui/code_manager.h"
#include "ui/custom_application.h"
#include "ui/customer_journeys.h"
#include "ui/design_manager.h"
#include "ui/page_manager.h"
#include "ui/page_templates/advertisement.h"
#include "ui/shared_components/pictures.h"
#include "ui/shared_components/rfid_worker.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace kelta
{

namespace
{

const log::Logger* g_logger = nullptr;

// Components loaded before the entry runs, in their order: theme table, logging with the system
// .env, database settings with the program directory's .env, the locker pilot's settings (its start-up
// warnings), the application state with the default .env search, the booking handlers' .env, the code
// manager, the badge worker (no page starts it; building it reads the kiosk's database row), the web engine
// probe of the advertisement page (before the application object, which the engine needs) and the journey
// definitions. Every .env file is loaded here, once, before the code manager starts the first thread; the
// entry's own search would find nothing new. The journey directory may be relative: it is fixed before the
// working directory changes.
void load_components()
{
    load_theme_table();
    log::setup_logging();
    g_logger = &log::get_logger(QStringLiteral("main"));
    load_database_settings();
    load_locker_pilot_settings();
    create_app_state();
    booking_handlers::load_services_dotenv();
    dotenv::close_loading();
    load_code_manager();
    create_rfid_worker();
    load_advertisement();
    EXTERNAL_JOURNEYS_DIR();
    load_all();
}

int run(const std::function<void(QWidget&)>& on_shown)
{
    const auto& logger = *g_logger;
    QDir::setCurrent(ROOT_DIR());

    const QString company = settings::value_or("COMPANY", QString());
    if (company.isEmpty()) {
        KLOG_ERROR(logger, QStringLiteral("La variable d'environnement 'COMPANY' n'est pas définie."));
        return 0;
    }
    // An unknown key escapes: reported on standard error, exit status 1.
    const QString theme_name = customer_profile(company).THEME;

    const ThemeValue* settings = nullptr;
    QString missing_key = theme_name;
    try {
        const auto& table = theme();
        if (table.contains(theme_name)) {
            missing_key = QStringLiteral("settings");
            settings = &table[theme_name][QStringLiteral("settings")];
        }
    } catch (const KeyError&) {
        settings = nullptr;
    } catch (const std::exception& e) {
        KLOG_ERROR(logger,
            QStringLiteral("Erreur inattendue lors de l'accès au thème pour la compagnie '%s' (thème: '%s'): %s"),
            company, theme_name, QString::fromUtf8(e.what()));
        return 0;
    }
    if (settings == nullptr) {
        KLOG_ERROR(logger,
            QStringLiteral("Thème '%s' inaccessible: clé '%s' manquante. Vérifiez qu'un thème de ce nom existe "
                           "dans le répertoire des thèmes et qu'il est déclaré dans le paquet des thèmes, ou "
                           "vérifiez le nom du thème donné par l'environnement."),
            theme_name, missing_key);
        return 0;
    }

    // No command-line option reaches Qt: the application gets an argument list of its own.
    static int qt_argc = 1;
    static char qt_arg0[] = "ihm-kelta";
    static char* qt_argv[] = { qt_arg0, nullptr };
    CustomApplication app(qt_argc, qt_argv);
    size_picture_cache();

    set_application_font(*settings);

    KLOG_INFO(
        logger, QStringLiteral("Démarrage de l'application pour la compagnie %s (thème: %s)"), company, theme_name);

    PageManager window(app_state());
    app.set_page_manager(&window);
    window.show();
    if (on_shown) {
        // After the events of the first showing.
        QTimer::singleShot(0, &window, [&window, &on_shown] { on_shown(window); });
    }
    QApplication::exec();

    KLOG_INFO(logger, QStringLiteral("Fermeture de l'application"));
    return 0;
}

} // namespace

void set_application_font(const ThemeValue& settings)
{
    const auto& fonts = settings[QStringLiteral("fonts")];
    const auto& size_value = fonts[QStringLiteral("default-size")];
    const auto size
        = size_value.is_integer() ? std::optional<qint64>(size_value.integer()) : parse_int(size_value.text());
    if (!size) {
        throw ValueError(QStringLiteral("invalid literal for int(): ") + repr(size_value.text()));
    }
    QApplication::setFont(QFont(fonts[QStringLiteral("default-font")].text(), int(*size)));
}

int run_program(const std::function<void(QWidget&)>& on_shown)
{
    try {
        load_components();
        return run(on_shown);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ihm-kelta: %s\n", e.what());
        return 1;
    }
}

} // namespace kelta
