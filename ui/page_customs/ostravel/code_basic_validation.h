#pragma once

#include "ui/page_templates/code_page.h"

#include <QString>
#include <QStringList>

class QFrame;
class QLineEdit;

namespace kelta::ostravel
{

// The edition's typed-code page: a code typed on the embedded keyboard goes to the code manager with the action and
// the pending activity extras; an opening leads to "Open_locker", a blocked kiosk to the lock page, and any other
// failure shows in red under the field until 5000 ms after the latest one, when the field is emptied too. A button
// leads back to the QR-code page. No reader serves this page.
class Code_basic_validation : public CodePage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Code_basic_validation";
    static inline const QStringList services = { QStringLiteral("CodeManager") };
    // How long a failure stays on show after the latest one.
    static constexpr int RESET_DELAY_MS = 5000;
    // The text shown for the code manager's "ERROR".
    static constexpr auto INTERNAL_ERROR_TEXT
        = "Une erreur interne s'est produite. Veuillez contacter le support technique.";

    Code_basic_validation(PageArgs args, PageServices services);

    void init_ui() override;
    void refresh_ui() override;

    virtual void validate_code(const QString& code);
    virtual void on_code_success(const OpeningResponse& response);
    virtual void on_code_failure(const QString& error_message);
    virtual void enabled_validate_button();
    virtual void reset_input_code_and_label_error();
    virtual void total_reset_input_code_and_label_error();
    virtual void go_to_qrcode_validation();

    // The page's style sheets, from its theme section.
    QString code_input_normal_style() const;
    QString validate_button_build_style() const;
    QString validate_button_enabled_style() const;
    QString validate_button_disabled_style() const;
    QString qrcode_button_style() const;

    QFrame* code_validation_container = nullptr;
    QLineEdit* code_input = nullptr;
    QPushButton* qrcode_validation = nullptr;

protected:
    void reset_timer_fired() override { total_reset_input_code_and_label_error(); }
    bool reads_codes() const override { return false; }

private:
    // The entry `name` of the theme section "code_basic_validation".
    const ThemeValue& entry(const char* name) const;
};

} // namespace kelta::ostravel
