#pragma once

#include "ui/page_templates/code_entry_page.h"

#include <QStringList>

namespace kelta
{

class SubmitPersonalCodeResponse;

// The personal code page: a holder types or scans a personal code, or presents a badge, and the cells and
// bookings attached to it go to the state's uid_datas for the locker list, which is shown next. A refused code is
// shown under the field for five seconds; a blocked kiosk goes to the lock page.
class Personal_code_validation : public CodeEntryPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Personal_code_validation";
    static inline const QStringList services = { QStringLiteral("CodeManager") };
    // How long a refused code stays on show, and how long after a scan the page is reset.
    static constexpr int RESET_DELAY_MS = 5000;

    Personal_code_validation(PageArgs args, PageServices services);

    void refresh_ui() override;

    void validate_code(const QString& code) override;
    virtual void on_code_success(const SubmitPersonalCodeResponse& response);
    virtual void on_code_failure(const QString& error_message);
    void handle_qr_code(const QString& code) override;
    void on_uid_success(const UidDatas& uid_datas) override;
    // Also empties the field.
    void total_reset_input_code_and_label_error() override;
};

// What the log says of a personal-code answer: its kind, status and the sizes of its lists, never their contents
// (the bookings carry their opening codes).
QString describe(const SubmitPersonalCodeResponse& response);

} // namespace kelta
