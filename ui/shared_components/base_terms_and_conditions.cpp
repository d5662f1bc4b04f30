/*
 * Shows the terms and conditions of a company as HTML in a touch-scrolled browser, with a button
 * that records the acceptance and moves on to the next page. The text is read from a file chosen
 * by the current language, then from the French file, and finally replaced by a fixed message.
 * Building fetches the translator and the text first, because the widgets are filled from both. A
 * refresh reads both again and updates the existing widgets, so it needs a finished build.
 */
#include "ui/shared_components/base_terms_and_conditions.h"

#include "log/logger.h"
#include "src/config/paths.h"
#include "ui/app_state.h"
#include "ui/error_report.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "ui/theme/theme_value.h"

#include <QFile>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace kelta
{

namespace
{

const QString FALLBACK_LANGUAGE = QStringLiteral("FR");
const QString LOAD_ERROR_TEXT = QStringLiteral("<p>Erreur de chargement des conditions générales</p>");

const log::Logger& logger()
{
    // Looked up on first use rather than during static initialisation, and kept by reference from
    // then on.
    static const log::Logger& instance = log::get_logger(QStringLiteral("PAGE:terms_and_conditions"));
    return instance;
}

// The file of a language: the application's code in capitals, through the table; anything else is French.
QString file_language(const QString& language)
{
    // Capitals make the comparison independent of case: "en" gives "GB-UKM", "es" gives "ES" and
    // "de" ends at "FR".
    const QString upper = language.toUpper();
    if (upper == QStringLiteral("EN") || upper == QStringLiteral("GB-UKM")) {
        return QStringLiteral("GB-UKM");
    }
    if (upper == QStringLiteral("ES")) {
        return QStringLiteral("ES");
    }
    return FALLBACK_LANGUAGE;
}

} // namespace

// On failure the result is empty and `error` says why, with the path; on success `error` is left
// as it was. An empty file is a success with an empty text.
std::optional<QString> read_html_file(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString() + QStringLiteral(": '") + path + QLatin1Char('\'');
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Naming the type QString matters: decode() returns a proxy that decodes only when converted,
    // so with `auto` the error check below would come too early.
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError()) {
        error = QStringLiteral("Not valid UTF-8 text: '") + path + QLatin1Char('\'');
        return std::nullopt;
    }
    return text;
}

BaseTermsAndConditions::BaseTermsAndConditions(PageArgs args, PageServices services, QString translator_name)
    : Page(std::move(args), std::move(services))
    , company(this->args().assets_name)
    , translator_name(std::move(translator_name))
{
}

BaseTermsAndConditions::~BaseTermsAndConditions() = default;

void BaseTermsAndConditions::build()
{
    // init_ui() takes its titles from the translator and its HTML from the loaded text, so both
    // steps come before it.
    translator = args().app_state->get_translator(translator_name);
    getTermsAndConditionsContent();
    init_ui();
}

void BaseTermsAndConditions::init_ui()
{
    const ThemeValue& theme = page_theme();
    const ThemeValue& terms = terms_theme();

    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    // Built without a parent: a framed child's first style change would drop margins wider than its default size.
    // Held here until the page's layout takes it.
    auto owned_container = std::make_unique<QFrame>();
    content_container = owned_container.get();
    auto* content_layout = new QHBoxLayout(content_container);
    content_layout->setContentsMargins(0, 0, 0, 0);
    content_layout->setSpacing(0);
    content_container->setContentsMargins(40, 30, 40, 30);
    // A declaration without a selector also reaches the child widgets; the browser's own style
    // sheet, set below, takes precedence over it.
    content_container->setStyleSheet(QStringLiteral("background:")
        + to_text(terms[QStringLiteral("content_container")][QStringLiteral("background")]));

    header = new Header(translator->tr(QStringLiteral("title")), theme, company, args().navigate_to, args().app_state);
    main_layout->addWidget(header, 0, Qt::AlignTop);
    // Ownership passes to the page here; if anything above throws, the unique_ptr still deletes
    // the frame. The stretch of 1 gives the frame the height that the header and button row leave.
    main_layout->addWidget(owned_container.release(), 1);

    terms_browser = new QTextBrowser(content_container);
    terms_browser->setHtml(terms_and_conditions);
    terms_browser->setStyleSheet(to_text(terms[QStringLiteral("terms_browser")]));
    terms_browser->verticalScrollBar()->setStyleSheet(to_text(terms[QStringLiteral("scrollbar")]));
    terms_browser->setContentsMargins(15, 15, 15, 15);
    // Text cannot be selected and links cannot be followed, so a drag on the text only scrolls.
    terms_browser->setTextInteractionFlags(Qt::NoTextInteraction);
    // The gesture is grabbed on the viewport because that is the widget of a scroll area that
    // receives the touches.
    QScroller::grabGesture(terms_browser->viewport(), QScroller::TouchGesture);
    content_layout->addWidget(terms_browser);

    QFont button_font;
    button_font.setWeight(QFont::DemiBold);
    button_font.setPointSize(24);

    choice_buttons_layout = new QHBoxLayout();
    main_layout->addLayout(choice_buttons_layout);
    accept_button = new QPushButton(translator->tr(QStringLiteral("accept_button")), this);
    accept_button->setFixedHeight(100);
    accept_button->setStyleSheet(to_text(terms[QStringLiteral("choice_buttons")]));
    // Font properties in a style sheet win over setFont(), so this font counts only where the
    // theme's rule sets none.
    accept_button->setFont(button_font);
    connect(accept_button, &QPushButton::clicked, this, &BaseTermsAndConditions::accept_pressed);
    choice_buttons_layout->addWidget(accept_button);
}

void BaseTermsAndConditions::getTermsAndConditionsContent()
{
    // For the application language "en" the path becomes
    // <translations>/<company>/<translator_name>/GB-UKM.html.
    const QString language = args().app_state->language();
    const QString dir
        = TRANSLATIONS_DIR() + QLatin1Char('/') + company + QLatin1Char('/') + translator_name + QLatin1Char('/');
    QString error;
    if (std::optional<QString> text = read_html_file(dir + file_language(language) + QStringLiteral(".html"), error)) {
        terms_and_conditions = *text;
        return;
    }
    // Logged before the second attempt, which would overwrite `error` with its own reason.
    KLOG_ERROR(logger(), "Failed to load terms and conditions for language %s: %s", language, error);
    if (std::optional<QString> text = read_html_file(dir + FALLBACK_LANGUAGE + QStringLiteral(".html"), error)) {
        terms_and_conditions = *text;
        return;
    }
    KLOG_ERROR(logger(), "Failed to load fallback terms and conditions: %s", error);
    // Even with both files unreadable the browser gets a text to show, and the page can still be
    // built.
    terms_and_conditions = LOAD_ERROR_TEXT;
}

void BaseTermsAndConditions::refresh_ui()
{
    getTermsAndConditionsContent();
    terms_browser->setHtml(terms_and_conditions);
    // Fetched again so that the title and the button follow the language now selected.
    translator = args().app_state->get_translator(translator_name);
    // The help text belongs to the shared "global" section, not to this page's own translations.
    const QString help_text
        = args().app_state->get_translator(QStringLiteral("global"))->tr(QStringLiteral("help_button"));
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    header->update_help_button_text(help_text);
    refresh_accept_button();
}

const ThemeValue& BaseTermsAndConditions::terms_theme() const
{
    // The reference points into the page's theme, so it must not outlive that theme.
    return page_theme()[QStringLiteral("terms_and_conditions")];
}

void BaseTermsAndConditions::refresh_accept_button()
{
    accept_button->setText(translator->tr(QStringLiteral("accept_button")));
}

void BaseTermsAndConditions::catch_action()
{
    // The extra is named after the translation section, and its value is the same in every
    // language.
    accept_with(translator_name, QStringLiteral("validées"));
}

void BaseTermsAndConditions::accept_with(const QString& extra_field, const QString& value)
{
    // Recorded before navigating, so the entry is in the application state when the next page
    // opens. Without a next page it stays recorded and the page remains in place.
    args().app_state->booking_activities_extras().push_back(JsonValue(JsonValue::Object {
        { QStringLiteral("extra_field"), extra_field },
        { QStringLiteral("value"), value },
    }));
    const QStringList next_pages = get_next_pages(page_name());
    if (!next_pages.isEmpty()) {
        navigate_to(next_pages.first());
    }
}

void BaseTermsAndConditions::accept_pressed()
{
    // Exceptions must not escape from a slot into Qt's event loop. A std::exception is logged and
    // ends the tap.
    try {
        catch_action();
    } catch (const std::exception& e) {
        KLOG_ERROR(logger(), "Failed to accept the terms and conditions: %s", error_text(e));
    }
}

} // namespace kelta
