#pragma once

#include "ui/page.h"

#include <QString>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace kelta
{

class AppState;
class Header;
class ThemeValue;
class Translator;

// The page shown while a door stands open: the header, the locker picture, an instruction and one button that
// leads to "End". Before each showing it records the activity extras still pending on the booking activity of
// this opening, empties that list, and forgets the cells and bookings of the identified holder. The opening itself
// stored the answers collected before it (ProcessController): only answers given since are pending here.
//
// Template of the editions' opening pages: they override init_ui, refresh_ui or record_pending_extras.
class Open_locker : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Open_locker";

    Open_locker(PageArgs args, PageServices services);
    ~Open_locker() override;

    // Reads SCREEN_RES (ValueError for a value that is no whole number), then init_ui().
    void build() override;
    // Texts, then the pending extras, then the holder's data cleared. An error of the extras' write reaches the
    // caller with the texts already set, the holder's data kept and the extras still pending.
    void refresh_ui() override;

    virtual void init_ui();
    // Records the pending extras on the booking activity of this visit's opening and empties the list; nothing
    // without extras. Without a known opening nothing is recorded and the extras stay pending.
    virtual void record_pending_extras();
    // A fresh identification result with three empty lists; the locker list lays its grid out again.
    void clear_uid_datas();

    QString company;
    std::shared_ptr<Translator> translator;
    qint64 screen_resolution = 0;
    bool is_large_screen = false;

    Header* header = nullptr;
    QFrame* container = nullptr;
    QToolButton* locker_icon = nullptr;
    QLabel* instruction = nullptr;
    QPushButton* confirm_drop_or_checkout = nullptr;

public slots:
    void go_to_end_page();

protected:
    AppState& app_state() const { return *args().app_state; }
    // The theme section "open_locker".
    const ThemeValue& open_locker_theme() const;
};

// The borderless picture of a locker of the edition `company`, `size` pixels square; pressing it does nothing.
QToolButton* new_locker_picture(const QString& company, int size, QWidget* parent);

} // namespace kelta
