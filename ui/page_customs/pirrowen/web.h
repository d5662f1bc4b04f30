#pragma once

#include "ui/page.h"

#include <QString>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;

namespace kelta
{
class AppState;
class Translator;
} // namespace kelta

namespace kelta::pirrowen
{

// The edition's QR-code image, in its picture folder: it leads to the web booking site.
extern const QString QR_CODE_PICTURE;

// Bookings are made on the web: three messages around the QR code of the booking site, and a way back home. It
// records nothing.
class Web : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Web";

    Web(PageArgs args, PageServices services);
    ~Web() override;

    // KeyError when the theme lacks web.background or web.back_home_button's background or color.
    void build() override;
    void refresh_ui() override;

    void init_ui();

    QString company;
    std::shared_ptr<Translator> translator;
    QFrame* global_container = nullptr;
    QLabel* booking_message = nullptr;
    QLabel* scan_message = nullptr;
    QLabel* site_message = nullptr;
    QPushButton* back_home_button = nullptr;

private:
    AppState& app_state() const { return *args().app_state; }
};

} // namespace kelta::pirrowen
