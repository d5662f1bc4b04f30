#include "ui/page_templates/advertisement.h"

#include "log/logger.h"
#include "src/config/paths.h"
#include "src/config/settings.h"
#include "ui/error_report.h"
#include "ui/page_templates/advertisement_web.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <unistd.h>

namespace kelta
{
namespace
{

const log::Logger& logger()
{
    return log::get_logger(QStringLiteral("Advertisement"));
}

std::optional<WebEngineProbe>& kept_probe()
{
    static std::optional<WebEngineProbe> probe;
    return probe;
}

// The place the engine looks at: Qt's own variable when it is set, else its install directory.
QString engine_path(std::string_view variable, QLibraryInfo::LibraryPath install_dir, const QString& below)
{
    const QString set = settings::value(variable).value_or(QString());
    return set.isEmpty() ? QLibraryInfo::path(install_dir) + below : set;
}

// The engine's helper processes refuse to run as root with their sandbox on, and the program ends with them
// (status 1), so that a kiosk run as root with an advertisement would never start. Its sandbox is off only when
// the installer says so, as the engine reads it: QTWEBENGINE_DISABLE_SANDBOX set, or "--no-sandbox" among its flags.
bool refused_as_root()
{
    if (getuid() != 0 && geteuid() != 0) {
        return false;
    }
    if (settings::is_set("QTWEBENGINE_DISABLE_SANDBOX")) {
        return false;
    }
    const QStringList flags
        = settings::value_or("QTWEBENGINE_CHROMIUM_FLAGS", QString()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return !flags.contains(QStringLiteral("--no-sandbox"));
}

void log_unavailable(const WebEngineProbe& probe)
{
    KLOG_ERROR(logger(), "QtWebEngineWidgets non disponible: %s", probe.error);
    KLOG_ERROR(logger(), "La page Advertisement ne pourra pas être utilisée sans QtWebEngine.");
    if (probe.error.toLower().contains(QStringLiteral("libwebp"))) {
        KLOG_ERROR(logger(), "Problème détecté avec libwebp. Exécutez: sudo ./scripts/fix_libwebp.sh");
        return;
    }
    KLOG_ERROR(logger(), "Erreur d'import détaillée: %s", probe.report);
    KLOG_ERROR(logger(), "Exécutez: sudo ./scripts/install_raspberry_dependencies.sh");
    KLOG_ERROR(logger(), "Puis testez avec: %s", QStringLiteral("./scripts/test_qtwebengine.sh"));
}

// A page gone meanwhile shows as a runtime or missing-member error: a warning. Anything else is an error.
log::Level failure_level(const std::exception& e)
{
    const bool expected = dynamic_cast<const RuntimeError*>(&e) || dynamic_cast<const AttributeError*>(&e);
    return expected ? log::Level::Warning : log::Level::Error;
}

// The web form's module, loaded by the first probe that finds the engine's files and kept loaded; its error when
// it did not load.
AdvertisementWebView web_view_factory = nullptr;

QString load_web_module()
{
    static QLibrary module;
    if (web_view_factory) {
        return QString();
    }
    module.setFileName(ROOT_DIR() + QLatin1Char('/') + QLatin1String(ADVERTISEMENT_WEB_MODULE));
    if (!module.load()) {
        return module.errorString();
    }
    web_view_factory = reinterpret_cast<AdvertisementWebView>(module.resolve(ADVERTISEMENT_WEB_VIEW));
    return web_view_factory ? QString() : module.errorString();
}

} // namespace

WebEngineProbe probe_webengine()
{
    const QString helper = engine_path(
        "QTWEBENGINEPROCESS_PATH", QLibraryInfo::LibraryExecutablesPath, QStringLiteral("/QtWebEngineProcess"));
    const QString resources
        = engine_path("QTWEBENGINE_RESOURCES_PATH", QLibraryInfo::DataPath, QStringLiteral("/resources"))
        + QStringLiteral("/qtwebengine_resources.pak");
    const bool helper_found = QFileInfo(helper).isFile() && QFileInfo(helper).isExecutable();
    const bool resources_found = QFileInfo(resources).isFile();

    // The engine's libraries come with the module: loading it is what finds them missing.
    const QString module_error = helper_found && resources_found ? load_web_module() : QString();
    const bool loaded = helper_found && resources_found && module_error.isEmpty();
    const bool as_root = loaded && refused_as_root();

    WebEngineProbe probe;
    probe.available = loaded && !as_root;
    if (!helper_found) {
        probe.error = QStringLiteral("programme QtWebEngineProcess introuvable: ") + helper;
    } else if (!resources_found) {
        probe.error = QStringLiteral("ressources de QtWebEngine introuvables: ") + resources;
    } else if (!module_error.isEmpty()) {
        probe.error = module_error;
    } else if (as_root) {
        probe.error = QStringLiteral("le moteur web refuse de tourner sous root avec son bac à sable: lancez le "
                                     "programme sous un autre compte, ou levez le bac à sable "
                                     "(QTWEBENGINE_DISABLE_SANDBOX)");
    }
    const auto found = [](bool yes) { return yes ? QStringLiteral("présent") : QStringLiteral("absent"); };
    probe.report = QStringLiteral("programme auxiliaire %1 (%2)\nressources %3 (%4)")
                       .arg(helper, found(helper_found), resources, found(resources_found));
    if (!module_error.isEmpty()) {
        probe.report += QStringLiteral("\nmodule %1 (%2)").arg(ADVERTISEMENT_WEB_MODULE, module_error);
    }
    return probe;
}

void load_advertisement(const std::optional<WebEngineProbe>& probe)
{
    // Without an address no Advertisement page is built: the engine is neither looked for nor loaded.
    if (!probe && settings::value_or("ADVERTISEMENT_URL", QString()).isEmpty()) {
        return;
    }
    kept_probe() = probe ? *probe : probe_webengine();
    if (!kept_probe()->available) {
        log_unavailable(*kept_probe());
    } else if (!QCoreApplication::instance()) {
        // The engine shares its OpenGL contexts with the application's; this must precede the application.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
}

bool WEBENGINE_AVAILABLE()
{
    if (!kept_probe()) {
        load_advertisement(probe_webengine());
    }
    return kept_probe()->available;
}

void Advertisement::build()
{
    company = args().assets_name;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A probe given by a caller may say available without having loaded the module.
    if (WEBENGINE_AVAILABLE() && load_web_module().isEmpty()) {
        build_web_view();
    } else {
        build_degraded();
    }
}

void Advertisement::build_degraded()
{
    auto* error_button = new QPushButton(
        QStringLiteral("QtWebEngine non disponible.\nVeuillez installer les dépendances système."), this);
    error_button->setStyleSheet(
        QStringLiteral("\n            QPushButton {\n                background-color: "
                       "#f0f0f0;\n                color: #d32f2f;\n                border: 2px "
                       "solid #d32f2f;\n                border-radius: 5px;\n                "
                       "font-size: 18px;\n                padding: 20px;\n            }\n        "));
    connect(error_button, &QPushButton::clicked, this, &Advertisement::_on_overlay_clicked);
    layout()->addWidget(error_button);
    KLOG_WARNING(logger(), "Advertisement créé sans QtWebEngine - mode dégradé");
}

void Advertisement::build_web_view()
{
    web_view = web_view_factory(this, settings::value("ADVERTISEMENT_URL").value_or(QString()));
    layout()->addWidget(web_view);

    overlay_button = new QPushButton(this);
    overlay_button->setStyleSheet(QStringLiteral(
        "\n            QPushButton {\n                background-color: transparent;\n                border: none;\n"
        "            }\n        "));
    overlay_button->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    connect(overlay_button, &QPushButton::clicked, this, &Advertisement::_on_overlay_clicked);
    overlay_button->raise();
}

void Advertisement::cover_page()
{
    if (overlay_button) {
        overlay_button->setGeometry(0, 0, width(), height());
        overlay_button->raise();
    }
}

void Advertisement::_on_overlay_clicked()
{
    try {
        if (args().navigate_to) {
            KLOG_INFO(logger(), "Clic détecté sur l'overlay de l'advertisement, retour à la page d'accueil");
            navigate_to(QStringLiteral("Home"));
        }
    } catch (const std::exception& e) {
        KLOG_AT(logger(), failure_level(e), "Erreur lors de la redirection depuis l'overlay: %s", error_text(e));
    }
}

void Advertisement::keyPressEvent(QKeyEvent* event)
{
    try {
        if (args().navigate_to) {
            KLOG_INFO(logger(), "Touche clavier détectée sur l'advertisement, retour à la page d'accueil");
            navigate_to(QStringLiteral("Home"));
        }
    } catch (const std::exception& e) {
        KLOG_AT(logger(), failure_level(e), "Erreur lors du traitement de la touche clavier: %s", error_text(e));
    }
    Page::keyPressEvent(event);
}

void Advertisement::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    cover_page();
}

void Advertisement::showEvent(QShowEvent* event)
{
    Page::showEvent(event);
    cover_page();
}

} // namespace kelta
