#include "ui/i18n.h"

#include "customer_profiles_config.h"
#include "log/logger.h"
#include "src/config/paths.h"
#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/utils/json_reader.h"
#include "src/utils/text_form.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace kelta
{

namespace
{

const log::Logger& logger()
{
    static log::Logger& instance = log::get_logger(QStringLiteral("TRANSLATION"));
    return instance;
}

// Language codes and folder names become parts of file paths: only their expected forms pass. A refused value
// is treated as a missing file would be; it never reaches a path.
bool is_lang(const QString& lang)
{
    // Empty when no language is configured; the file is then ".json".
    return lang.isEmpty() || is_language_code(lang);
}

bool is_name(const QString& name)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_][A-Za-z0-9_-]*")));
    return form.match(name).hasMatch();
}

// What the missing-file warnings name in place of a path that a refused value would have made.
QString refused(const char* what, const QString& value)
{
    return QStringLiteral("invalid %1 %2").arg(QLatin1String(what), repr(value));
}

// A translation file holds one object of texts; anything else is a malformed file.
OrderedMap<QString, QString> read_texts(const QString& path)
{
    const nlohmann::ordered_json content = read_json_file(path);
    if (!content.is_object()) {
        throw ValueError(QStringLiteral("Invalid translation file %1: not a JSON object").arg(path));
    }
    OrderedMap<QString, QString> texts;
    for (auto it = content.begin(); it != content.end(); ++it) {
        if (!it->is_string()) {
            throw ValueError(QStringLiteral("Invalid translation file %1: the value of %2 is not a text")
                                 .arg(path, repr(json_text(it.key()))));
        }
        texts.insert_or_assign(json_text(it.key()), json_text(it->get<std::string>()));
    }
    return texts;
}

} // namespace

bool is_language_code(const QString& code)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]{2,3}(?:[-_][A-Za-z0-9]{2,8})?")));
    return form.match(code).hasMatch();
}

Translator::Translator(QString lang)
    : Translator(std::move(lang), TRANSLATIONS_DIR(), SRC_TRANSLATIONS_DIR())
{
}

Translator::Translator(QString lang, QString translations_dir, QString src_translations_dir)
    : m_translations_dir(std::move(translations_dir))
    , m_src_translations_dir(std::move(src_translations_dir))
    , m_translation(customer_profile(settings::value_or("COMPANY", QString())).TRANSLATION)
    , m_lang(std::move(lang))
{
}

// The reason no file can be read for these parts, when one of them is refused; empty when all pass.
QString Translator::refusal(const QString* page) const
{
    if (!is_name(m_translation)) {
        return refused("translation folder", m_translation);
    }
    if (page && !is_name(*page)) {
        return refused("page section", *page);
    }
    if (!is_lang(m_lang)) {
        return refused("language code", m_lang);
    }
    return QString();
}

void Translator::load_translations(const QString& page)
{
    if (const QString reason = refusal(&page); !reason.isEmpty()) {
        KLOG_WARNING(logger(), "No translation file found for :%s", reason);
        return;
    }
    const QString path = m_translations_dir + QLatin1Char('/') + m_translation + QLatin1Char('/') + page
        + QLatin1Char('/') + m_lang + QStringLiteral(".json");
    if (!QFileInfo::exists(path)) {
        KLOG_WARNING(logger(), "No translation file found for :%s", path);
        return;
    }
    QHash<QString, QString> texts;
    for (const auto& [key, text] : read_texts(path)) {
        texts.insert(key, text);
    }
    m_translations = std::move(texts);
}

QString Translator::tr(const QString& key) const
{
    return m_translations.value(key, QLatin1Char('[') + key + QLatin1Char(']'));
}

OrderedMap<QString, QString> Translator::translate_back() const
{
    if (const QString reason = refusal(nullptr); !reason.isEmpty()) {
        KLOG_WARNING(logger(), "Translation file not found: %s", reason);
        return {};
    }
    const QString path = m_src_translations_dir + QLatin1Char('/') + m_translation + QLatin1Char('/') + m_lang
        + QStringLiteral(".json");
    if (!QFileInfo::exists(path)) {
        KLOG_WARNING(logger(), "Translation file not found: %s", path);
        return {};
    }
    return read_texts(path);
}

QString Translator::get_message(const QString& status_code) const
{
    const OrderedMap<QString, QString> messages = translate_back();
    auto it = messages.find(status_code);
    return it == messages.end() ? QStringLiteral("Unknown status code") : it->second;
}

} // namespace kelta
