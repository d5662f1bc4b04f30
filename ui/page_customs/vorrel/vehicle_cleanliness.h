#pragma once

#include "ui/page_templates/vehicle_check_page.h"

#include <QString>

#include <vector>

class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kelta
{
class ThemeValue;
}

namespace kelta::vorrel
{

// One option of the cleanliness page: the French word stored, the caption shown, the key of its colour and its
// picture.
struct CleanlinessLevel
{
    QString stored_label;
    QString caption;
    QString level_key;
    QString image_path;
};

// How clean the vehicle is, chosen on three large picture options (good, medium, bad) under the header; validate,
// enabled once an option is chosen, records "vehicleCleanliness" with the French word and shows the bodywork check.
// The choice stays over a trip to Help; a new visit, validation and the header's logo clear it.
class Vehicle_cleanliness : public VehicleCheckPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Vehicle_cleanliness";

    Vehicle_cleanliness(PageArgs args, PageServices services);
    ~Vehicle_cleanliness() override;

    // Throws ValueError when a colour of the theme is not "#" and six hexadecimal digits.
    void build() override;
    // Title, help, captions and validate in the current language; the choice stays.
    void refresh_ui() override;
    // The next customer finds no option chosen and validate disabled.
    void start_visit() override;

    // The three options, left to right; an option's position is its id in the group.
    std::vector<CleanlinessLevel> CLEANLINESS_LEVELS;
    QButtonGroup* button_group = nullptr;
    QPushButton* validate_button = nullptr;
    std::vector<QLabel*> caption_labels;

public slots:
    // Enables validate exactly when an option is chosen.
    void check_selection();
    // Records the chosen option and shows "Vehicle_bodywork"; clears the options in every case.
    void validate_cleanliness();
    // Leaves no option chosen.
    void reset_radio_buttons();

private:
    std::vector<CleanlinessLevel> levels() const;
    void create_cleanliness_section(QVBoxLayout* main_layout);
    QVBoxLayout* create_level_option(const CleanlinessLevel& level, int index, QFrame* frame);
    // The section's value of `key`, or `fallback` when the section or the key is missing.
    ThemeValue setting(const QString& key, const ThemeValue& fallback) const;
};

// The style of an option's radio button: the picture in a box of the level's colour, checked in that colour, with a
// tint of it under the pointer. ValueError when `colour` is not "#" followed by six hexadecimal digits.
QString level_radio_style(const QString& colour, const QString& image_path);

} // namespace kelta::vorrel
