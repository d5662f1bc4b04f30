#pragma once

#include "ui/page_templates/code_entry_page.h"

#include <QStringList>

namespace kelta
{

// The booking code page of the default journey: a code typed on the embedded keyboard or read by the scanner
// goes to the code manager with the action and the pending activity extras; an accepted code leads on through
// the journey, a refused one is shown under the field for ten seconds, and a blocked kiosk goes to the lock page.
// A badge read here identifies its holder for the locker list.
class Code_basic_validation : public CodeEntryPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Code_basic_validation";
    static inline const QStringList services = { QStringLiteral("CodeManager") };
    // How long an outcome stays on show.
    static constexpr int RESET_DELAY_MS = 10000;

    Code_basic_validation(PageArgs args, PageServices services);

    void refresh_ui() override;

    void validate_code(const QString& code) override;
    virtual void on_code_success(const OpeningResponse& response);
    virtual void on_code_failure(const QString& error_message);
    void handle_qr_code(const QString& code) override;
    void on_uid_success(const UidDatas& uid_datas) override;
};

} // namespace kelta
