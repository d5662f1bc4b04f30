#pragma once

#include "ui/page.h"

#include <memory>

class QFrame;
class QLabel;
class QPushButton;

namespace kelta
{
class Header;
class Translator;
} // namespace kelta

namespace kelta::mirvelle
{

// Shown once a cell is open: the locker picture, an instruction and a confirmation button, both worded by the
// action, the button leading to "End". Each showing discards what the finished transaction left in the application
// state: the pending extras (the opening stored those collected before it) and the badge holder's cells and bookings.
class Open_locker : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Open_locker";

    Open_locker(PageArgs args, PageServices services);
    ~Open_locker() override;

    void build() override;
    void refresh_ui() override;

    void init_ui();
    // Empty cell, booking and expired-booking lists, assigned at once, so that the locker list rebuilds once.
    void clear_uid_datas();

    QString company;
    std::shared_ptr<Translator> translator;
    Header* header = nullptr;
    QFrame* container = nullptr;
    QLabel* instruction = nullptr;
    QPushButton* confirm_drop_or_checkout = nullptr;

public slots:
    void go_to_end_page();

private:
    // "instruction_" or "confirm_" followed by the action.
    QString action_text(const QString& prefix) const;
};

} // namespace kelta::mirvelle
