#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

class QComboBox;

namespace kelta::vorrel
{

// The rows of a form's drop-down list drawn at a finger's height: every row is `item_height` pixels high, as wide
// as the base delegate makes it. Set on the list's pop-up view.
class ComboBoxItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ComboBoxItemDelegate(int item_height = 100);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    const int item_height;
};

// A form's drop-down list of `entries`, a child of `parent`: `width` wide in `combo_style`, pointing hand, strong
// focus; its pop-up view in `dropdown_style`, at most 6 rows shown, each drawn `row_height` high by `delegate` (made
// here, a child of `parent`), at least `popup_height` high unless 0. The focus leaves the list `focus_delay` ms after
// each choice, so that its focused look goes with it.
QComboBox* make_form_combo(QWidget* parent, const QStringList& entries, int width, const QString& combo_style,
    const QString& dropdown_style, ComboBoxItemDelegate*& delegate, int row_height, int popup_height, int focus_delay);

} // namespace kelta::vorrel
