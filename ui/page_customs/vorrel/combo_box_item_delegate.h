#pragma once

#include <QStyledItemDelegate>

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

} // namespace kelta::vorrel
