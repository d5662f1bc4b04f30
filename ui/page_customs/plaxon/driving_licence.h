#pragma once

#include "ui/page_templates/vehicle_check_page.h"

#include <QString>

class QLabel;
class QToolButton;

namespace kelta
{
class ThemeValue;
}

namespace kelta::plaxon
{

// The style builders of the question, each from one entry of the `driving_licence` section: a line break, then the
// rule indented by four blanks and its declarations by eight, each value as the theme stores it.
// color, font-size, font-weight, padding.
QString QUESTION_LABEL_STYLE(const ThemeValue& entry);
// background, color, border-radius, font-size, and hover → background.
QString YES_BUTTON_STYLE(const ThemeValue& entry);
QString NO_BUTTON_STYLE(const ThemeValue& entry);

// Does the customer hold a driving licence? Either answer appends "drivingLicence" with a JSON boolean, then the
// fuel level page.
class Driving_licence : public VehicleCheckPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Driving_licence";

    Driving_licence(PageArgs args, PageServices services);
    ~Driving_licence() override;

    // KeyError when the theme lacks a key read here or by the header.
    void build() override;
    void refresh_ui() override;

    void init_ui();
    void navigate_to_next_page();

    QLabel* question_label = nullptr;
    QToolButton* yes_button = nullptr;
    QToolButton* no_button = nullptr;

public slots:
    void handle_yes();
    void handle_no();

private:
    void answer(bool holds_licence);
};

} // namespace kelta::plaxon
