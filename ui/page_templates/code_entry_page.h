#pragma once

#include "ui/page_templates/code_page.h"

#include <QString>
#include <QStringList>

class QFrame;
class QLineEdit;

namespace kelta
{

// How a code entry page writes its style sheets: each declaration on its own line after `indent` blanks, the
// text opened by a line break and closed by `tail`; with `corner_radius` the field and button styles carry the
// theme's border-radius.
struct CodeEntryStyleForm
{
    // Below zero: the declarations follow each other on one line, with no line break and no tail.
    int indent;
    QString tail;
    bool corner_radius;
};

// The frame of the two one-field code pages (a booking code, a personal code): the header, the code field with
// its validate button, the development badge button, the failure line and the embedded keyboard. The page's theme
// section and its translation section share one name.
class CodeEntryPage : public CodePage
{
    Q_OBJECT

public:
    CodeEntryPage(PageArgs args, PageServices services, QString section, QString logger_name, CodeEntryStyleForm form);

    void init_ui() override;

    // The validate button's slot: submits the code.
    virtual void validate_code(const QString& code) = 0;
    // Gating: enabled, in the enabled style, from code_min_length characters on.
    virtual void enabled_validate_button();
    // Any change of the field: the failure line goes and the field takes its normal style.
    virtual void reset_input_code_and_label_error();
    // The reset timer and the header's logo: the same, and the timer stops.
    virtual void total_reset_input_code_and_label_error();
    void on_uid_failure(const QString& error_message) override;

    // The page's style sheets, from the entries of its theme section.
    QString validation_container_style() const;
    QString code_input_style() const;
    QString code_input_error_style() const;
    QString code_input_normal_style() const;
    QString validate_button_disabled_style() const;
    QString validate_button_enabled_style() const;
    QString rfid_button_style() const;

    QFrame* code_validation_container = nullptr;
    QLineEdit* code_input = nullptr;
    // Only in a development run (ENV "dev").
    QPushButton* rfid_button = nullptr;

protected:
    void reset_timer_fired() override { total_reset_input_code_and_label_error(); }
    // Wires the header's `logo` (after its own connection to Home), the field and the validate button.
    void connect_code_input(QPushButton* logo);
    // The texts of every showing: the validate button, the title ("title_scan" when the kiosk reads codes by
    // itself), the help button, and the keys laid out for the current language.
    void refresh_texts(bool reads_by_itself);

private:
    // The page theme's entry of the page's section.
    const ThemeValue& entry(const char* name) const;
    // "name:" and the value of `key` in `entry`, then ";" (with a blank after the colon when `blank`).
    QString declaration(const char* name, const ThemeValue& entry, const char* key, bool blank = false) const;
    QString lines(QStringList declarations) const;
    // lines(), with the entry's border-radius declaration at `at` (-1: last) when the form carries it.
    QString with_radius(QStringList declarations, qsizetype at, const ThemeValue& entry) const;

    CodeEntryStyleForm m_form;
};

} // namespace kelta
