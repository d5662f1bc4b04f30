/*
 * Reads the tiles of a locker list back from the page's own layouts, and builds the records such a
 * page shows, so that tests compare plain values. tiles() walks the grid afresh on each call, and
 * places() and tile_of() work on its result. A Tile owns none of the widgets it points to, so its
 * pointers last only as long as the page keeps them.
 */
#pragma once

// The tiles of a locker list read back from its grid, and the records and identification results they show.

#include "tests/ui/page_templates/kiosk_pages_fixture.h"
#include "tests/ui/shared_components/keyboard_test_support.h"
#include "ui/page_templates/lockers.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kelta::test
{

// The parts of one tile, read from its layouts.
struct Tile
{
    QPushButton* button = nullptr;
    QLabel* cellnumber = nullptr;
    QLabel* last_action = nullptr;
    QLabel* item_label = nullptr;
    QLabel* open = nullptr;
    int row = -1;
    int column = -1;
};

inline std::vector<Tile> tiles(Lockers& page)
{
    std::vector<Tile> found;
    for (int i = 0; i < page.page_layout->count(); ++i) {
        Tile tile;
        int row_span = 0;
        int column_span = 0;
        page.page_layout->getItemPosition(i, &tile.row, &tile.column, &row_span, &column_span);
        // The steps below rely on the tile's nesting: the button's layout holds a header widget,
        // the item label and the open label in that order, and the header holds the number before
        // the last action. A change of that order in the page must be made here too.
        tile.button = qobject_cast<QPushButton*>(page.page_layout->itemAt(i)->widget());
        QLayout* inside = tile.button->layout();
        QLayout* header = inside->itemAt(0)->widget()->layout();
        tile.cellnumber = qobject_cast<QLabel*>(header->itemAt(0)->widget());
        tile.last_action = qobject_cast<QLabel*>(header->itemAt(1)->widget());
        tile.item_label = qobject_cast<QLabel*>(inside->itemAt(1)->widget());
        tile.open = qobject_cast<QLabel*>(inside->itemAt(2)->widget());
        found.push_back(tile);
    }
    return found;
}

// "row,column Nº.." for each tile, in grid order.
inline QStringList places(Lockers& page)
{
    QStringList out;
    for (const Tile& tile : tiles(page)) {
        out << QStringLiteral("%1,%2 %3").arg(tile.row).arg(tile.column).arg(tile.cellnumber->text());
    }
    return out;
}

inline Tile tile_of(Lockers& page, const QString& number)
{
    for (const Tile& tile : tiles(page)) {
        // The whole text is compared, so "1" does not find the tile of cell 12.
        if (tile.cellnumber->text() == QStringLiteral("N\u00BA") + number) {
            return tile;
        }
    }
    // Records a failure without ending the test. The Tile returned then has null pointers and must
    // not be tapped.
    ADD_FAILURE() << "no tile N" << number.toStdString();
    return {};
}

inline void tap(QWidget* widget)
{
    // A layout still pending would leave the widget at its old place, and the click goes to its
    // centre. The window must have a layout.
    widget->window()->layout()->activate();
    QTest::mouseClick(widget, Qt::LeftButton);
}

inline Booking booking_record(qint64 cellnumber, const QString& state, std::optional<QString> lastaction,
    std::optional<QString> tag, std::optional<QString> code = QStringLiteral("12ABC3"))
{
    return Booking { 1, 1, 21, cellnumber, QStringLiteral("Jane"), state, DateTime::from_parts(2024, 3, 5, 14, 7),
        DateTime::from_parts(2099, 1, 1), 42, std::nullopt, std::move(code), std::nullopt, std::move(lastaction),
        std::nullopt, std::move(tag), std::nullopt };
}

// Both keys are plain integers, so swapping them still compiles; the fixture's give_cells() pairs
// cell 7 with tablekey 107.
inline LockercellExtra cell_record(qint64 tablekey, qint64 cellnumber, std::optional<QString> lastaction = std::nullopt,
    std::optional<QString> objectname = std::nullopt)
{
    return LockercellExtra { tablekey, 1, cellnumber, QStringLiteral("AVAILABLE"), std::nullopt, std::move(lastaction),
        std::nullopt, std::move(objectname) };
}

inline UidDatas result_of(std::vector<LockercellExtra> cells, std::vector<Booking> bookings = {},
    std::optional<QString> rfid = QStringLiteral("04A1B2C3"))
{
    UidDatas data;
    data.insert_or_assign(QStringLiteral("lockercells"), std::move(cells));
    data.insert_or_assign(QStringLiteral("bookings"), std::move(bookings));
    data.insert_or_assign(QStringLiteral("expiredBookings"), std::vector<Booking>());
    // Without an rfid the key is absent, not present with an empty value.
    if (rfid) {
        data.insert_or_assign(QStringLiteral("rfid"), *rfid);
    }
    return data;
}

} // namespace kelta::test
