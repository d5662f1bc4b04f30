#pragma once

#include "ui/page_templates/vehicle_check_page.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kelta
{

class ThemeValue;
class TouchLineEdit;
class TouchTextEdit;

namespace vorrel
{

class ComboBoxItemDelegate;

// The form filled in before the vehicle checks of a drop-off: where the vehicle is parked (place, floor), its
// connector (digit and letter), a comment, three tests ticked as done and a test comment. The next button is
// enabled while the place holds more than blanks; it appends the eight answers as activity extras, empties the
// form and shows "Vehicle_cleanliness" 100 ms later. Every showing starts with an empty form.
class Dropoff_info : public VehicleCheckPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Dropoff_info";

    Dropoff_info(PageArgs args, PageServices services);
    ~Dropoff_info() override;

    // Builds the form. Throws KeyError naming a missing theme key, ValueError for a button size of the default
    // state that is not a whole number followed by "px".
    void build() override;
    // Takes the texts of the current language again and empties the form.
    void refresh_ui() override;

    // Enables the next button exactly when the place holds more than blanks, with its valid or invalid look.
    void validate_form();
    // Empties the fields, puts the lists back on their first entry, unticks the tests, disables next.
    void reset_form();
    // Appends the eight answers, empties the form, and shows "Vehicle_cleanliness" 100 ms later.
    void on_next_clicked();

    // The entries of the three lists, in the order shown.
    const QStringList etages { "-1", "-2", "1", "2", "3" };
    const QStringList connecteurs_chiffres { "5", "6", "7", "8", "9", "10" };
    const QStringList connecteurs_lettres { "A", "B" };

    QFrame* container = nullptr;
    QVBoxLayout* parking_col = nullptr;
    QVBoxLayout* etage_col = nullptr;
    QVBoxLayout* connecteur_col = nullptr;
    QLabel* parking_label = nullptr;
    QLabel* etage_label = nullptr;
    QLabel* connecteur_label = nullptr;
    QLabel* test_label = nullptr;
    TouchLineEdit* place_edit = nullptr;
    QComboBox* etage_combo = nullptr;
    QComboBox* connecteur_chiffre_combo = nullptr;
    QComboBox* connecteur_lettre_combo = nullptr;
    ComboBoxItemDelegate* etage_delegate = nullptr;
    ComboBoxItemDelegate* connecteur_chiffre_delegate = nullptr;
    ComboBoxItemDelegate* connecteur_lettre_delegate = nullptr;
    TouchTextEdit* commentaire_edit = nullptr;
    QVBoxLayout* test_section_layout = nullptr;
    QHBoxLayout* checkbox_layout = nullptr;
    QVBoxLayout* multimedia_col = nullptr;
    QVBoxLayout* connectivite_col = nullptr;
    QCheckBox* checkbox_multimedia = nullptr;
    QCheckBox* checkbox_connectivite = nullptr;
    QCheckBox* checkbox_cluster = nullptr;
    QLabel* multimedia_label = nullptr;
    QLabel* connectivite_label = nullptr;
    QLabel* cluster_label = nullptr;
    TouchTextEdit* test_commentaire_edit = nullptr;
    QPushButton* next_button = nullptr;

private:
    void init_ui();
    // A list of `entries` with its delegate of `row_height` on its pop-up view; the focus leaves it `focus_delay`
    // ms after each choice. No pop-up minimum when `popup_height` is 0.
    QComboBox* create_combo(const QStringList& entries, int width, ComboBoxItemDelegate*& delegate, int row_height,
        int popup_height, int focus_delay, const ThemeValue& section);
    // A test column: the box over its caption, both made in the page.
    QVBoxLayout* create_test_column(
        QCheckBox*& checkbox, QLabel*& caption, const QString& caption_key, const ThemeValue& section);
    // Every text of the form that construction and each showing set, from `translator`.
    void set_texts();
    const ThemeValue& section() const;
};

} // namespace vorrel
} // namespace kelta
