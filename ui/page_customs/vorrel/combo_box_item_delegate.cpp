#include "ui/page_customs/vorrel/combo_box_item_delegate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTimer>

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

QComboBox* make_form_combo(QWidget* parent, const QStringList& entries, int width, const QString& combo_style,
    const QString& dropdown_style, ComboBoxItemDelegate*& delegate, int row_height, int popup_height, int focus_delay)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(entries);
    combo->setFixedWidth(width);
    combo->setStyleSheet(combo_style);
    combo->setCursor(Qt::PointingHandCursor);
    combo->setFocusPolicy(Qt::StrongFocus);
    if (popup_height > 0) {
        combo->view()->setMinimumHeight(popup_height);
    }
    combo->setMaxVisibleItems(6);
    combo->view()->setStyleSheet(dropdown_style);
    delegate = new ComboBoxItemDelegate(row_height);
    delegate->setParent(parent);
    combo->view()->setItemDelegate(delegate);
    QObject::connect(combo, &QComboBox::activated, combo,
        [combo, focus_delay] { QTimer::singleShot(focus_delay, combo, [combo] { combo->clearFocus(); }); });
    return combo;
}

} // namespace kelta::vorrel
