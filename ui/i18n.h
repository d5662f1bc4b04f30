#pragma once

#include "src/utils/ordered_map.h"

#include <QHash>
#include <QString>

namespace kelta
{

// The form of a language code that may become part of a file name: "fr", "en", "GB-UKM".
bool is_language_code(const QString& code);

// Page texts of one section and status-code messages, in one language, for the translation folder
// of the edition that COMPANY selects.
class Translator
{
public:
    // Reads COMPANY and takes the TRANSLATION of its profile (KeyError when there is none). The
    // language code is used as given; one that is not of a language code's form (" en", "../fr") names no
    // file: every look-up then behaves as for a missing file.
    explicit Translator(QString lang);
    // The same over other translation directories than the program's own.
    Translator(QString lang, QString translations_dir, QString src_translations_dir);

    const QString& translation() const { return m_translation; }
    const QString& lang() const { return m_lang; }
    const QHash<QString, QString>& translations() const { return m_translations; }

    // Replaces the page texts by those of `page`'s file; a missing file, or a section name or language code
    // refused by its form, is logged and keeps them. An unreadable or malformed file throws, and the texts stay
    // as they were.
    void load_translations(const QString& page);
    // The text of `key`, or "[key]".
    QString tr(const QString& key) const;
    // The status text file, read now; empty when there is none.
    OrderedMap<QString, QString> translate_back() const;
    // The message of `status_code`, or "Unknown status code".
    QString get_message(const QString& status_code) const;

private:
    QString refusal(const QString* page) const;

    QString m_translations_dir;
    QString m_src_translations_dir;
    QString m_translation;
    QString m_lang;
    QHash<QString, QString> m_translations;
};

} // namespace kelta
