/*
 * Keeps the width the base delegate works out for a row and replaces its height with the fixed
 * item_height.
 */
#include "ui/page_customs/vorrel/combo_box_item_delegate.h"

namespace kelta::vorrel
{

ComboBoxItemDelegate::ComboBoxItemDelegate(int item_height)
    : QStyledItemDelegate(nullptr)
    , item_height(item_height)
{
}

QSize ComboBoxItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(item_height);
    return size;
}

} // namespace kelta::vorrel
