#pragma once

#include "ui/page_templates/vehicle_check_page.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kelta
{

class TouchLineEdit;

namespace vorrel
{
class ComboBoxItemDelegate;
} // namespace vorrel

namespace dunstaval
{

// Where the vehicle was left, asked before its mileage: the parking place and floor typed on the keyboard dialog,
// the car park chosen in a list. The next button shows only while all three are filled (blanks alone do not count);
// it appends the three answers as typed, empties the form and shows "Miles" 100 ms later. Every showing starts with
// an empty form.
class Parking_info : public VehicleCheckPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Parking_info";

    Parking_info(PageArgs args, PageServices services);
    ~Parking_info() override;

    // Builds the form. Throws KeyError naming a missing theme key, ValueError for a button size of the default
    // state that is not a whole number once "px" is removed.
    void build() override;
    // Takes the texts of the current language again and empties the form.
    void refresh_ui() override;

    // Shows the next button exactly when both texts hold more than blanks and a car park is chosen.
    void validate_form();
    // Empties both texts, puts the list back on its empty entry, hides next.
    void reset_form();
    // Appends the three answers, empties the form, and shows "Miles" 100 ms later.
    void on_next_clicked();

    // The edition's car parks, after the empty entry that stands for no choice.
    const QStringList parking_names { QString(), QStringLiteral("Parking Nord"), QStringLiteral("Parking Centre"),
        QStringLiteral("Parking Sud") };

    QFrame* container = nullptr;
    QLabel* instruction_label = nullptr;
    QVBoxLayout* parking_col = nullptr;
    QVBoxLayout* etage_col = nullptr;
    QVBoxLayout* parking_name_col = nullptr;
    QLabel* parking_label = nullptr;
    QLabel* etage_label = nullptr;
    QLabel* parking_name_label = nullptr;
    TouchLineEdit* place_edit = nullptr;
    TouchLineEdit* etage_edit = nullptr;
    QComboBox* parking_name_combo = nullptr;
    vorrel::ComboBoxItemDelegate* parking_name_delegate = nullptr;
    QPushButton* next_button = nullptr;

private:
    void init_ui();
    // A read-only field that opens the keyboard dialog when touched.
    TouchLineEdit* create_field(int width, const QString& style);
};

} // namespace dunstaval
} // namespace kelta
