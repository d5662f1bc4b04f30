#pragma once

#include "ui/page.h"

#include <QString>

#include <memory>

class QFrame;
class QToolButton;

namespace kelta
{
class AppState;
class Header;
class Translator;
} // namespace kelta

namespace kelta::pirrowen
{

// What the customer came for: a locker now ("Action") or a booking on the web ("Web"). Two picture buttons, both
// dressed as the action page's drop-off button; nothing is recorded.
class Reservation : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Reservation";

    Reservation(PageArgs args, PageServices services);
    ~Reservation() override;

    // KeyError when the theme lacks reservation.reservation_container.background, actionpage.action_button.dropoff
    // or a key of the header.
    void build() override;
    void refresh_ui() override;

    void init_ui();

    QString company;
    std::shared_ptr<Translator> translator;
    Header* header = nullptr;
    QFrame* action_container = nullptr;
    QToolButton* action_button = nullptr;
    QToolButton* booking_button = nullptr;
    QString action_button_style;

private:
    AppState& app_state() const { return *args().app_state; }
};

} // namespace kelta::pirrowen
