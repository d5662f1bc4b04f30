#pragma once

#include "ui/page_templates/code_page.h"

#include <QStringList>

class QFrame;
class QHBoxLayout;
class QLineEdit;

namespace kelta
{

// The first page of the two-part code: the user types the first half, which the validate button keeps in the
// state for the second page. A code scanned or a badge read while the page is shown is submitted at once, whole.
// Every entry refreshes the bookings digest the state holds.
class Algo_identification : public CodePage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Algo_identification";
    static inline const QStringList services = { QStringLiteral("CodeManager") };
    // The reset timer's period: it clears the failure line this long after a failure, then again every period.
    static constexpr int RESET_DELAY_MS = 5000;
    // The text shown for the code manager's "ERROR".
    static constexpr auto INTERNAL_ERROR_TEXT
        = "Une erreur interne s'est produite. Veuillez contacter le support technique.";

    Algo_identification(PageArgs args, PageServices services);

    void init_ui() override;
    void refresh_ui() override;

    virtual void enabled_validate_button();
    virtual void got_to_algo_validation();
    virtual void clear_input_and_label();
    virtual void reset_label_error();
    void handle_qr_code(const QString& code) override;
    virtual void validate_code(const QString& code);
    virtual void on_code_success(const OpeningResponse& response);
    virtual void on_code_failure(const QString& error_message);
    void on_uid_success(const UidDatas& uid_datas) override;
    void on_uid_failure(const QString& error_message) override;

    // The enabled validate button's style, made once from the theme.
    QString validate_button_style;

    QLabel* instruction = nullptr;
    QLineEdit* code_input = nullptr;
    QFrame* input_container = nullptr;
    QHBoxLayout* submit_layout = nullptr;

protected:
    void reset_timer_fired() override { reset_label_error(); }
    // The validate button's look while the first half is too short.
    QString disabled_style() const;
    // The coloured frame around the page's widgets.
    QString container_style() const;
    // Wires the header's `logo` (after its own connection to Home), the field and the validate button.
    void connect_code_input(QPushButton* logo);
};

} // namespace kelta
