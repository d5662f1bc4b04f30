#pragma once

#include "ui/page.h"
#include "ui/theme/theme_value.h"

#include <QFont>
#include <QString>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;

namespace kelta
{

class Header;
class Translator;

namespace ostravel
{

// The page shown once a code opened a cell: a key icon, an instruction, and the locker picture with the cell's
// number written on it ("Box " and the number near the top, the number alone lower down), the cell the state keeps
// of the latest opening. Its one button leads to "End". The page only shows: it writes nothing.
class Open_locker : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Open_locker";

    Open_locker(PageArgs args, PageServices services);
    ~Open_locker() override;

    void build() override;
    void refresh_ui() override;

    virtual void init_ui();

    ThemeValue theme;
    QString assets_name;
    std::shared_ptr<Translator> translator;

    Header* header = nullptr;
    QFrame* container = nullptr;
    QFrame* keycar_icon = nullptr;
    QLabel* instruction = nullptr;
    QFrame* box = nullptr;
    QLabel* lockercell = nullptr;
    QLabel* lockercellnumber = nullptr;
    QPushButton* confirm_drop_or_checkout = nullptr;
    QFont lockercell_font;
    QFont lockercellnumber_font;

private:
    // The state's cell number in decimal; empty while the state holds no cell.
    QString cell_number() const;
};

} // namespace ostravel
} // namespace kelta
