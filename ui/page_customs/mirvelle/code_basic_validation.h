#pragma once

#include "ui/page_templates/code_entry_page.h"

#include <QStringList>

namespace kelta::mirvelle
{

// The edition's typed code and badge page. Each code and each badge goes straight to code processing, through a
// controller of its own: an accepted code shows "Open_locker", a refused one its status in capitals under the field
// for five seconds, a blocking attempt the lock page; a badge holder's cells lead to "Lockers". The page takes no
// scanned code.
class Code_basic_validation : public CodeEntryPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Code_basic_validation";
    // The shared frame of the code pages takes the code manager; this page submits nothing through it.
    static inline const QStringList services = { QStringLiteral("CodeManager") };
    // How long a submitted code and its outcome stay on show.
    static constexpr int RESET_DELAY_MS = 5000;

    Code_basic_validation(PageArgs args, PageServices services);

    void refresh_ui() override;
    void validate_code(const QString& code) override;
    // The line and the field emptied, the field's normal style back, the timer stopped.
    void total_reset_input_code_and_label_error() override;
    // A badge read (the development button's included): the holder's look-up; a locked kiosk shows the lock page.
    void handle_uid_read(const QVariantMap& uid_dict) override;
    // Starts the code reader's thread when it does not run, leaving its run flag as it is.
    void run_qrcode();

protected:
    bool reads_codes() const override { return false; }

private:
    // An error of code processing: "A601" for an expired code, else the internal-error line, logged.
    void show_error(const std::exception& error);
};

} // namespace kelta::mirvelle
